#include "TTotals.h"

#include "BudgetColumns.h"
#include "StoredValues.h"
#include "TBudgetConnection.h"
#include "TCategoryStore.h"
#include "TMonthSums.h"
#include "TPeriod.h"

namespace {

/// Re-runs an open query, opens a closed one.
void Refresh(TQuery& query)
{
    const TDataSet::TControlsDisabled disabled(query);
    query.Requery();
}

} // namespace

TTotals::TMonthSpan TTotals::MonthSpan(const QDate& periodStart, const QDate& periodEnd)
{
    const QDate lastDay = periodEnd.addDays(-1);
    return {QDate(periodStart.year(), periodStart.month(), 1),
            QDate(lastDay.year(), lastDay.month(), lastDay.daysInMonth())};
}

TTotals::TTotals(TBudgetConnection& connection, const TPeriod& period, const TCategoryStore& categories,
                 TMonthSums& sums)
    : m_connection(connection), m_period(period), m_categories(categories), m_sums(sums)
{
    TDbConnection* dbConnection = &connection.dbConnection;
    // Sums come back as stored ten-thousandths; money fields turn them into
    // amounts. Amounts are added with total(), never sum(): sum() over integers
    // stops the query with "integer overflow" past 2^63, while total() adds
    // them as doubles, exact up to 2^53 ten-thousandths (900 billion).
    quNetIncome.SetConnection(dbConnection);
    quNetIncome.SetSQL(QStringLiteral("SELECT tdate, catid, total(inflow) as inflow, total(outflow) as outflow FROM "
                                      "transactions where tdate >= :from_date and tdate < :to_date group by tdate, "
                                      "catid"));
    quNetIncome.AddField(TransactionColumns::tdate, TFieldType::Date);
    quNetIncome.AddField(TransactionColumns::catid, TFieldType::Integer);
    quNetIncome.AddField(TransactionColumns::inflow, TFieldType::Money);
    quNetIncome.AddField(TransactionColumns::outflow, TFieldType::Money);

    quCategoriesReport.SetConnection(dbConnection);
    quCategoriesReport.SetSQL(QStringLiteral(
        "SELECT year(tdate)*12+month(tdate)-1 as ym, total(inflow-outflow) AS amount FROM transactions where +catid= "
        ":catid and tdate >= :from_date and tdate < :to_date group by year(tdate)*12+month(tdate)-1\r\n"));
    quCategoriesReport.AddField(QueryColumns::ym, TFieldType::Integer);
    quCategoriesReport.AddField(QueryColumns::amount, TFieldType::Money);

    quRunTotalReport.SetConnection(dbConnection);
    quRunTotalReport.SetSQL(QStringLiteral(
        "SELECT year(tdate)*12+month(tdate)-1 as ym, total(inflow) AS inflow, total(outflow) as outflow FROM "
        "transactions where tdate >= :from_date and tdate < :to_date group by year(tdate)*12+month(tdate)-1\r\n"));
    quRunTotalReport.AddField(QueryColumns::ym, TFieldType::Integer);
    quRunTotalReport.AddField(TransactionColumns::inflow, TFieldType::Money);
    quRunTotalReport.AddField(TransactionColumns::outflow, TFieldType::Money);

    connection.OnClosing([this] {
        for (TQuery* query : {&quNetIncome, &quCategoriesReport, &quRunTotalReport})
            query->Close();
    });
}

