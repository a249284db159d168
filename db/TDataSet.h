#pragma once

#include "TField.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <deque>
#include <functional>
#include <vector>

/// Rows of named fields held in memory, with a current row.
///
/// It stands for every query, table and in-memory table of the program.
/// Records are kept in the order they were added; the view over them (what
/// navigation, RecordCount and the item model see) is that order, sorted by
/// the sort list and reduced by the record filter while filtering is on.
///
/// Field lookups by name ignore letter case. Records are addressed two ways:
/// a *record index* (position in storage, what the filter and get-text
/// callbacks receive; sorting and filtering leave it alone, deleting a record
/// moves the later ones down by one) and a *row* (position in the current view).
///
/// Values are kept in the field's type: qint64 for Integer, double for Float
/// and Money, QString for Text, QDate for Date, bool for Boolean; a null value
/// is an invalid QVariant. Values given in another form are converted when
/// they are stored.
///
/// Views follow it through signals: every change of fields, records, sort or
/// filter is bracketed by AboutToReset and DataReset (with CurrentChanged
/// right after DataReset); a value set on the current row sends RowChanged.
/// While controls are disabled, the first such change sends AboutToReset at
/// once and the last EnableControls sends the matching DataReset, so a view
/// never sees the rows change between the two.
class TDataSet : public QObject
{
    Q_OBJECT

public:
    using TFilter = std::function<bool(const TDataSet& dataSet, int record)>;

    explicit TDataSet(QObject* parent = nullptr);
    ~TDataSet() override;

    // Fields ---------------------------------------------------------------

    /// Appends a field; gives it for setting labels and formats. The reference
    /// stays valid until the field is removed (ClearFields, a closing query).
    TField& AddField(const QString& name, TFieldType type);
    int FieldCount() const;
    TField& Field(int index);
    const TField& Field(int index) const;
    /// Index of the named field, or -1.
    int FieldIndex(const QString& name) const;
    /// The index of field `name`; throws std::logic_error naming it when the
    /// data set has no such field. Every read and write by name goes through it.
    int RequiredFieldIndex(const QString& name) const;
    /// The named field, or nullptr.
    TField* FindField(const QString& name);
    const TField* FindField(const QString& name) const;
    /// Removes all fields and records.
    void ClearFields();

    // Records --------------------------------------------------------------

    /// Appends a record (values in field order; missing ones are null) and
    /// makes it the current row when it is in the view. Gives its record index.
    int AppendRecord(const QVector<QVariant>& values);
    /// Replaces all records at once and moves to the first row.
    void SetRecords(std::vector<QVector<QVariant>> records);
    /// Removes all records.
    void ClearRecords();
    /// Replaces all records with those of `source` and moves to the first
    /// row; `source` keeps its fields, sort and filter but no records. Values
    /// go by field position: `source` must begin with this data set's fields
    /// in their order (the values of any further fields are dropped). When
    /// those fields have the same types the records are taken over without a
    /// copy; otherwise the values are converted as SetRecords does.
    void TakeRecords(TDataSet& source);
    /// Removes the current record; the next row (or the last) becomes current.
    void DeleteCurrent();

    /// Number of rows in the view.
    int RecordCount() const;
    bool IsEmpty() const;
    /// Number of records in storage, whatever the filter says.
    int StoredRecordCount() const;

    // Values ---------------------------------------------------------------

    /// Value of a field on the current row; null when there is none or the
    /// field does not exist.
    QVariant Value(const QString& fieldName) const;
    QVariant Value(int fieldIndex) const;
    /// Sets a field of the current row; the row keeps its place in the view
    /// until the next sort or filter change.
    void SetValue(const QString& fieldName, const QVariant& value);
    void SetValue(int fieldIndex, const QVariant& value);

    /// Value of a field of a stored record.
    QVariant RecordValue(int record, int fieldIndex) const;
    QVariant RecordValue(int record, const QString& fieldName) const;
    /// Record index of a row of the view, or -1.
    int RecordOfRow(int row) const;
    /// Row of a record in the view, or -1 when it is filtered out or missing.
    int RowOfRecord(int record) const;

    /// Typed values of a field on the current row; null reads as 0, an empty
    /// text or a null date.
    bool IsNull(const QString& fieldName) const;
    qint64 AsInteger(const QString& fieldName) const;
    double AsFloat(const QString& fieldName) const;
    QString AsString(const QString& fieldName) const;
    QDate AsDate(const QString& fieldName) const;
    bool AsBoolean(const QString& fieldName) const;

