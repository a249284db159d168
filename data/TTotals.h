#pragma once

#include "DomainRecords.h"
#include "TQuery.h"

#include <QDate>

class TBudgetConnection;
class TCategoryStore;
class TMonthSums;
class TPeriod;

/// The month's actual totals, its day totals and running balance, and the
/// monthly sums the charts read. (The expected totals come from the
/// schedules.)
class TTotals
{
public:
    TTotals(TBudgetConnection& connection, const TPeriod& period, const TCategoryStore& categories, TMonthSums& sums);

    TQuery quNetIncome;
    TQuery quCategoriesReport;
    TQuery quRunTotalReport;
    TDailyTotals DailyTotals;

    /// The actual totals, day totals and running total of the current month.
    void ComputeMonthTotals();
    /// The balance of every transaction dated before `date`.
    double InitialRunningTotal(const QDate& date);
    /// Opens quCategoriesReport with the monthly sums of category `catid` from `from` up to, not including,
    /// `to`, one row per month number `ym`, sorted by it.
    void OpenCategoriesReport(int catid, const QDate& from, const QDate& to);
    /// Opens quRunTotalReport with the monthly inflow and outflow from `from` up to, not including, `to`,
    /// one row per month number `ym`, sorted by it.
    void OpenRunTotalReport(const QDate& from, const QDate& to);
    double ActualIncome() const { return m_actualIncome; }
    double ActualExpense() const { return m_actualExpense; }
    double ActualNet() const { return m_actualNet; }
    double RunningTotal() const { return m_runningTotal; }

    /// The whole calendar month the totals of a period cover: from the first
    /// day of the month of its start to the last day of the month of its last day.
    struct TMonthSpan {
        QDate first;
        QDate last;
    };
    static TMonthSpan MonthSpan(const QDate& periodStart, const QDate& periodEnd);

private:
    TBudgetConnection& m_connection;
    const TPeriod& m_period;
    const TCategoryStore& m_categories;
    TMonthSums& m_sums;
    double m_actualIncome = 0;
    double m_actualExpense = 0;
    double m_actualNet = 0;
    double m_runningTotal = 0;
};