void TTotals::ComputeMonthTotals()
{
    // Without a database the totals are nil, not those of the file closed last.
    m_actualNet = 0;
    m_actualIncome = 0;
    m_actualExpense = 0;
    m_runningTotal = 0;
    m_runningTotalKnown = true;
    DailyTotals.Clear();
    if (!m_connection.IsConnected() || !m_period.PeriodStart().isValid() || !m_period.PeriodEnd().isValid())
        return;

    const TTotals::TMonthSpan month = MonthSpan(m_period.PeriodStart(), m_period.PeriodEnd());
    const QDate dayAfter = month.last.addDays(1);
    TPeriod::SetQueryPeriod(quNetIncome, month.first, dayAfter);
    Refresh(quNetIncome);

    // One row per date and category; the query has no sort or filter, so its
    // stored records are its rows and the cursor need not move.
    const int dateField = quNetIncome.FieldIndex(TransactionColumns::tdate);
    const int catidField = quNetIncome.FieldIndex(TransactionColumns::catid);
    const int inflowField = quNetIncome.FieldIndex(TransactionColumns::inflow);
    const int outflowField = quNetIncome.FieldIndex(TransactionColumns::outflow);
    const int rows = quNetIncome.StoredRecordCount();
    for (int record = 0; record < rows; ++record) {
        const int day = quNetIncome.RecordValue(record, dateField).toDate().day();
        const double inflow = quNetIncome.RecordValue(record, inflowField).toDouble();
        const double outflow = quNetIncome.RecordValue(record, outflowField).toDouble();
        TDailyTotal* item = DailyTotals.FindDay(day);
        if (!item)
            item = DailyTotals.AddDay(day);
        const TCategory* category = m_categories.FindCategory(0, quNetIncome.RecordValue(record, catidField).toInt());
        if (category && category->typeId == TransactionType::Income) {
            // An outflow booked on an income category counts in the month only.
            item->income += inflow;
        } else {
            item->expenses += outflow;
            item->refunds += inflow;
        }
        m_actualIncome += inflow;
        m_actualExpense += outflow;
    }
    m_actualNet = m_actualIncome - m_actualExpense;

    // The balance comes from the month sums: its cost is the number of
    // months, not the number of transactions before them.
    // While a large file's sums are still being read it is not known yet.
    const std::optional<double> balance = m_sums.BalanceBeforeIfKnown(dayAfter);
    m_runningTotalKnown = balance.has_value();
    m_runningTotal = StoredValues::MoneyFromStored(balance.value_or(0));
}

double TTotals::InitialRunningTotal(const QDate& date)
{
    if (!m_connection.IsConnected())
        return 0;
    return StoredValues::MoneyFromStored(m_sums.BalanceBefore(date));
}

void TTotals::OpenCategoriesReport(int catid, const QDate& from, const QDate& to)
{
    if (!m_connection.IsConnected())
        return;
    const TDataSet::TControlsDisabled disabled(quCategoriesReport);
    quCategoriesReport.SetParam(TransactionColumns::catid, catid);
    TPeriod::SetQueryPeriod(quCategoriesReport, from, to);
    quCategoriesReport.Open();
    quCategoriesReport.Sort(QueryColumns::ym, false);
}

void TTotals::OpenRunTotalReport(const QDate& from, const QDate& to)
{
    if (!m_connection.IsConnected())
        return;
    const TDataSet::TControlsDisabled disabled(quRunTotalReport);
    TPeriod::SetQueryPeriod(quRunTotalReport, from, to);
    quRunTotalReport.Open();
    quRunTotalReport.Sort(QueryColumns::ym, false);
}

QList<TTotals::TOverviewMonth> TTotals::OverviewMonths(const QDate& shownDate)
{
    constexpr int Months = 12;
    QList<TOverviewMonth> months;
    if (!m_connection.IsConnected() || !shownDate.isValid())
        return months;
    const QDate shownMonth(shownDate.year(), shownDate.month(), 1);
    const QDate firstMonth = shownMonth.addMonths(1 - Months);
    OpenRunTotalReport(firstMonth, shownMonth.addMonths(1));
    const double start = InitialRunningTotal(firstMonth);

    // Rows come sorted by month number, one per month that has transactions;
    // the others count nothing.
    const int ymField = quRunTotalReport.FieldIndex(QueryColumns::ym);
    const int inflowField = quRunTotalReport.FieldIndex(TransactionColumns::inflow);
    const int outflowField = quRunTotalReport.FieldIndex(TransactionColumns::outflow);
    const int rows = quRunTotalReport.RecordCount();
    int row = 0;
    double running = start;
    for (QDate month = firstMonth; month <= shownMonth; month = month.addMonths(1)) {
        TOverviewMonth item;
        item.month = month;
        const int monthNumber = month.year() * 12 + month.month() - 1;
        if (row < rows) {
            const int record = quRunTotalReport.RecordOfRow(row);
            if (quRunTotalReport.RecordValue(record, ymField).toInt() == monthNumber) {
                item.income = quRunTotalReport.RecordValue(record, inflowField).toDouble();
                item.expenses = quRunTotalReport.RecordValue(record, outflowField).toDouble();
                ++row;
            }
        }
        item.net = item.income - item.expenses;
        running += item.net;
        item.running = running;
        months.append(item);
    }
    return months;
}
