/*
 * Keeps records in memory as vectors of QVariant, each value converted to its field's type on the
 * way in. It builds two index lists over them: m_order holds every record index in sort order, and
 * m_view holds the rows that pass the filter. TRecordOrder does the comparing, both for full sorts
 * in UpdateOrder and for the binary-search insert in AppendRecord. m_orderValid marks when m_order
 * must be sorted again, and RebuildView does that lazily before it filters. The current row
 * indexes m_view. Changes run inside TResetScope brackets, and DisableControls defers the final
 * DataReset and CurrentChanged until the last EnableControls.
 */
#include "TDataSet.h"

#include "DisplayFormat.h"
#include "StoredValues.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// Treats an empty QVariant and one that reports isNull alike, so sorting, searching and conversion
// all handle both as null.
bool IsNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

bool IsNumber(const QVariant& value)
{
    // Bool counts as a number here, so in an untyped field true and false compare with numbers as
    // 1 and 0.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool IsInteger(const QVariant& value)
{
    // Bool and the integer types count as integers, so CompareNumbers compares them exactly as
    // 64-bit values.
    return IsNumber(value) && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float;
}

template <typename T> int Compare(const T& a, const T& b)
{
    // Needs only operator<. With bools, Compare(!xNull, !yNull) puts null (false) before non-null
    // (true).
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareNumbers(const QVariant& a, const QVariant& b)
{
    // Integers are compared as qint64 because doubles lose precision above 2^53: 9007199254740993
    // and 9007199254740992 are distinct here but equal as doubles.
    if (IsInteger(a) && IsInteger(b))
        return Compare(a.toLongLong(), b.toLongLong());
    return Compare(a.toDouble(), b.toDouble());
}

/// Whether two field names are the same, ignoring letter case. Field names
/// are nearly always plain ASCII, which is compared here without the general
/// case folding: the stores look fields up by name on every row.
bool SameFieldName(const QString& a, const QString& b)
{
    // Different lengths can never match, even under case folding, on this ASCII path.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        // Once a non-ASCII pair differs, the whole string goes to Qt's case-insensitive
        // comparison.
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        // Folds only A to Z, so "Name" and "NAME" match one character at a time.
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

/// Whether `value` is already in the form a field of `type` keeps (see
/// TDataSet::ToFieldType), so that storing it needs no conversion.
bool HasFieldType(const QVariant& value, TFieldType type)
{
    // A stored null is an invalid QVariant, so it needs no change. A valid variant that isNull
    // returns false, so ToFieldType turns it into an invalid one.
    if (!value.isValid())
        return true;
    if (value.isNull())
        return false;
    switch (type) {
    case TFieldType::Integer:
        return value.typeId() == QMetaType::LongLong;
    case TFieldType::Float:
    case TFieldType::Money:
        return value.typeId() == QMetaType::Double;
    case TFieldType::Text:
        return value.typeId() == QMetaType::QString;
    case TFieldType::Date:
        // A QDate that is not valid still needs conversion; ToFieldType turns it into null.
        return value.typeId() == QMetaType::QDate && value.toDate().isValid();
    case TFieldType::Boolean:
        return value.typeId() == QMetaType::Bool;
    case TFieldType::Unknown:
        break;
    }
    // Unknown fields keep any value as given.
    return true;
}

/// The order of a sort list over the records: resolves the field names once
/// and, for a whole-view sort, turns the values into plain sort keys (numbers,
/// days, the locale's sort keys of texts), so that comparing two records reads
/// no QVariant.
class TRecordOrder
{
public:
    // Each ';'-separated name is trimmed and matched to the first field with that name. Unmatched
    // names and empty parts add no column, and a repeated name adds its column twice.
    TRecordOrder(const std::deque<TField>& fields, const std::vector<QVector<QVariant>>& records,
                 const QString& fieldList, bool descending)
        : m_records(records), m_descending(descending)
    {
        const QStringList names = fieldList.split(u';', Qt::SkipEmptyParts);
        for (const QString& name : names) {
            const QString trimmed = name.trimmed();
            for (int f = 0; f < static_cast<int>(fields.size()); ++f) {
                if (SameFieldName(fields[f].FieldName, trimmed)) {
                    m_columns.push_back({f, fields[f].DataType, {}});
                    break;
                }
            }
        }
        // The collator uses the default locale; case sensitivity makes "a" and "A" sort apart
        // instead of tying.
        m_collator.setCaseSensitivity(Qt::CaseSensitive);
    }

    // True when no name resolved; callers then keep storage order and skip the binary search.
    bool IsEmpty() const { return m_columns.empty(); }

    /// Computes the sort keys of `records`, for many comparisons.
    void PrepareKeys(const std::vector<int>& records)
    {
        // Keys are sized to all stored records so they can be indexed by record index, but only
        // the listed records are filled. Once keys exist, Less reads them instead of the values.
        for (TColumn& column : m_columns) {
            column.keys.assign(m_records.size(), TKey());
            for (const int record : records)
                column.keys[record] = MakeKey(column.type, Value(record, column.field));
        }
    }

    bool Less(int a, int b) const
    {
        for (const TColumn& column : m_columns) {
            // AppendRecord never prepares keys, so it falls back to comparing the QVariants
            // directly.
            const int c = column.keys.empty() ? CompareValues(column, a, b) : CompareKeys(column, a, b);
            if (c != 0)
                return m_descending ? c > 0 : c < 0;
        }
        return false;
    }

private:
    /// A value made ready for comparing: a number, a day or a text's sort key.
    struct TKey {
        enum TKind : unsigned char { Null, Integer, Real, Day, Text };
        TKind kind = Null;
        qint64 integer = 0; // Integer; the Julian day of a Day
        // An Integer key also keeps its real value, so mixing Integer and Real keys compares as
        // reals.
        double real = 0;    // Real, and Integer as a real number
        std::optional<QCollatorSortKey> text;
    };

    struct TColumn {
        int field;
        TFieldType type;
        std::vector<TKey> keys; // by record, once prepared
    };

    // Typed fields take their key kind from the field type. Text and Unknown fields fall through
    // and take it from the stored value, so an Unknown column can mix numbers, days and texts.
    TKey MakeKey(TFieldType type, const QVariant& value) const
    {
        TKey key;
        if (IsNullValue(value))
            return key;
        switch (type) {
        case TFieldType::Integer:
        case TFieldType::Boolean:
            key.kind = TKey::Integer;
            // A Boolean becomes 0 or 1, so false sorts before true.
            key.integer = value.toLongLong();
            key.real = static_cast<double>(key.integer);
            return key;
        case TFieldType::Float:
        case TFieldType::Money:
            key.kind = TKey::Real;
            key.real = value.toDouble();
            return key;
        case TFieldType::Date:
            key.kind = TKey::Day;
            key.integer = value.toDate().toJulianDay();
            return key;
        case TFieldType::Text:
        case TFieldType::Unknown:
            break;
        }
        if (IsNumber(value)) {
            key.kind = IsInteger(value) ? TKey::Integer : TKey::Real;
            key.integer = value.toLongLong();
            key.real = value.toDouble();
        } else if (value.typeId() == QMetaType::QDate) {
            key.kind = TKey::Day;
            key.integer = value.toDate().toJulianDay();
        } else {
            key.kind = TKey::Text;
            key.text = m_collator.sortKey(value.toString());
        }
        return key;
    }

    const QVariant& Value(int record, int field) const
    {
        // A reference is returned, so a record shorter than the field list needs a lasting null to
        // point at.
        static const QVariant null;
        const QVector<QVariant>& values = m_records[record];
        return field < values.size() ? values[field] : null;
    }

    /// As CompareValues, on the prepared keys.
    int CompareKeys(const TColumn& column, int a, int b) const
    {
        const TKey& x = column.keys[a];
        const TKey& y = column.keys[b];
        const bool xNull = x.kind == TKey::Null;
        const bool yNull = y.kind == TKey::Null;
        // Nulls first, before any kind is looked at.
        if (xNull || yNull)
            return Compare(!xNull, !yNull);
        if (x.kind == y.kind) {
            switch (x.kind) {
            case TKey::Integer:
            case TKey::Day:
                return Compare(x.integer, y.integer);
            case TKey::Real:
                return Compare(x.real, y.real);
            case TKey::Text:
                return x.text->compare(*y.text);
            case TKey::Null:
                break;
            }
        }
        const bool xNumber = x.kind == TKey::Integer || x.kind == TKey::Real;
        const bool yNumber = y.kind == TKey::Integer || y.kind == TKey::Real;
        if (xNumber && yNumber)
            return Compare(x.real, y.real);
        // Other mixed kinds, such as a text and a number in an Unknown column, read the values
        // again and end in the collator.
        return CompareValues(column, a, b);
    }

    // Orders values without prepared keys. In an untyped column, mixed types compare as text: the
    // number 10 against the text "9" compares "10" with "9".
    int CompareValues(const TColumn& column, int a, int b) const
    {
        const QVariant& x = Value(a, column.field);
        const QVariant& y = Value(b, column.field);
        const bool xNull = IsNullValue(x);
        const bool yNull = IsNullValue(y);
        if (xNull || yNull)
            return Compare(!xNull, !yNull);
        switch (column.type) {
        case TFieldType::Integer:
        case TFieldType::Boolean:
            return Compare(x.toLongLong(), y.toLongLong());
        case TFieldType::Float:
        case TFieldType::Money:
            return Compare(x.toDouble(), y.toDouble());
        case TFieldType::Date:
            return Compare(x.toDate(), y.toDate());
        case TFieldType::Text:
        case TFieldType::Unknown:
            break;
        }
        if (IsNumber(x) && IsNumber(y))
            return CompareNumbers(x, y);
        if (x.typeId() == QMetaType::QDate && y.typeId() == QMetaType::QDate)
            return Compare(x.toDate(), y.toDate());
        return m_collator.compare(x.toString(), y.toString());
    }

    // Points into the data set's storage, so an order is built and used within one call, before
    // the records change.
    const std::vector<QVector<QVariant>>& m_records;
    bool m_descending;
    std::vector<TColumn> m_columns;
    QCollator m_collator;
};

} // namespace

TDataSet::TDataSet(QObject* parent) : QObject(parent)
{
}

TDataSet::~TDataSet() = default;

// Fields -------------------------------------------------------------------

TField& TDataSet::AddField(const QString& name, TFieldType type)
{
    // The reset bracket tells views the columns change.
    TResetScope reset(*this);
    TField field;
    field.FieldName = name;
    field.DataType = type;
    m_fields.push_back(std::move(field));
    m_orderValid = false; // the sort list may name the new field
    return m_fields.back();
}

int TDataSet::FieldCount() const
{
    return static_cast<int>(m_fields.size());
}

TField& TDataSet::Field(int index)
{
    return m_fields.at(index);
}

const TField& TDataSet::Field(int index) const
{
    return m_fields.at(index);
}

int TDataSet::FieldIndex(const QString& name) const
{
    for (int i = 0; i < FieldCount(); ++i) {
        if (SameFieldName(m_fields[i].FieldName, name))
            return i;
    }
    return -1;
}

TField* TDataSet::FindField(const QString& name)
{
    const int index = FieldIndex(name);
    return index < 0 ? nullptr : &m_fields[index];
}

const TField* TDataSet::FindField(const QString& name) const
{
    const int index = FieldIndex(name);
    return index < 0 ? nullptr : &m_fields[index];
}

void TDataSet::ClearFields()
{
    TResetScope reset(*this);
    m_fields.clear();
    m_records.clear();
    m_order.clear();
    m_view.clear();
    // Inside the bracket, the move to -1 is reported by FinishReset rather than at once.
    SetCurrentRow(-1);
}

void TDataSet::TruncateFields(int count)
{
    // A negative count removes every field. Records keep their extra values.
    if (count < FieldCount())
        m_fields.resize(std::max(count, 0));
    m_orderValid = false;
}

// Records ------------------------------------------------------------------

int TDataSet::AppendRecord(const QVector<QVariant>& values)
{
    TResetScope reset(*this);
    // The record always has one slot per field: extra values are dropped and missing ones stay
    // null.
    QVector<QVariant> record(FieldCount());
    for (int f = 0; f < FieldCount() && f < values.size(); ++f)
        record[f] = ToFieldType(values[f], f);
    m_records.push_back(std::move(record));
    const int index = static_cast<int>(m_records.size()) - 1;
    // The filter sees the new record before the view holds it.
    const bool visible = PassesFilter(index);

    // The new record sorts after its equals, as a stable sort of storage order would put it.
    const TRecordOrder order(m_fields, m_records, m_sortFields, m_sortDescending);
    auto less = [&order](int a, int b) { return order.Less(a, b); };
    // With no sort, or with an order that UpdateOrder will rebuild anyway because m_orderValid is
    // false, appending is enough.
    if (order.IsEmpty() || !m_orderValid)
        m_order.push_back(index);
    else
        m_order.insert(std::upper_bound(m_order.begin(), m_order.end(), index, less), index);
    if (!visible)
        return index;
    // The view is a filtered subsequence of m_order, so it is sorted the same way. With keys
    // [1,3,3,5] a new 3 goes to position 3, after both 3s.
    const auto position = order.IsEmpty() ? m_view.end() : std::upper_bound(m_view.begin(), m_view.end(), index, less);
    const int row = static_cast<int>(position - m_view.begin());
    m_view.insert(position, index);
    // A hidden new record leaves the current row alone; a visible one becomes current.
    SetCurrentRow(row);
    return index;
}

void TDataSet::SetRecords(std::vector<QVector<QVariant>> records)
{
    TResetScope reset(*this);
    const int fieldCount = FieldCount();
    for (QVector<QVariant>& record : records) {
        // Each record is padded or cut to the field count so values line up by position.
        if (record.size() != fieldCount)
            record.resize(fieldCount);
        for (int f = 0; f < fieldCount; ++f) {
            // Values already in the field's form skip conversion.
            if (!HasFieldType(std::as_const(record)[f], m_fields[f].DataType))
                record[f] = ToFieldType(record[f], f);
        }
    }
    ReplaceRecords(std::move(records), 0);
    // SetCurrentRow(0) clears m_bof, and this sets it again as First() does.
    m_bof = true;
}

void TDataSet::ReplaceRecords(std::vector<QVector<QVariant>>&& records, int row)
{
    m_records = std::move(records);
    // Forces UpdateOrder to sort the new records by the kept sort list.
    m_orderValid = false;
    RebuildView(-1);
    // RebuildView(-1) picks row 0 or -1, and the clamp then honours `row`: a requested row 5 over
    // 3 rows becomes 2.
    SetCurrentRow(m_view.empty() ? -1 : std::clamp(row, 0, RecordCount() - 1));
}

void TDataSet::ClearRecords()
{
    TResetScope reset(*this);
    m_records.clear();
    m_order.clear();
    m_view.clear();
    SetCurrentRow(-1);
}

void TDataSet::TakeRecords(TDataSet& source)
{
    // Taking from itself would only empty the data set.
    if (&source == this)
        return;
    TResetScope reset(*this);
    std::vector<QVector<QVariant>> records;
    {
        // The source gets its own bracket, so its views reset when this inner scope ends, before
        // this data set's reset does.
        TResetScope sourceReset(source);
        records = std::exchange(source.m_records, {});
        source.m_order.clear();
        source.m_view.clear();
        source.SetCurrentRow(-1);
    }
    const int fieldCount = FieldCount();
    // The types must match position by position over this data set's fields; otherwise SetRecords
    // converts every value.
    bool sameTypes = source.FieldCount() >= fieldCount;
    for (int f = 0; sameTypes && f < fieldCount; ++f)
        sameTypes = source.m_fields[f].DataType == m_fields[f].DataType;
    if (!sameTypes) {
        SetRecords(std::move(records));
        return;
    }
    // The source keeps its values in its fields' types: they need no conversion.
    for (QVector<QVariant>& record : records) {
        // Values of the source's further fields are dropped.
        if (record.size() != fieldCount)
            record.resize(fieldCount);
    }
    ReplaceRecords(std::move(records), 0);
    m_bof = true;
}

void TDataSet::DeleteCurrent()
{
    if (m_current < 0)
        return;
    TResetScope reset(*this);
    // Storage position of the current row, taken before anything is erased.
    const int record = m_view[m_current];
    m_records.erase(m_records.begin() + record);
    m_view.erase(m_view.begin() + m_current);
    std::erase(m_order, record);
    // Erasing from storage moves later records down, so every index above the removed one drops by
    // one: after deleting record 2, records 3 and 4 become 2 and 3.
    for (std::vector<int>* indexes : {&m_view, &m_order})
        for (int& r : *indexes)
            if (r > record)
                --r;
    // The row that moved up into the current position stays current; deleting the last row moves
    // to the new last.
    SetCurrentRow(m_view.empty() ? -1 : std::min(m_current, RecordCount() - 1));
}

int TDataSet::RecordCount() const
{
    return static_cast<int>(m_view.size());
}

bool TDataSet::IsEmpty() const
{
    return m_view.empty();
}

int TDataSet::StoredRecordCount() const
{
    return static_cast<int>(m_records.size());
}

// Values -------------------------------------------------------------------

int TDataSet::RequiredFieldIndex(const QString& name) const
{
    // The message prefixes the object name with a space when it has one.
    const int index = FieldIndex(name);
    // A misspelt field name is a programming error: it must not read as an
    // empty value and pass unnoticed.
    if (index < 0)
        throw std::logic_error(QCoreApplication::translate("TDataSet", "The data set%1 has no field \"%2\".")
                                   .arg(objectName().isEmpty() ? QString() : QStringLiteral(" ") + objectName(), name)
                                   .toStdString());
    return index;
}

QVariant TDataSet::Value(const QString& fieldName) const
{
    return Value(RequiredFieldIndex(fieldName));
}

QVariant TDataSet::Value(int fieldIndex) const
{
    // With no current row, CurrentRecord gives -1 and RecordValue returns null.
    return RecordValue(CurrentRecord(), fieldIndex);
}

void TDataSet::SetValue(const QString& fieldName, const QVariant& value)
{
    SetValue(RequiredFieldIndex(fieldName), value);
}

void TDataSet::SetValue(int fieldIndex, const QVariant& value)
{
    const int record = CurrentRecord();
    // With no current row or a bad index, the call does nothing.
    if (record < 0 || fieldIndex < 0 || fieldIndex >= FieldCount())
        return;
    // While controls are disabled the change waits for the one reset at the end.
    const bool inReset = ControlsDisabled() || m_resetDepth > 0;
    // The change joins the open reset or disabled span, so no RowChanged goes out between
    // AboutToReset and DataReset.
    if (inReset)
        BeginReset();
    QVector<QVariant>& values = m_records[record];
    // Pads a record that is shorter than the field list before writing.
    if (values.size() < FieldCount())
        values.resize(FieldCount());
    values[fieldIndex] = ToFieldType(value, fieldIndex);
    m_orderValid = false; // the next sort or filter change puts the record in its new place
    if (inReset)
        EndReset();
    else
        Q_EMIT RowChanged(m_current);
}

QVariant TDataSet::RecordValue(int record, int fieldIndex) const
{
    // Checked against storage, not the view, so filtered-out records can still be read.
    if (record < 0 || record >= StoredRecordCount() || fieldIndex < 0)
        return {};
    const QVector<QVariant>& values = m_records[record];
    return fieldIndex < values.size() ? values[fieldIndex] : QVariant();
}

QVariant TDataSet::RecordValue(int record, const QString& fieldName) const
{
    return RecordValue(record, RequiredFieldIndex(fieldName));
}

int TDataSet::RecordOfRow(int row) const
{
    return row >= 0 && row < RecordCount() ? m_view[row] : -1;
}

int TDataSet::RowOfRecord(int record) const
{
    // A linear search of the view.
    const auto it = std::find(m_view.begin(), m_view.end(), record);
    return it == m_view.end() ? -1 : static_cast<int>(it - m_view.begin());
}

bool TDataSet::IsNull(const QString& fieldName) const
{
    return IsNullValue(Value(fieldName));
}

qint64 TDataSet::AsInteger(const QString& fieldName) const
{
    return Value(fieldName).toLongLong();
}

double TDataSet::AsFloat(const QString& fieldName) const
{
    return Value(fieldName).toDouble();
}

QString TDataSet::AsString(const QString& fieldName) const
{
    const QVariant value = Value(fieldName);
    // A null reads as an empty QString rather than the text of an invalid QVariant.
    return IsNullValue(value) ? QString() : value.toString();
}

QDate TDataSet::AsDate(const QString& fieldName) const
{
    return StoredValues::DateFromStored(Value(fieldName));
}

bool TDataSet::AsBoolean(const QString& fieldName) const
{
    return Value(fieldName).toBool();
}

QString TDataSet::DisplayText(int row, int fieldIndex) const
{
    const int record = RecordOfRow(row);
    if (record < 0 || fieldIndex < 0 || fieldIndex >= FieldCount())
        return {};
    const TField& field = m_fields[fieldIndex];
    // The callback receives the record index, not the row.
    if (field.OnGetText)
        return field.OnGetText(*this, record);
    const QVariant value = RecordValue(record, fieldIndex);
    if (IsNullValue(value))
        return {};
    switch (field.DataType) {
    case TFieldType::Integer:
        // Without a format an integer prints exactly; with one it goes through double.
        if (field.DisplayFormat.isEmpty())
            return QString::number(value.toLongLong());
        return DisplayFormat::FormatFloat(field.DisplayFormat, value.toDouble());
    case TFieldType::Float:
    case TFieldType::Money:
        return DisplayFormat::FormatFloat(field.DisplayFormat, value.toDouble());
    case TFieldType::Date:
        if (field.DisplayFormat.isEmpty())
            return DisplayFormat::ShortDate(value.toDate());
        return DisplayFormat::FormatDate(field.DisplayFormat, value.toDate());
    case TFieldType::Boolean:
        return value.toBool() ? QCoreApplication::translate("TDataSet", "True")
                              : QCoreApplication::translate("TDataSet", "False");
    case TFieldType::Text:
    case TFieldType::Unknown:
        break;
    }
    // Text and Unknown fields show the value's own text.
    return value.toString();
}

// Navigation ---------------------------------------------------------------

void TDataSet::First()
{
    SetCurrentRow(IsEmpty() ? -1 : 0);
    // SetCurrentRow clears m_bof for row 0; First sets it again.
    m_bof = true;
}

void TDataSet::Next()
{
    // At the last row or on an empty view there is no move, only Eof.
    if (m_current >= 0 && m_current < RecordCount() - 1) {
        SetCurrentRow(m_current + 1);
        return;
    }
    m_eof = true;
}

void TDataSet::Prior()
{
    if (m_current > 0) {
        SetCurrentRow(m_current - 1);
        return;
    }
    m_bof = true;
}

void TDataSet::Last()
{
    // An empty view moves to -1.
    SetCurrentRow(RecordCount() - 1);
    m_eof = true;
}

bool TDataSet::Eof() const
{
    return m_eof;
}

bool TDataSet::Bof() const
{
    return m_bof;
}

int TDataSet::RecNo() const
{
    return m_current;
}

void TDataSet::SetRecNo(int row)
{
    // Rows outside the view are ignored, with no move and no flag change.
    if (row >= 0 && row < RecordCount())
        SetCurrentRow(row);
}

bool TDataSet::Locate(const QString& fieldName, const QVariant& value)
{
    const int f = RequiredFieldIndex(fieldName);
    const TFieldType type = m_fields[f].DataType;
    const bool wantNull = IsNullValue(value);
    // The sought value is converted to the field's type, so the text "42" finds the Integer 42.
    const QVariant wanted = wantNull ? QVariant() : ToFieldType(value, f);
    if (!wantNull && IsNullValue(wanted))
        return false; // such as a text that is no number, sought in a number field
    for (int row = 0; row < RecordCount(); ++row) {
        const QVariant& stored = RecordValue(m_view[row], f);
        bool match = false;
        // A null matches only a null, and a null never matches a value.
        if (wantNull || IsNullValue(stored))
            match = wantNull && IsNullValue(stored);
        else if (type == TFieldType::Unknown && IsNumber(stored) && IsNumber(wanted))
            match = CompareNumbers(stored, wanted) == 0;
        else
            match = stored == wanted;
        if (match) {
            SetCurrentRow(row);
            return true;
        }
    }
    return false;
}

// Sort and filter ----------------------------------------------------------

void TDataSet::Sort(const QString& fieldList, bool descending)
{
    TResetScope reset(*this);
    m_sortFields = fieldList;
    m_sortDescending = descending;
    // Invalidating makes RebuildView sort again; passing the current record keeps it current when
    // it is still visible.
    m_orderValid = false;
    RebuildView(CurrentRecord());
}

QString TDataSet::SortFields() const
{
    return m_sortFields;
}

bool TDataSet::SortDescending() const
{
    return m_sortDescending;
}

void TDataSet::SetOnFilterRecord(TFilter filter)
{
    m_filter = std::move(filter);
    // The view is rebuilt only when the new callback is in use.
    if (m_filtered)
        Refilter();
}

void TDataSet::SetFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    Refilter();
}

bool TDataSet::Filtered() const
{
    return m_filtered;
}

void TDataSet::Refilter()
{
    TResetScope reset(*this);
    RebuildView(CurrentRecord());
}

bool TDataSet::PassesFilter(int record) const
{
    // With no callback, every record passes even while filtering is on.
    return !m_filtered || !m_filter || m_filter(*this, record);
}

void TDataSet::RebuildView(int keepRecord)
{
    UpdateOrder();
    m_view.clear();
    m_view.reserve(m_records.size());
    // Walking m_order keeps the sort without sorting again.
    for (const int r : m_order)
        if (PassesFilter(r))
            m_view.push_back(r);
    // When the kept record is filtered out, the first row becomes current.
    const int row = keepRecord < 0 ? -1 : RowOfRecord(keepRecord);
    SetCurrentRow(row >= 0 ? row : (IsEmpty() ? -1 : 0));
}

void TDataSet::UpdateOrder()
{
    // The size check also catches records added or removed while the flag stayed set.
    if (m_orderValid && m_order.size() == m_records.size())
        return;
    m_order.resize(m_records.size());
    // Storage order is the start, and stable_sort keeps it for ties, so equal rows stay in storage
    // order.
    std::iota(m_order.begin(), m_order.end(), 0);
    m_orderValid = true;
    TRecordOrder order(m_fields, m_records, m_sortFields, m_sortDescending);
    if (order.IsEmpty())
        return;
    // Builds each value's key once, instead of once per comparison.
    order.PrepareKeys(m_order);
    std::stable_sort(m_order.begin(), m_order.end(), [&order](int a, int b) { return order.Less(a, b); });
}

// Display updates ----------------------------------------------------------

void TDataSet::DisableControls()
{
    ++m_disableCount;
}

void TDataSet::EnableControls()
{
    // An extra EnableControls is ignored; only the call that brings the count to zero acts.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    // A reset still open inside a bracket is finished by that bracket's EndReset.
    if (m_resetStarted && m_resetDepth == 0) {
        FinishReset();
    } else if (m_currentPending && !m_resetStarted) {
        m_currentPending = false;
        Q_EMIT CurrentChanged(m_current);
    }
}

bool TDataSet::ControlsDisabled() const
{
    return m_disableCount > 0;
}

void TDataSet::BeginReset()
{
    // Depth counts nested brackets; AboutToReset goes out once until FinishReset clears
    // m_resetStarted.
    ++m_resetDepth;
    if (m_resetStarted)
        return;
    m_resetStarted = true;
    Q_EMIT AboutToReset();
}

void TDataSet::EndReset()
{
    // Guards against an unmatched EndReset.
    if (m_resetDepth > 0)
        --m_resetDepth;
    // Finishes only at the outermost bracket with controls enabled; otherwise EnableControls
    // finishes later.
    if (m_resetDepth == 0 && !ControlsDisabled() && m_resetStarted)
        FinishReset();
}

void TDataSet::FinishReset()
{
    m_resetStarted = false;
    // CurrentChanged goes out below anyway, so a pending move needs no second signal.
    m_currentPending = false;
    Q_EMIT DataReset();
    Q_EMIT CurrentChanged(m_current);
}

void TDataSet::SetCurrentRow(int row)
{
    // Both flags are set even when the row does not change, so moving to a row clears Eof and Bof
    // and only -1 sets them.
    m_bof = row < 0;
    m_eof = row < 0;
    if (row == m_current)
        return;
    m_current = row;
    NotifyCurrent();
}

void TDataSet::NotifyCurrent()
{
    if (m_resetStarted)
        return; // the reset's end reports the current row
    if (ControlsDisabled())
        m_currentPending = true;
    else
        Q_EMIT CurrentChanged(m_current);
}

int TDataSet::CurrentRecord() const
{
    return RecordOfRow(m_current);
}

QVariant TDataSet::ToFieldType(const QVariant& value, int fieldIndex) const
{
    // Nulls stay invalid in every field type.
    if (IsNullValue(value))
        return {};
    bool ok = true;
    switch (m_fields[fieldIndex].DataType) {
    case TFieldType::Integer:
        if (value.typeId() == QMetaType::LongLong)
            return value;
        // Doubles are rounded half away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        if (value.typeId() == QMetaType::Double)
            return static_cast<qint64>(std::llround(value.toDouble()));
        {
            // Other forms go through toLongLong; a text such as "2.5" or "abc" fails and is stored
            // as null.
            const qint64 number = value.toLongLong(&ok);
            return ok ? QVariant(number) : QVariant();
        }
    case TFieldType::Float:
    case TFieldType::Money:
        if (value.typeId() == QMetaType::Double)
            return value;
        {
            // A text that is not a number is stored as null.
            const double number = value.toDouble(&ok);
            return ok ? QVariant(number) : QVariant();
        }
    case TFieldType::Text:
        return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    case TFieldType::Date: {
        // A QDateTime keeps only its date.
        const QDate date =
            value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : StoredValues::DateFromStored(value);
        // An unparsable date is stored as null.
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case TFieldType::Boolean:
        return value.typeId() == QMetaType::Bool ? value : QVariant(value.toBool());
    case TFieldType::Unknown:
        break;
    }
    // Unknown fields store values unchanged.
    return value;
}
