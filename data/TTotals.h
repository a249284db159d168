#pragma once

#include "DomainRecords.h"
#include "TQuery.h"

#include <QDate>
#include <QList>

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
    /// One month of the overview: its first day, its income and expenses, their
    /// difference and the balance of every transaction up to its end.
    struct TOverviewMonth {
        QDate month;
        double income = 0;
        double expenses = 0;
        double net = 0;
        double running = 0;
    };
    /// The twelve months ending with the month of `shownDate`, oldest first;
    /// empty without a database. Two queries, however many transactions.
    QList<TOverviewMonth> OverviewMonths(const QDate& shownDate);
    double ActualIncome() const { return m_actualIncome; }
    double ActualExpense() const { return m_actualExpense; }
    double ActualNet() const { return m_actualNet; }
    double RunningTotal() const { return m_runningTotal; }
    /// False while the file's month sums are still being read as it opens
    /// (TMonthSums::Ready tells when they have come); RunningTotal is 0 then.
    bool RunningTotalKnown() const { return m_runningTotalKnown; }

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
    bool m_runningTotalKnown = true;
};
