#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class TDataSet;

/// An item model over a data set for the grids: one row per row of the view,
/// one column per visible field in field order. Qt::DisplayRole gives the
/// display text, Qt::EditRole the raw value, Qt::TextAlignmentRole right
/// alignment for numbers; the header gives each field's label.
///
/// It resets with the data set (AboutToReset and DataReset), so it stays
/// consistent while the data set's controls are disabled, and reports a value
/// change of one row as changed data. The visible fields are read at each reset.
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TDataSetModel(TDataSet* dataSet, QObject* parent = nullptr);

    TDataSet* DataSet() const;
    /// Field index of a model column, or -1.
    int FieldOfColumn(int column) const;
    /// Model column of a field, or -1 when it is hidden or missing.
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
    QList<int> m_columns;
    bool m_resetting = false;
};
