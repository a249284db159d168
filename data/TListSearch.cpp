/*
 * Ties a list's search box to its data set: Attach finds the fields and installs Matches as the
 * record filter, SetText stores the text and makes the data set filter again, and Matches tests
 * each record's name, notes and amounts against that text.
 */
#include "TListSearch.h"

#include "BudgetColumns.h"

void TListSearch::Attach(TDataSet& dataSet, const QString& nameField, const QString& notesField)
{
    m_dataSet = &dataSet;
    // Looked up once among the persistent fields; -1 for a missing one.
    m_name = dataSet.FieldIndex(nameField);
    m_notes = notesField.isEmpty() ? -1 : dataSet.FieldIndex(notesField);
    m_inflow = dataSet.FieldIndex(TransactionColumns::inflow);
    m_outflow = dataSet.FieldIndex(TransactionColumns::outflow);
    // The filter keeps `this`, so this object must outlive its use as the data set's filter.
    dataSet.SetOnFilterRecord([this](const TDataSet& filtered, int record) { return Matches(filtered, record); });
}

void TListSearch::SetText(const QString& text)
{
    m_text = text.trimmed().toLower();
    if (m_dataSet)
        ApplySearchFilter(*m_dataSet, m_text);
}

void TListSearch::ApplySearchFilter(TDataSet& dataSet, const QString& text)
{
    const TDataSet::TControlsDisabled disabled(dataSet);
    // Switching off first makes the later switch on filter again with the new text; an empty text
    // leaves the filter off.
    dataSet.SetFiltered(false);
    if (!text.isEmpty())
        dataSet.SetFiltered(true);
}

bool TListSearch::Matches(const TDataSet& dataSet, int record) const
{
    // Called for each record, so the search sees the current text however it was set.
    m_search.Update(m_text);
    const QVariant inflow = dataSet.RecordValue(record, m_inflow);
    const QVariant outflow = dataSet.RecordValue(record, m_outflow);
    const QString name = dataSet.RecordValue(record, m_name).toString();
    if (m_notes < 0)
        return m_search.Matches({name}, inflow, outflow);
    return m_search.Matches({name, dataSet.RecordValue(record, m_notes).toString()}, inflow, outflow);
}
