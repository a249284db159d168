// Period totals: the month's actual and expected totals, the day totals, the
// running balance and the monthly sums the charts read.

#include "Tdm.h"

namespace {

/// The schedule kind without a date rule ("Random"): it never counts as expected.
constexpr int RandomKind = 6;

/// The whole calendar month the totals cover: from the first day of the month
/// of the period's start to the last day of the month of the period's last day.
struct TMonthSpan {
    QDate first;
    QDate last;
};

TMonthSpan MonthSpan(const QDate& periodStart, const QDate& periodEnd)
{
    const QDate lastDay = periodEnd.addDays(-1);
    return {QDate(periodStart.year(), periodStart.month(), 1),
            QDate(lastDay.year(), lastDay.month(), lastDay.daysInMonth())};
}

/// Re-runs an open query, opens a closed one.
void Refresh(TQuery& query)
{
    const TDataSet::TControlsDisabled disabled(query);
    query.Requery();
}

/// The money field `name` of the first row, 0 when there is no row or it is null.
double FirstAmount(const TQuery& query, const QString& name)
{
    return query.IsEmpty() ? 0 : query.AsFloat(name);
}

} // namespace

void Tdm::SetupTotalsComponents()
{
    // Sums come back as stored ten-thousandths; money fields turn them into
    // amounts. Amounts are added with total(), never sum(): sum() over integers
    // stops the query with "integer overflow" past 2^63, while total() adds
    // them as doubles, exact up to 2^53 ten-thousandths (900 billion).
    quNetIncome.SetConnection(&dbConnection);
    quNetIncome.SetSQL(QStringLiteral("SELECT tdate, catid, total(inflow) as inflow, total(outflow) as outflow FROM "
                                      "transactions where tdate >= :from_date and tdate < :to_date group by tdate, "
                                      "catid"));
    quNetIncome.AddField(QStringLiteral("tdate"), TFieldType::Date);
    quNetIncome.AddField(QStringLiteral("catid"), TFieldType::Integer);
    quNetIncome.AddField(QStringLiteral("inflow"), TFieldType::Money);
    quNetIncome.AddField(QStringLiteral("outflow"), TFieldType::Money);

    // A balance reads nearly every transaction: "+tdate" keeps the engine from
    // walking the tdate index, which would look each of those rows up one by
    // one (about three times as slow as reading the table straight through).
    quRunningTotal.SetConnection(&dbConnection);
    quRunningTotal.SetSQL(
        QStringLiteral("SELECT total(inflow-outflow) AS amount FROM transactions where +tdate < :to_date"));
    quRunningTotal.AddField(QStringLiteral("amount"), TFieldType::Money);

    quInitialRunning.SetConnection(&dbConnection);
    quInitialRunning.SetSQL(
        QStringLiteral("SELECT total(inflow-outflow) as amount FROM transactions where +tdate < :from_date"));
    quInitialRunning.AddField(QStringLiteral("amount"), TFieldType::Money);

    quCategoriesReport.SetConnection(&dbConnection);
    quCategoriesReport.SetSQL(QStringLiteral(
        "SELECT year(tdate)*12+month(tdate)-1 as ym, total(inflow-outflow) AS amount FROM transactions where catid= "
        ":catid and tdate >= :from_date and tdate < :to_date group by year(tdate)*12+month(tdate)-1\r\n"));
    quCategoriesReport.AddField(QStringLiteral("ym"), TFieldType::Integer);
    quCategoriesReport.AddField(QStringLiteral("amount"), TFieldType::Money);

    quRunTotalReport.SetConnection(&dbConnection);
    quRunTotalReport.SetSQL(QStringLiteral(
        "SELECT year(tdate)*12+month(tdate)-1 as ym, total(inflow) AS inflow, total(outflow) as outflow FROM "
        "transactions where tdate >= :from_date and tdate < :to_date group by year(tdate)*12+month(tdate)-1\r\n"));
    quRunTotalReport.AddField(QStringLiteral("ym"), TFieldType::Integer);
    quRunTotalReport.AddField(QStringLiteral("inflow"), TFieldType::Money);
    quRunTotalReport.AddField(QStringLiteral("outflow"), TFieldType::Money);
}

