/*
 * Keeps the shown period as a start day and the day after its end, and writes date bounds into
 * query parameters, telling callers whether any value changed.
 */
#include "TPeriod.h"

#include "TBudgetConnection.h"

void TPeriod::SetMonth(const QDate& date)
{
    if (!m_connection.IsConnected() || !date.isValid())
        return;
    m_periodStart = QDate(date.year(), date.month(), 1);
    // The 15th of a month gives its 1st as start and the 1st of the next month as end.
    m_periodEnd = m_periodStart.addMonths(1);
}

void TPeriod::SetPeriod(const QDate& first, const QDate& last)
{
    if (!m_connection.IsConnected() || !first.isValid())
        return;
    m_periodStart = first;
    m_periodEnd = last.isValid() ? last.addDays(1) : first.addDays(1);
}

bool TPeriod::SetParamValue(TQuery& query, const QString& name, const QDate& value)
{
    if (!query.HasParam(name))
        return false;
    // A null parameter is always set, even when `value` is invalid too.
    if (query.ParamValue(name).toDate() == value && !query.ParamValue(name).isNull())
        return false;
    query.SetParam(name, value);
    return true;
}

bool TPeriod::SetQueryPeriod(TQuery& query, const QDate& from, const QDate& to)
{
    const bool fromChanged = SetParamValue(query, QStringLiteral("from_date"), from);
    // Both are set before they are combined, so `||` cannot skip to_date.
    const bool toChanged = SetParamValue(query, QStringLiteral("to_date"), to);
    return fromChanged || toChanged;
}