    /// Display text of a field on a row: the field's get-text callback when it
    /// has one, else the value in the field's display format.
    QString DisplayText(int row, int fieldIndex) const;

    // Navigation -----------------------------------------------------------

    void First();
    void Next();
    void Prior();
    void Last();
    /// True after Next from the last row, and on an empty view.
    bool Eof() const;
    /// True after Prior from the first row, and on an empty view.
    bool Bof() const;
    /// Current row (0-based), or -1 on an empty view.
    int RecNo() const;
    /// Moves to `row` of the view when it exists.
    void SetRecNo(int row);
    /// Moves to the first row whose field equals `value` (numbers compared as
    /// numbers, dates as days, texts exactly, a null value finds a null);
    /// false and no move when none does.
    bool Locate(const QString& fieldName, const QVariant& value);

    // Sort and filter ------------------------------------------------------

    /// Sorts the view by the fields of a ";"-separated list, all ascending or
    /// all descending; texts compare by the user's locale with letter case
    /// significant, numbers as numbers, dates as dates, nulls first (last when
    /// descending); equal rows keep storage order. Unknown names are skipped;
    /// an empty list restores storage order. The current record stays current.
    /// The sort is kept and applied again whenever the records change.
    void Sort(const QString& fieldList, bool descending);
    QString SortFields() const;
    bool SortDescending() const;

    /// The record-filter callback; it decides while filtering is on.
    void SetOnFilterRecord(TFilter filter);
    /// Switches the filter; the current record stays current when it passes,
    /// else the first row becomes current.
    void SetFiltered(bool filtered);
    bool Filtered() const;
    /// Builds the view again (after the filter's own criteria changed), as
    /// SetFiltered does.
    void Refilter();

    // Display updates ------------------------------------------------------

    /// Suspends change notifications; calls nest. The last EnableControls
    /// sends one reset when anything changed in between.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;

    /// DisableControls for a scope, EnableControls when it is left, also by an exception.
    class TControlsDisabled
    {
    public:
        explicit TControlsDisabled(TDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
        ~TControlsDisabled() { m_dataSet.EnableControls(); }
        TControlsDisabled(const TControlsDisabled&) = delete;
        TControlsDisabled& operator=(const TControlsDisabled&) = delete;

    private:
        TDataSet& m_dataSet;
    };

Q_SIGNALS:
    /// Rows or fields are about to change as a whole.
    void AboutToReset();
    /// Rows or fields changed as a whole: views must reset.
    void DataReset();
    /// Values of one row of the view changed in place.
    void RowChanged(int row);
    /// The current row moved.
    void CurrentChanged(int row);

protected:
    /// Brackets a change of fields, records, sort or filter: the outermost
    /// BeginReset sends AboutToReset (once per disabled span), the outermost
    /// EndReset sends DataReset and CurrentChanged, or leaves them to the last
    /// EnableControls.
    void BeginReset();
    void EndReset();

    /// BeginReset and EndReset for a scope, also when it is left by an exception.
    class TResetScope
    {
    public:
        explicit TResetScope(TDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.BeginReset(); }
        ~TResetScope() { m_dataSet.EndReset(); }
        TResetScope(const TResetScope&) = delete;
        TResetScope& operator=(const TResetScope&) = delete;

    private:
        TDataSet& m_dataSet;
    };

    /// Replaces all records with values already in their fields' types, builds
    /// the view and makes `row` current (clamped to the view). Call it inside
    /// a reset bracket.
    void ReplaceRecords(std::vector<QVector<QVariant>>&& records, int row);
    /// Removes the fields from `count` on, keeping records as they are. Call it
    /// inside a reset bracket.
    void TruncateFields(int count);

private:
    void RebuildView(int keepRecord);
    void UpdateOrder();
    bool PassesFilter(int record) const;
    void SetCurrentRow(int row);
    void NotifyCurrent();
    void FinishReset();
    int CurrentRecord() const;
    QVariant ToFieldType(const QVariant& value, int fieldIndex) const;

    std::deque<TField> m_fields; // a deque: a field given by AddField stays valid while others are added
    std::vector<QVector<QVariant>> m_records;
    std::vector<int> m_order; // every record index in sort order; a filter change only walks it
    bool m_orderValid = false;
    std::vector<int> m_view;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    QString m_sortFields;
    bool m_sortDescending = false;
    TFilter m_filter;
    bool m_filtered = false;
    int m_disableCount = 0;
    int m_resetDepth = 0;
    bool m_resetStarted = false;
    bool m_currentPending = false;
};