void Tdm::ComputeMonthTotals()
{
    // Without a database the totals are nil, not those of the file closed last.
    m_actualNet = 0;
    m_actualIncome = 0;
    m_actualExpense = 0;
    m_runningTotal = 0;
    DailyTotals.Clear();
    if (!IsConnected() || !m_periodStart.isValid() || !m_periodEnd.isValid())
        return;

    const TMonthSpan month = MonthSpan(m_periodStart, m_periodEnd);
    const QDate dayAfter = month.last.addDays(1);
    SetQueryPeriod(quNetIncome, month.first, dayAfter);
    Refresh(quNetIncome);

    // One row per date and category; the query has no sort or filter, so its
    // stored records are its rows and the cursor need not move.
    const int dateField = quNetIncome.FieldIndex(QStringLiteral("tdate"));
    const int catidField = quNetIncome.FieldIndex(QStringLiteral("catid"));
    const int inflowField = quNetIncome.FieldIndex(QStringLiteral("inflow"));
    const int outflowField = quNetIncome.FieldIndex(QStringLiteral("outflow"));
    const int rows = quNetIncome.StoredRecordCount();
    for (int record = 0; record < rows; ++record) {
        const int day = quNetIncome.RecordValue(record, dateField).toDate().day();
        const double inflow = quNetIncome.RecordValue(record, inflowField).toDouble();
        const double outflow = quNetIncome.RecordValue(record, outflowField).toDouble();
        TDailyTotal* item = DailyTotals.FindDay(day);
        if (!item)
            item = DailyTotals.AddDay(day);
        const TCategory* category = FindCategory(0, quNetIncome.RecordValue(record, catidField).toInt());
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

    SetQueryPeriod(quRunningTotal, month.first, dayAfter);
    Refresh(quRunningTotal);
    m_runningTotal = FirstAmount(quRunningTotal, QStringLiteral("amount"));
}

void Tdm::ComputeExpectedTotals()
{
    m_expectedIncome = 0;
    m_expectedExpense = 0;
    if (!IsConnected())
        return;
    if (!quSchedule.Active())
        quSchedule.Open();
    if (!m_periodStart.isValid() || !m_periodEnd.isValid())
        return;
    const TMonthSpan month = MonthSpan(m_periodStart, m_periodEnd);

    // Every schedule counts, whatever the Recurring page's search hides: the
    // walk reads the stored records, so the page's filter, sort and current row
    // stay as they are, also when it fails.
    const int tnextField = quSchedule.FieldIndex(QStringLiteral("tnext"));
    const int tendField = quSchedule.FieldIndex(QStringLiteral("tend"));
    const int stypeField = quSchedule.FieldIndex(QStringLiteral("stype"));
    const int inflowField = quSchedule.FieldIndex(QStringLiteral("inflow"));
    const int outflowField = quSchedule.FieldIndex(QStringLiteral("outflow"));
    const int schedules = quSchedule.StoredRecordCount();
    for (int record = 0; record < schedules; ++record) {
        const int stype = quSchedule.RecordValue(record, stypeField).toInt();
        QDate occurrence = quSchedule.RecordValue(record, tnextField).toDate();
        if (stype == RandomKind || !occurrence.isValid())
            continue;
        const QDate end = quSchedule.RecordValue(record, tendField).toDate();
        const bool hasEnd = end.isValid();
        const double inflow = quSchedule.RecordValue(record, inflowField).toDouble();
        const double outflow = quSchedule.RecordValue(record, outflowField).toDouble();
        for (;;) {
            if (occurrence > month.last || (hasEnd && occurrence > end))
                break;
            if (occurrence >= month.first) {
                m_expectedIncome += inflow;
                m_expectedExpense += outflow;
            }
            const QDate next = NextScheduleDate(stype, occurrence);
            if (!next.isValid() || next <= occurrence || (hasEnd && occurrence >= end))
                break;
            occurrence = next;
        }
    }
}

double Tdm::InitialRunningTotal(const QDate& date)
{
    if (!IsConnected())
        return 0;
    SetParamValue(quInitialRunning, QStringLiteral("from_date"), date);
    Refresh(quInitialRunning);
    const double amount = FirstAmount(quInitialRunning, QStringLiteral("amount"));
    quInitialRunning.Close();
    return amount;
}

void Tdm::OpenCategoriesReport(int catid, const QDate& from, const QDate& to)
{
    if (!IsConnected())
        return;
    const TDataSet::TControlsDisabled disabled(quCategoriesReport);
    quCategoriesReport.SetParam(QStringLiteral("catid"), catid);
    SetQueryPeriod(quCategoriesReport, from, to);
    quCategoriesReport.Open();
    quCategoriesReport.Sort(QStringLiteral("ym"), false);
}

void Tdm::OpenRunTotalReport(const QDate& from, const QDate& to)
{
    if (!IsConnected())
        return;
    const TDataSet::TControlsDisabled disabled(quRunTotalReport);
    SetQueryPeriod(quRunTotalReport, from, to);
    quRunTotalReport.Open();
    quRunTotalReport.Sort(QStringLiteral("ym"), false);
}
