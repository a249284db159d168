/*
 * Checks the month totals, expected schedule totals, running balances and the category,
 * running-total and overview reports that the module's Totals and Schedules parts compute from a
 * budget file built by TBudgetFixture. Each test builds its own fixture and writes rows through
 * the fixture or with raw SQL. It then sets a month or period with Period(), calls a Compute or
 * Open method and reads the results back. Several tests first compute another month, so that
 * values left over from an earlier call would make them fail. The helpers turn day totals and
 * data-set columns into lists that QCOMPARE can match as a whole.
 */
#include "Amounts.h"
#include "TBudgetFixture.h"

#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

/// The day totals as "day: income/expenses/refunds", in the order they were added.
QStringList DailyText(const TDailyTotals& totals)
{
    QStringList items;
    for (int i = 0; i < totals.Count(); ++i) {
        const TDailyTotal* item = totals.Items(i);
        // The arguments fill %1 to %4 in order, so 5 March of AddMonthData reads "5: 0/75/10": no
        // income, expenses 50 + 25, and the refund of 10.
        items.append(
            QStringLiteral("%1: %2/%3/%4").arg(item->day).arg(item->income).arg(item->expenses).arg(item->refunds));
    }
    return items;
}

/// A field of every row of a data set's view, in view order.
QVariantList Column(const TDataSet& dataSet, const QString& field)
{
    QVariantList values;
    // RecordCount counts the rows the view shows and RecordOfRow maps each one to its record, so
    // rows hidden by a filter are left out and the sort order is kept.
    for (int row = 0; row < dataSet.RecordCount(); ++row)
        values.append(dataSet.RecordValue(dataSet.RecordOfRow(row), field));
    return values;
}

/// Inserts a schedule row straight into the file; the amount goes where its kind puts it.
void AddScheduleRow(TBudgetFixture& fixture, int stype, const QDate& tnext, const QDate& tend, int typeId,
                    double amount, bool hold = false, int catid = 0)
{
    // Income and refunds are inflows; expenses and any other kind, listed or not, are stored as
    // outflows, and the other column gets 0.
    const bool inflow = typeId == TransactionType::Income || typeId == TransactionType::Refund;
    // An invalid end date is bound as NULL, a schedule with no end; hold goes in as 1 or 0, and
    // catid defaults to 0, no category.
    fixture.module->Connection().dbConnection.Execute(
        QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, typeid, notes, hold) "
                       "VALUES (:tnext, :tend, :stype, :inflow, :outflow, :catid, :typeid, '', :hold)"),
        {{QStringLiteral("tnext"), tnext},
         {QStringLiteral("tend"), tend.isValid() ? QVariant(tend) : QVariant()},
         {QStringLiteral("stype"), stype},
         {QStringLiteral("inflow"), StoredValues::MoneyToStored(inflow ? amount : 0)},
         {QStringLiteral("outflow"), StoredValues::MoneyToStored(inflow ? 0 : amount)},
         {QStringLiteral("catid"), catid},
         {QStringLiteral("typeid"), typeId},
         {QStringLiteral("hold"), hold ? 1 : 0}});
}

/// Whether `actual` is `expected` up to rounding: total() adds in doubles, exact
/// up to 2^53 ten-thousandths and within a few of them in 10^12 beyond.
bool Near(double actual, double expected)
{
    // The tolerance is relative, so with an expected 0 only an exact 0 passes; isfinite rejects
    // infinity and NaN first, so an infinite sum cannot pass against an infinite expectation.
    return std::isfinite(actual) && std::fabs(actual - expected) <= 1e-9 * std::fabs(expected);
}

/// A field of the first row of `dataSet` whose `key` field is `value`.
QVariant ValueWhere(TDataSet& dataSet, const QString& key, const QVariant& value, const QString& field)
{
    return dataSet.Locate(key, value) ? dataSet.Value(field) : QVariant();
}

