#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

class TDataSet;

/// An item model over a data set for the grids: one row per row of the view,
/// and either the columns a grid defines (SetColumns) or, without such a list,
/// one column per visible field in field order. Qt::DisplayRole gives the
/// display text, Qt::EditRole the raw value, Qt::TextAlignmentRole the
/// column's alignment (by default right alignment for numbers); the header
/// gives the column's title, by default the field's label.
///
/// It resets with the data set (AboutToReset and DataReset), so it stays
/// consistent while the data set's controls are disabled, and reports a value
/// change of one row as changed data. Fields are looked up at each reset.
/// Defined columns stay while their fields come and go (a query closed and
/// opened again), so a view keeps its column widths and order; a column whose
/// field is missing is empty.
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    /// A column defined by a grid.
    struct TColumn {
        QString FieldName;
        QString Title;                     ///< the field's label when empty
        Qt::Alignment Alignment;           ///< the field type's alignment when none is given
        Qt::Alignment TitleAlignment = {}; ///< the header's own when none is given
    };

    explicit TDataSetModel(TDataSet* dataSet, QObject* parent = nullptr);

    TDataSet* DataSet() const;
    /// Sets the columns in column order; an empty list shows the visible fields.
    void SetColumns(const QList<TColumn>& columns);
    QList<TColumn> Columns() const { return m_columnDefs; }
    /// Field index of a model column, or -1 (also for a defined column whose field is missing).
    int FieldOfColumn(int column) const;
    /// Model column of a field, or -1 when it has none. With defined columns: the
    /// first column naming the field, whether the field exists or not.
    int ColumnOfField(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void RebuildColumns();
    void DataSetAboutToReset();
    void DataSetReset();
    void DataSetRowChanged(int row);
    void DataSetDestroyed();

    QPointer<TDataSet> m_dataSet;
    QList<TColumn> m_columnDefs;
    QList<int> m_columns; // field index of each column, -1 for a missing field
    bool m_resetting = false;
};
