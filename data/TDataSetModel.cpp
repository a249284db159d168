/*
 * Adapts a data set to Qt's table model for the grids: each model column stands for one visible
 * field and each model row for one row of the data set's view. AboutToReset and DataReset bracket
 * a model reset, and m_resetting pairs them so beginResetModel and endResetModel stay balanced
 * even when a start was missed. RowChanged becomes dataChanged over the whole row, and a destroyed
 * data set empties the model.
 */
#include "TDataSetModel.h"

#include "TDataSet.h"

TDataSetModel::TDataSetModel(TDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    if (dataSet != nullptr) {
        connect(dataSet, &TDataSet::AboutToReset, this, &TDataSetModel::DataSetAboutToReset);
        connect(dataSet, &TDataSet::DataReset, this, &TDataSetModel::DataSetReset);
        connect(dataSet, &TDataSet::RowChanged, this, &TDataSetModel::DataSetRowChanged);
        connect(dataSet, &QObject::destroyed, this, &TDataSetModel::DataSetDestroyed);
    }
    // Columns are read here once; after this, only a reset of the data set reads them again.
    RebuildColumns();
}

TDataSet* TDataSetModel::DataSet() const
{
    return m_dataSet;
}

int TDataSetModel::FieldOfColumn(int column) const
{
    // With visible fields 0, 2 and 3 the columns are {0, 2, 3}, so column 1 gives field 2 and
    // column 3 gives -1.
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : -1;
}

int TDataSetModel::ColumnOfField(const QString& fieldName) const
{
    if (!m_dataSet)
        return -1;
    // A hidden field is not in m_columns and a missing one gives index -1, which is not there
    // either, so both give -1.
    return static_cast<int>(m_columns.indexOf(m_dataSet->FieldIndex(fieldName)));
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_dataSet)
        return {};
    const int field = FieldOfColumn(index.column());
    // While a reset is under way the fields may already differ from the columns.
    if (field < 0 || field >= m_dataSet->FieldCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_dataSet->DisplayText(index.row(), field);
    case Qt::EditRole:
        // The raw value needs the record behind the view row, while DisplayText takes the row
        // itself.
        return m_dataSet->RecordValue(m_dataSet->RecordOfRow(index.row()), field);
    case Qt::TextAlignmentRole:
        switch (m_dataSet->Field(field).DataType) {
        case TFieldType::Integer:
        case TFieldType::Float:
        case TFieldType::Money:
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const int field = FieldOfColumn(section);
        if (!m_dataSet || field < 0 || field >= m_dataSet->FieldCount())
            return {};
        return m_dataSet->Field(field).Label();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TDataSetModel::RebuildColumns()
{
    m_columns.clear();
    if (!m_dataSet)
        return;
    for (int f = 0; f < m_dataSet->FieldCount(); ++f)
        if (m_dataSet->Field(f).Visible)
            m_columns.append(f);
}

void TDataSetModel::DataSetAboutToReset()
{
    // Qt's resets cannot nest, so a second AboutToReset before DataReset opens none.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void TDataSetModel::DataSetReset()
{
    // A model made while its data set was already changing missed the start.
    if (!m_resetting)
        beginResetModel();
    // Columns are rebuilt inside the reset so views see the new column count only at
    // endResetModel.
    RebuildColumns();
    m_resetting = false;
    endResetModel();
}

void TDataSetModel::DataSetRowChanged(int row)
{
    if (m_resetting || m_columns.isEmpty() || row < 0 || row >= rowCount())
        return;
    emit dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
}

void TDataSetModel::DataSetDestroyed()
{
    if (!m_resetting)
        beginResetModel();
    // The QPointer is null by now, so rowCount is 0; clearing the columns makes columnCount 0 too.
    m_columns.clear();
    m_resetting = false;
    endResetModel();
}