// Values of the schedule table's stype column as the tests use them; expectedTotals_data also
// passes 12, a kind with none of these names.
constexpr int Daily = 0;
constexpr int Weekly = 1;
constexpr int SemiMonthly = 3;
constexpr int Monthly = 4;
constexpr int Yearly = 5;
constexpr int Random = 6;

} // namespace

// Qt Test suite: each private slot is a test, and a slot ending in _data supplies the rows that
// its namesake reads with QFETCH.
class TestTotals : public QObject
{
    Q_OBJECT

private:
    /// February to April 2026 of a small budget: a balance of 993 before
    /// March, a March with every kind of row, and 1000 spent on 1 April.
    static void AddMonthData(TBudgetFixture& fixture)
    {
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        const int salary = fixture.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
        // February gives the 993 carried into March: 1000 income less 7 spent.
        fixture.AddTransactionRow(QDate(2026, 2, 1), TransactionType::Income, 1000, salary);
        fixture.AddTransactionRow(QDate(2026, 2, 20), TransactionType::Expense, 7, food);
        // March adds up to income 2000 + 10 + 3 = 2013, the refunds counted with the income, and
        // expenses 50 + 25 + 30 + 5 + 100 = 210, so the month ends at 993 + 2013 - 210 = 2796.
        fixture.AddTransactionRow(QDate(2026, 3, 1), TransactionType::Income, 2000, salary);
        fixture.AddTransactionRow(QDate(2026, 3, 5), TransactionType::Expense, 50, food);
        fixture.AddTransactionRow(QDate(2026, 3, 5), TransactionType::Expense, 25, food);
        fixture.AddTransactionRow(QDate(2026, 3, 5), TransactionType::Refund, 10, food);
        // An outflow on an income category: the month's expense, none of the day's values.
        fixture.AddTransactionRow(QDate(2026, 3, 10), TransactionType::Expense, 30, salary);
        // No category, and a category that no longer exists: both count as expenses and refunds.
        fixture.AddTransactionRow(QDate(2026, 3, 12), TransactionType::Expense, 5, 0);
        fixture.AddTransactionRow(QDate(2026, 3, 12), TransactionType::Refund, 3, 999);
        fixture.AddTransactionRow(QDate(2026, 3, 31), TransactionType::Expense, 100, food);
        // The only row after March: it brings the balance after 1 April down to 2796 - 1000 =
        // 1796.
        fixture.AddTransactionRow(QDate(2026, 4, 1), TransactionType::Expense, 1000, food);
        // The category list is loaded after both categories were added, so it holds Food and
        // Salary when the totals are computed.
        fixture.module->Categories().LoadCategories();
    }

private Q_SLOTS:
    // Test mode points QStandardPaths at separate test locations, so no real user's settings or
    // files are touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void monthTotals_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("expense");
        QTest::addColumn<double>("running");
        QTest::addColumn<QStringList>("daily");

