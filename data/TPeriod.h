#pragma once

#include "TQuery.h"

#include <QDate>
#include <QString>

class TBudgetConnection;

/// Today's date and the period the windows show: a month, or any run of days.
class TPeriod
{
public:
    explicit TPeriod(const TBudgetConnection& connection) : m_connection(connection) {}

    /// Today's date: the local date, unless a test has set another.
    QDate Today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }
    void SetToday(const QDate& today) { m_today = today; }

    QDate PeriodStart() const { return m_periodStart; }
    /// The day after the period's last day.
    QDate PeriodEnd() const { return m_periodEnd; }
    /// Makes the month of `date` the period.
    void SetMonth(const QDate& date);
    /// Makes `first` to `last` (both included) the period; a null `last` gives the single day `first`.
    void SetPeriod(const QDate& first, const QDate& last);

    /// Sets a date parameter of `query`; false when it has none or the value is unchanged.
    static bool SetParamValue(TQuery& query, const QString& name, const QDate& value);
    /// Sets "from_date" and "to_date" of `query`; true when either changed.
    static bool SetQueryPeriod(TQuery& query, const QDate& from, const QDate& to);

private:
    const TBudgetConnection& m_connection;
    QDate m_today;
    QDate m_periodStart;
    QDate m_periodEnd;
};
