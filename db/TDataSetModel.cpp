/*
 * Presents a data set as a flat Qt table, mapping each model column to a field index that is
 * looked up again at every reset. The column map comes either from defined columns, matched to
 * fields by name, or from the data set's visible fields. The data set's AboutToReset and DataReset
 * signals bracket a model reset, with m_resetting keeping begin and end paired even when the start
 * was missed. Row changes become dataChanged for the whole row. Losing the data set resets the
 * model to no rows.
 */
#include "TDataSetModel.h"

#include "TDataSet.h"

TDataSetModel::TDataSetModel(TDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    // Without a data set nothing is connected, and RebuildColumns leaves one -1 entry per defined
    // column, or none at all.
    if (dataSet != nullptr) {
        connect(dataSet, &TDataSet::AboutToReset, this, &TDataSetModel::DataSetAboutToReset);
        connect(dataSet, &TDataSet::DataReset, this, &TDataSetModel::DataSetReset);
        connect(dataSet, &TDataSet::RowChanged, this, &TDataSetModel::DataSetRowChanged);
        connect(dataSet, &QObject::destroyed, this, &TDataSetModel::DataSetDestroyed);
    }
    RebuildColumns();
}

TDataSet* TDataSetModel::DataSet() const
{
    return m_dataSet;
}

void TDataSetModel::SetColumns(const QList<TColumn>& columns)
{
    // Inside the data set's own reset the columns are rebuilt when it ends.
    if (m_resetting) {
        m_columnDefs = columns;
        return;
    }
    // The column count may change, so a full model reset is needed rather than a header change.
    beginResetModel();
    m_columnDefs = columns;
    RebuildColumns();
    endResetModel();
}

int TDataSetModel::FieldOfColumn(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : -1;
}

int TDataSetModel::ColumnOfField(const QString& fieldName) const
{
    // With defined columns the lookup matches names only, so a column whose field is missing still
    // counts; the first of two columns naming the same field wins.
    if (!m_columnDefs.isEmpty()) {
        for (int column = 0; column < m_columnDefs.size(); ++column)
            if (m_columnDefs.at(column).FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
                return column;
        return -1;
    }
    if (!m_dataSet)
        return -1;
    const int field = m_dataSet->FieldIndex(fieldName);
    // A hidden field has no column, so indexOf gives -1.
    return field < 0 ? -1 : static_cast<int>(m_columns.indexOf(field));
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
        return m_dataSet->RecordValue(m_dataSet->RecordOfRow(index.row()), field);
    case Qt::TextAlignmentRole:
        // An empty Qt::Alignment means none was given, which falls through to the type-based
        // default.
        if (index.column() < m_columnDefs.size() && m_columnDefs.at(index.column()).Alignment != Qt::Alignment())
            return static_cast<int>(m_columnDefs.at(index.column()).Alignment);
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
        if (section >= 0 && section < m_columnDefs.size()) {
            const TColumn& column = m_columnDefs.at(section);
            if (!column.Title.isEmpty())
                return column.Title;
        }
        const int field = FieldOfColumn(section);
        // A defined column whose field is missing still shows its field name as a header.
        if (field < 0 && section >= 0 && section < m_columnDefs.size())
            return m_columnDefs.at(section).FieldName;
        if (!m_dataSet || field < 0 || field >= m_dataSet->FieldCount())
            return {};
        return m_dataSet->Field(field).Label();
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 &&
        section < m_columnDefs.size() && m_columnDefs.at(section).TitleAlignment != Qt::Alignment())
        return static_cast<int>(m_columnDefs.at(section).TitleAlignment);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TDataSetModel::RebuildColumns()
{
    // For fields A (visible), B (hidden), C (visible) and no defined columns the map becomes [0,
    // 2]; with defined columns "C" and "X" it becomes [2, -1].
    m_columns.clear();
    if (!m_columnDefs.isEmpty()) {
        for (const TColumn& column : std::as_const(m_columnDefs))
            m_columns.append(m_dataSet ? m_dataSet->FieldIndex(column.FieldName) : -1);
        return;
    }
    if (!m_dataSet)
        return;
    for (int f = 0; f < m_dataSet->FieldCount(); ++f)
        if (m_dataSet->Field(f).Visible)
            m_columns.append(f);
}

void TDataSetModel::DataSetAboutToReset()
{
    // A second AboutToReset before DataReset must not nest a second beginResetModel.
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
    // The map is rebuilt between begin and end, so views read the new column count only after the
    // reset ends.
    RebuildColumns();
    m_resetting = false;
    endResetModel();
}

void TDataSetModel::DataSetRowChanged(int row)
{
    // Row changes during a reset, or for rows beyond the current count, are dropped because the
    // reset will report everything.
    if (m_resetting || m_columns.isEmpty() || row < 0 || row >= rowCount())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
}

void TDataSetModel::DataSetDestroyed()
{
    if (!m_resetting)
        beginResetModel();
    // With the pointer cleared, rowCount gives 0 and the rebuilt map holds only -1 entries or
    // none.
    m_dataSet.clear();
    RebuildColumns();
    m_resetting = false;
    endResetModel();
}