        const QStringList march = {"1: 2000/0/0", "5: 0/75/10", "10: 0/0/0", "12: 0/5/3", "31: 0/100/0"};
        // Running 2796 is the balance after 31 March: everything before the month plus March's
        // income less its expense.
        QTest::newRow("whole month") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 2013.0 << 210.0 << 2796.0 << march;
        // A single day or a part of March still yields all of March, so the totals follow the
        // month of the period's first day rather than the period itself.
        QTest::newRow("single day") << QDate(2026, 3, 10) << QDate() << 2013.0 << 210.0 << 2796.0 << march;
        QTest::newRow("part of the month")
            << QDate(2026, 3, 15) << QDate(2026, 3, 20) << 2013.0 << 210.0 << 2796.0 << march;
        // January has no rows and nothing before it, so even the running total is 0.
        QTest::newRow("empty month, nothing earlier")
            << QDate(2026, 1, 1) << QDate(2026, 1, 31) << 0.0 << 0.0 << 0.0 << QStringList();
        // May has no rows, but its running total carries everything up to its end: 2796 - 1000 =
        // 1796.
        QTest::newRow("empty month after the data")
            << QDate(2026, 5, 1) << QDate(2026, 5, 31) << 0.0 << 0.0 << 1796.0 << QStringList();
        // 1 April alone: the 1000 expense, running 1796, and a day list holding just that day.
        QTest::newRow("first day only") << QDate(2026, 4, 1) << QDate() << 0.0 << 1000.0 << 1796.0
                                        << QStringList({"1: 0/1000/0"});
    }

    void monthTotals()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(double, income);
        QFETCH(double, expense);
        QFETCH(double, running);
        QFETCH(QStringList, daily);

        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        AddMonthData(fixture);
        // Another month first: nothing of it may stay behind.
        module.Period().SetMonth(QDate(2026, 2, 1));
        module.Totals().ComputeMonthTotals();
        // February's income of 1000 proves the first computation ran before the period changes.
        QCOMPARE(module.Totals().ActualIncome(), 1000.0);

        module.Period().SetPeriod(first, last);
        module.Totals().ComputeMonthTotals();
        QCOMPARE(module.Totals().ActualIncome(), income);
        QCOMPARE(module.Totals().ActualExpense(), expense);
        // ActualNet is checked against income - expense, so it must stay consistent with the two
        // totals.
        QCOMPARE(module.Totals().ActualNet(), income - expense);
        QCOMPARE(module.Totals().RunningTotal(), running);
        // The day list is compared as a whole, so a February day left in DailyTotals would fail
        // the test.
        QCOMPARE(DailyText(module.Totals().DailyTotals), daily);
    }

    void totalsCannotOverflow_data()
    {
        QTest::addColumn<qint64>("stored"); // the outflow of every row, as the file holds it
        QTest::addColumn<int>("rows");

        // Enough of the largest amount for an integer sum to pass 2^63.
        const qint64 largest = StoredValues::MoneyToStored(Amounts::MaxAmount);
        // rows = max / largest + 1 makes rows * largest exceed the qint64 maximum; with a largest
        // of 10 and a maximum of 95, for example, it gives 10 rows, 100 in all.
        QTest::newRow("the largest amount, many times")
            << largest << static_cast<int>(std::numeric_limits<qint64>::max() / largest + 1);
        // What an older version stored for an amount it could not hold, twice.
        QTest::newRow("left by an older version") << std::numeric_limits<qint64>::min() << 2;
    }

    // Every total, report and category sum must come out as the double sum of the stored amounts
    // instead of a wrapped integer.
    void totalsCannotOverflow()
    {
        QFETCH(qint64, stored);
        QFETCH(int, rows);

        // The rows have no category, so that the category page's list of one category stays short.
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        module.Categories().LoadCategories();
        // A recursive CTE inserts :rows identical rows in one statement: 5 March, no inflow, the
        // given stored outflow, catid 0 and typeid 1, the expense kind.
        module.Connection().dbConnection.Execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < :rows) "
                           "INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes) "
                           "SELECT '2026-03-05', 0, :outflow, 0, 1, 0, '' FROM n"),
            {{QStringLiteral("rows"), rows}, {QStringLiteral("outflow"), stored}});
        // One categorised expense on another day keeps the day list and the category totals apart
        // from the uncategorised sum.
        fixture.AddTransactionRow(QDate(2026, 3, 6), TransactionType::Expense, 12.5, food);
        // The expectation is built in doubles, each stored value over MoneyScale times rows, so it
        // stays finite where the integer sum would not.
        const double uncategorised = static_cast<double>(stored) / StoredValues::MoneyScale * rows;
        const double expense = uncategorised + 12.5;

        module.Period().SetMonth(QDate(2026, 3, 1));
        module.Totals().ComputeMonthTotals();
        // On failure the message prints the actual value to 17 significant digits.
        QVERIFY2(Near(module.Totals().ActualExpense(), expense),
                 qPrintable(QString::number(module.Totals().ActualExpense(), 'g', 17)));
        // Nothing else happened before or in March, so the balance is minus the whole expense.
        QVERIFY(Near(module.Totals().RunningTotal(), -expense));
        // Day 5 holds only the uncategorised rows; the 12.5 lands on 6 March.
        QVERIFY(Near(module.Totals().DailyTotals.FindDay(5)->expenses, uncategorised));
        // 1 April leaves out its own day but takes in all of March.
        QVERIFY(Near(module.Totals().InitialRunningTotal(QDate(2026, 4, 1)), -expense));

        // The first row of the report from 1 March to 1 April must carry the same double sum as
        // its outflow.
        module.Totals().OpenRunTotalReport(QDate(2026, 3, 1), QDate(2026, 4, 1));
        QVERIFY(Near(module.Totals().quRunTotalReport.AsFloat(QStringLiteral("outflow")), expense));
        // catid 0 selects the uncategorised rows, and the report shows expenses as negative
        // amounts.
        module.Totals().OpenCategoriesReport(0, QDate(2026, 3, 1), QDate(2026, 4, 1));
        QVERIFY(Near(module.Totals().quCategoriesReport.AsFloat(QStringLiteral("amount")), -uncategorised));
        // After LoadCategoryTotals, the row with catid 0 in quCategories must show the
        // uncategorised sum as outflowYTD.
        module.Categories().LoadCategoryTotals(food);
        QVERIFY(
            Near(ValueWhere(module.Categories().quCategories, QStringLiteral("catid"), 0, QStringLiteral("outflowYTD"))
                     .toDouble(),
                 uncategorised));
    }

    void monthTotalsWithoutConnection()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        AddMonthData(fixture);
        module.Period().SetMonth(QDate(2026, 3, 1));
        module.Totals().ComputeMonthTotals();
        // With the file open March gives 2013 and five days, so the zeros below are a change and
        // not a default.
        QCOMPARE(module.Totals().ActualIncome(), 2013.0);
        QCOMPARE(module.Totals().DailyTotals.Count(), 5);
        // Without a database the totals are nil, not those of the file closed last.
        module.Connection().CloseDatabase();
        // Both computations run after CloseDatabase; an exception from either would fail the test.
        module.Totals().ComputeMonthTotals();
        module.Schedules().ComputeExpectedTotals();
        QCOMPARE(module.Totals().ActualIncome(), 0.0);
        QCOMPARE(module.Totals().ActualExpense(), 0.0);
        QCOMPARE(module.Totals().ActualNet(), 0.0);
        QCOMPARE(module.Totals().RunningTotal(), 0.0);
        QCOMPARE(module.Schedules().ExpectedIncome(), 0.0);
        QCOMPARE(module.Schedules().ExpectedExpense(), 0.0);
        QCOMPARE(module.Totals().DailyTotals.Count(), 0);
        // InitialRunningTotal also answers 0 without a database.
        QCOMPARE(module.Totals().InitialRunningTotal(QDate(2026, 3, 1)), 0.0);
    }

    void expectedTotals_data()
    {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("tnext");
        QTest::addColumn<QDate>("tend");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<QDate>("periodFirst");
        QTest::addColumn<QDate>("periodLast");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("expense");

        // March 2026 has 31 days; every amount is 10, an expense unless said otherwise.
        const QDate first(2026, 3, 1);
        const QDate last(2026, 3, 31);
        // Builds an expense row over the whole of March with no income expected; only the name,
        // kind, dates and expected expense vary.
        auto row = [&](const char* name, int stype, const QDate& tnext, const QDate& tend, double expense) {
            QTest::newRow(name) << stype << tnext << tend << int(TransactionType::Expense) << false << first << last
                                << 0.0 << expense;
        };
        // One occurrence, 10, is counted although the next date lies before March.
        row("monthly, overdue from the 15th before", Monthly, QDate(2026, 2, 15), QDate(), 10);
        // Weekly from 20 February reaches 6 and 13 March, and the end on the 13th still counts, so
        // 20.
        row("weekly, ends on its second occurrence in the month", Weekly, QDate(2026, 2, 20), QDate(2026, 3, 13), 20);
        // 6 and 13 March count; 20 March lies past the end on the 16th.
        row("weekly, ends between occurrences", Weekly, QDate(2026, 3, 6), QDate(2026, 3, 16), 20);
        row("Random is skipped", Random, QDate(2026, 3, 3), QDate(), 0);
        // Kind 12 has no repeat rule, so only 3 March counts.
        row("an unlisted kind counts its next date only", 12, QDate(2026, 3, 3), QDate(), 10);
        // Two occurrences within March, starting on the 1st.
        row("semi-monthly", SemiMonthly, first, QDate(), 20);
        // Yearly from 15 March 2025 reaches 15 March 2026.
        row("yearly, from last year", Yearly, QDate(2025, 3, 15), QDate(), 10);
        row("next date after the month", Monthly, QDate(2026, 4, 1), QDate(), 0);
        row("ended before the month", Monthly, QDate(2026, 1, 5), QDate(2026, 2, 28), 0);
        row("ended: next date after the end", Monthly, QDate(2026, 3, 10), QDate(2026, 3, 5), 0);
        // An end equal to the next date still counts that day.
        row("end on the next date", Daily, QDate(2026, 3, 10), QDate(2026, 3, 10), 10);
        // Monthly from 31 January still has one occurrence in March.
        row("last day of the month", Monthly, QDate(2026, 1, 31), QDate(), 10);
        // Held schedules count too; this one is income, so income 10 and no expense.
        QTest::newRow("held schedules count") << Monthly << QDate(2026, 3, 3) << QDate() << int(TransactionType::Income)
                                              << true << first << last << 10.0 << 0.0;
        // Every day of March: 31 × 10 = 310.
        QTest::newRow("daily, from before the month")
            << Daily << QDate(2026, 2, 20) << QDate() << int(TransactionType::Income) << false << first << last << 310.0
            << 0.0;
        // A single-day period still yields the whole month's 310, as the month totals do.
        QTest::newRow("daily, single-day period") << Daily << first << QDate() << int(TransactionType::Income) << false
                                                  << QDate(2026, 3, 10) << QDate() << 310.0 << 0.0;
    }

    void expectedTotals()
    {
        QFETCH(int, stype);
        QFETCH(QDate, tnext);
        QFETCH(QDate, tend);
        QFETCH(int, typeId);
        QFETCH(bool, hold);
        QFETCH(QDate, periodFirst);
        QFETCH(QDate, periodLast);
        QFETCH(double, income);
        QFETCH(double, expense);

        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // Only the case's own schedule has amount 10; its hold flag goes in as given.
        AddScheduleRow(fixture, stype, tnext, tend, typeId, 10, hold);
        // A month with other occurrences first: the totals start again from 0.
        AddScheduleRow(fixture, Daily, QDate(2026, 2, 1), QDate(2026, 2, 28), TransactionType::Income, 1);
        // The daily February schedule of 1 gives at least 28 there; it ended on 28 February, so
        // March sees none of it.
        module.Period().SetMonth(QDate(2026, 2, 1));
        module.Schedules().ComputeExpectedTotals();
        QVERIFY(module.Schedules().ExpectedIncome() >= 28);

        module.Period().SetPeriod(periodFirst, periodLast);
        module.Schedules().ComputeExpectedTotals();
        // Income must be exactly the case's own, which proves February's values were not kept.
        QCOMPARE(module.Schedules().ExpectedIncome(), income);
        QCOMPARE(module.Schedules().ExpectedExpense(), expense);
    }

    void expectedTotalsKeepTheScheduleView()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // March: income 1000 monthly; weekly 50 from 2 March falls on the 2nd, 9th, 16th, 23rd and
        // 30th, five times; 700 monthly; the Random 99 is not counted.
        AddScheduleRow(fixture, Monthly, QDate(2026, 3, 5), QDate(), TransactionType::Income, 1000);
        AddScheduleRow(fixture, Weekly, QDate(2026, 3, 2), QDate(), TransactionType::Expense, 50);
        AddScheduleRow(fixture, Monthly, QDate(2026, 3, 20), QDate(), TransactionType::Expense, 700);
        AddScheduleRow(fixture, Random, QDate(2026, 3, 20), QDate(), TransactionType::Expense, 99);
        module.Period().SetMonth(QDate(2026, 3, 1));

        // A closed schedule list is opened.
        QVERIFY(!module.Schedules().quSchedule.Active());
        module.Schedules().ComputeExpectedTotals();
        QVERIFY(module.Schedules().quSchedule.Active());
        QCOMPARE(module.Schedules().ExpectedIncome(), 1000.0);
        QCOMPARE(module.Schedules().ExpectedExpense(), 5 * 50.0 + 700.0);

        // Rows the page's search hides still count; its filter, sort and row stay.
        module.Schedules().quSchedule.SetOnFilterRecord([](const TDataSet& dataSet, int record) {
            return dataSet.RecordValue(record, QStringLiteral("stype")).toInt() == Monthly;
        });
        // Only the two monthly rows stay visible.
        module.Schedules().quSchedule.SetFiltered(true);
        module.Schedules().quSchedule.Sort(QStringLiteral("outflow"), true);
        module.Schedules().quSchedule.Last();
        // Remembers the current row by its atid value; the computation must leave the cursor on
        // it.
        const QVariant current = module.Schedules().quSchedule.Value(QStringLiteral("atid"));
        int resets = 0;
        // A DataReset emitted during the computation would be counted here; none is allowed.
        connect(&module.Schedules().quSchedule, &TDataSet::DataReset, this, [&resets] { ++resets; });

        module.Schedules().ComputeExpectedTotals();
        QCOMPARE(module.Schedules().ExpectedIncome(), 1000.0);
        QCOMPARE(module.Schedules().ExpectedExpense(), 5 * 50.0 + 700.0);
        QVERIFY(module.Schedules().quSchedule.Filtered());
        QCOMPARE(module.Schedules().quSchedule.RecordCount(), 2);
        // Still the last of the two visible rows.
        QCOMPARE(module.Schedules().quSchedule.RecNo(), 1);
        QCOMPARE(module.Schedules().quSchedule.Value(QStringLiteral("atid")), current);
        QCOMPARE(module.Schedules().quSchedule.SortFields(), QStringLiteral("outflow"));
        // The data set's controls are enabled again after the call.
        QVERIFY(!module.Schedules().quSchedule.ControlsDisabled());
        QCOMPARE(resets, 0);
    }

    void initialRunningTotal_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("amount");
        // Nothing is booked before 1 February 2026.
        QTest::newRow("before every transaction") << QDate(2026, 2, 1) << 0.0;
        // 1 March leaves out that day's 2000: 1000 - 7 = 993.
        QTest::newRow("the day itself is not included") << QDate(2026, 3, 1) << 993.0;
        // 1 April takes in 31 March and so the whole of March: 2796.
        QTest::newRow("the last day of the month is") << QDate(2026, 4, 1) << 2796.0;
        // Everything up to 2027: 2796 - 1000 = 1796.
        QTest::newRow("after every transaction") << QDate(2027, 1, 1) << 1796.0;
    }

    void initialRunningTotal()
    {
        QFETCH(QDate, date);
        QFETCH(double, amount);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        AddMonthData(fixture);
        // A first call for 2 February sees only the 1 February income; the second call must not
        // depend on it.
        QCOMPARE(module.Totals().InitialRunningTotal(QDate(2026, 2, 2)), 1000.0);
        QCOMPARE(module.Totals().InitialRunningTotal(date), amount);
    }

    void categoriesReport()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        const int salary = fixture.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
        // Entered out of date order, with rows on both bounds.
        fixture.AddTransactionRow(QDate(2027, 1, 31), TransactionType::Expense, 40, food);
        fixture.AddTransactionRow(QDate(2027, 2, 1), TransactionType::Expense, 1000, food);
        fixture.AddTransactionRow(QDate(2026, 12, 31), TransactionType::Expense, 20.5, food);
        fixture.AddTransactionRow(QDate(2026, 12, 1), TransactionType::Refund, 5.25, food);
        fixture.AddTransactionRow(QDate(2026, 8, 1), TransactionType::Expense, 12, food);
        // 31 July is the day before the start and 1 February 2027 is the end bound, so both 1000s
        // stay out.
        fixture.AddTransactionRow(QDate(2026, 7, 31), TransactionType::Expense, 1000, food);
        fixture.AddTransactionRow(QDate(2026, 10, 15), TransactionType::Income, 300, salary);

        // The range takes in its first day and leaves out its last, so 1 August counts and 1
        // February does not.
        module.Totals().OpenCategoriesReport(food, QDate(2026, 8, 1), QDate(2027, 2, 1));
        QVERIFY(module.Totals().quCategoriesReport.Active());
        // One row per month with food rows, in ym order: August -12, December -20.5 + 5.25 =
        // -15.25, January -40; expenses are negative and refunds positive.
        QCOMPARE(Column(module.Totals().quCategoriesReport, QStringLiteral("ym")), QVariantList({24319, 24323, 24324}));
        QCOMPARE(Column(module.Totals().quCategoriesReport, QStringLiteral("amount")),
                 QVariantList({-12.0, -15.25, -40.0}));

        module.Totals().OpenCategoriesReport(salary, QDate(2026, 8, 1), QDate(2027, 2, 1));
        // Salary's only row is the October income of 300, positive.
        QCOMPARE(Column(module.Totals().quCategoriesReport, QStringLiteral("ym")), QVariantList({24321}));
        QCOMPARE(Column(module.Totals().quCategoriesReport, QStringLiteral("amount")), QVariantList({300.0}));

        module.Totals().OpenCategoriesReport(salary, QDate(2027, 3, 1), QDate(2027, 4, 1));
        // Salary has no row in this range, so the result is empty.
        QVERIFY(module.Totals().quCategoriesReport.IsEmpty());
    }

    void runTotalReport()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        const int salary = fixture.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
        fixture.AddTransactionRow(QDate(2027, 1, 10), TransactionType::Income, 2000, salary);
        fixture.AddTransactionRow(QDate(2027, 1, 11), TransactionType::Expense, 80, food);
        fixture.AddTransactionRow(QDate(2026, 12, 24), TransactionType::Expense, 300.75, food);
        fixture.AddTransactionRow(QDate(2026, 12, 27), TransactionType::Refund, 0.25, food);
        fixture.AddTransactionRow(QDate(2026, 2, 28), TransactionType::Income, 1500, salary);
        // 31 January lies before the range: it is left out of the report but is the balance the
        // report starts from.
        fixture.AddTransactionRow(QDate(2026, 1, 31), TransactionType::Income, 999, salary);

        module.Totals().OpenRunTotalReport(QDate(2026, 2, 1), QDate(2027, 2, 1));
        // Only months with rows appear: February 1500 in; December 300.75 out and the 0.25 refund
        // in; January 2000 in and 80 out.
        QCOMPARE(Column(module.Totals().quRunTotalReport, QStringLiteral("ym")), QVariantList({24313, 24323, 24324}));
        QCOMPARE(Column(module.Totals().quRunTotalReport, QStringLiteral("inflow")),
                 QVariantList({1500.0, 0.25, 2000.0}));
        QCOMPARE(Column(module.Totals().quRunTotalReport, QStringLiteral("outflow")),
                 QVariantList({0.0, 300.75, 80.0}));
        // The 999 from before the range is the starting balance.
        QCOMPARE(module.Totals().InitialRunningTotal(QDate(2026, 2, 1)), 999.0);
    }

    void overviewMonths_data()
    {
        // Each row books "yyyy-MM-dd kind amount" transactions and shows one month.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QVariantList>("income");
        QTest::addColumn<QVariantList>("expenses");
        QTest::addColumn<QVariantList>("running");

        // Twelve months, oldest first, ending with the shown month.
        const QVariantList zeros(12, 0.0);
        // An empty file still gives twelve points, all 0.
        QTest::newRow("no transactions: twelve zero points")
            << QStringList() << QDate(2026, 3, 18) << zeros << zeros << zeros;

        QVariantList income = zeros;
        QVariantList expenses = zeros;
        // Index 11 is the shown month, March 2026; the 7 on 1 April lies outside the twelve
        // months.
        income[11] = 1000.0;
        expenses[11] = 1250.0;
        QVariantList running = zeros;
        running[11] = -250.0;
        QTest::newRow("income 1000 and expenses 1250 in the shown month")
            << QStringList{"2026-03-01 2 1000", "2026-03-31 1 1250", "2026-04-01 1 7"} << QDate(2026, 3, 18) << income
            << expenses << running;

        // 500 before April 2025, then nets of 100 and -50: the line starts at 600, then 550, then stays flat.
        income = zeros;
        expenses = zeros;
        // With March 2026 shown, index 0 is April 2025; in May the refund of 25 counts as income,
        // so net 25 - 75 = -50 and the running line drops to 550.
        income[0] = 100.0;
        income[1] = 25.0;
        expenses[1] = 75.0;
        running = QVariantList(12, 550.0);
        running[0] = 600.0;
        QTest::newRow("the running line starts from the earlier balance")
            << QStringList{"2025-03-31 2 500", "2025-04-01 2 100", "2025-05-20 3 25", "2025-05-21 1 75"}
            << QDate(2026, 3, 1) << income << expenses << running;
    }

    void overviewMonths()
    {
        QFETCH(QStringList, rows);
        QFETCH(QDate, shown);
        QFETCH(QVariantList, income);
        QFETCH(QVariantList, expenses);
        QFETCH(QVariantList, running);
        TBudgetFixture fixture;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        const int salary = fixture.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
        // Each row splits at spaces into date, kind and amount; kind 2, income, goes to Salary and
        // every other kind to Food.
        for (const QString& row : rows) {
            const QStringList parts = row.split(QLatin1Char(' '));
            const int kind = parts.at(1).toInt();
            fixture.AddTransactionRow(QDate::fromString(parts.at(0), Qt::ISODate), kind, parts.at(2).toDouble(),
                                      kind == TransactionType::Income ? salary : food);
        }

        const QList<TTotals::TOverviewMonth> months = fixture.module->Totals().OverviewMonths(shown);
        QCOMPARE(months.size(), 12);
        // The first month is the shown one less eleven: for March 2026, April 2025.
        QCOMPARE(months.constFirst().month, QDate(shown.year() - 1, shown.month(), 1).addMonths(1));
        QCOMPARE(months.constLast().month, QDate(shown.year(), shown.month(), 1));
        QVariantList gotIncome, gotExpenses, gotNet, gotRunning, net;
        for (const TTotals::TOverviewMonth& month : months) {
            gotIncome.append(month.income);
            gotExpenses.append(month.expenses);
            gotNet.append(month.net);
            gotRunning.append(month.running);
        }
        // The expected net is derived per month from income minus expenses, so net must match the
        // other two columns.
        for (int k = 0; k < income.size(); ++k)
            net.append(income.at(k).toDouble() - expenses.at(k).toDouble());
        QCOMPARE(gotIncome, income);
        QCOMPARE(gotExpenses, expenses);
        QCOMPARE(gotNet, net);
        QCOMPARE(gotRunning, running);
    }

    // Without a database the list is empty rather than twelve zero months.
    void overviewMonthsWithoutDatabase()
    {
        TBudgetFixture fixture;
        fixture.module->Connection().CloseDatabase();
        QVERIFY(fixture.module->Totals().OverviewMonths(QDate(2026, 3, 1)).isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the suite on a QCoreApplication; the .moc include is needed because the
// Q_OBJECT class sits in this .cpp file.
QTEST_GUILESS_MAIN(TestTotals)
#include "tst_totals.moc"
