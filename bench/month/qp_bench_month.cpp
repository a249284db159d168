// Times the data module on a budget file written by qp_generate_budget:
//   qp_bench_month <file> [--runs 50] [--month YYYY-MM] [--password TEXT]
// Each operation runs next to its floor, the same work done through the
// engine alone (prepare, step every row, read every column) or, for the
// in-memory steps, a plain loop over the same rows. Targets: every operation
// within 1.5 times its floor, a month's loads (transactions and category
// totals) under 30 ms together, and the month's totals (actual and expected)
// under 10 ms together. Prints the medians and exits with 1 when a target is
// missed.

#include "DisplayFormat.h"
#include "StoredValues.h"
#include "TDbConnection.h"
#include "TScriptedDialogs.h"
#include "Tdm.h"

#include <QCollator>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace {

constexpr int WarmUpRuns = 3;
constexpr double RatioTarget = 1.5;
constexpr double MonthLoadsTargetMs = 30;
constexpr double TotalsTargetMs = 10;

/// The running balance read from every earlier transaction, as the engine
/// plans it. The data module takes it from its month sums instead; both must
/// give the same amount.
const QString PlainRunningTotalSql =
    QStringLiteral("SELECT total(inflow-outflow) AS amount FROM transactions where tdate < :to_date");
/// What the month sums read when the file opens.
const QString MonthSumsSql = QStringLiteral("SELECT tdate, catid, count(*), total(inflow), total(outflow), "
                                            "total(inflow-outflow) FROM transactions GROUP BY tdate, catid");
constexpr double MonthSwitchTargetMs = 15;
/// The category totals of the month and the year to date read from the
/// year's transactions, as the data module did before it kept month sums:
/// the same rows as LoadCategoryTotals gives.
const QString YearToDateCategoriesSql = QStringLiteral(
    "select a.catid, last(a.ctypeid) as ctypeid, last(a.name) as name, sum(a.tcount) as tcount, "
    "total(a.inflow) as inflow, total(a.outflow) as outflow, total(a.inflowYTD) as inflowYTD, "
    "total(a.outflowYTD) as outflowYTD, total(iif(a.ctypeid=2, 1, -1)*(a.inflowYTD-a.outflowYTD)) as YTDNet "
    "from (SELECT t.catid, last(c.typeid) as ctypeid, last(c.name) as name, sum(iif(t.tdate>=:month_start, 1, "
    "0)) as tcount, total(iif(t.tdate>=:month_start, t.inflow, 0.00)) AS inflow, total(iif(t.tdate>=:month_start, "
    "t.outflow, 0.00)) as outflow, total(t.inflow) AS inflowYTD, total(t.outflow) as outflowYTD FROM transactions t "
    "left join categories c on c.catid=t.catid where t.tdate >= :year_start and t.tdate < :to_date group by "
    "t.catid union all select catid, typeid as ctypeid, name, 0 as tcount, 0.0 as inflow, 0.0 as outflow, 0.0 as "
    "inflowYTD, 0.0 as outflowYTD from categories) as a group by a.catid");

/// One side of a measurement: `work` is timed, `prepare` runs untimed before
/// it. Both get the run's number (negative for the warm-up runs).
struct TSide {
    std::function<void(int)> prepare;
    std::function<void(int)> work;
};

struct TMedians {
    double moduleMs = 0;
    double floorMs = 0;
};

double Median(std::vector<double>& times)
{
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

/// Median times in milliseconds of `runs` runs of the data module and of its
/// floor, after a few warm-up runs. The two take turns, each going first every
/// other run, so that what else the machine does meanwhile weighs on both alike.
TMedians Measure(int runs, const TSide& module, const TSide& floor)
{
    std::vector<double> moduleTimes;
    std::vector<double> floorTimes;
    auto time = [](const TSide& side, int run, std::vector<double>& times) {
        side.prepare(run);
        const auto start = std::chrono::steady_clock::now();
        side.work(run);
        const auto end = std::chrono::steady_clock::now();
        if (run >= 0)
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    };
    for (int run = -WarmUpRuns; run < runs; ++run) {
        if (run % 2 == 0) {
            time(module, run, moduleTimes);
            time(floor, run, floorTimes);
        } else {
            time(floor, run, floorTimes);
            time(module, run, moduleTimes);
        }
    }
    return {Median(moduleTimes), Median(floorTimes)};
}

void Nothing(int)
{
}

/// Steps every row of `sql`, reading every column; gives the number of rows.
int StepAll(TDbConnection& connection, const QString& sql, const TDbParams& params = {})
{
    TDbStatement statement = connection.Prepare(sql, params);
    const int columns = statement.ColumnCount();
    int rows = 0;
    while (statement.Next()) {
        for (int c = 0; c < columns; ++c)
            static_cast<void>(statement.Value(c));
        ++rows;
    }
    return rows;
}

/// The first column of the first row of `sql`; null when there is no row.
QVariant FirstValue(TDbConnection& connection, const QString& sql, const TDbParams& params)
{
    TDbStatement statement = connection.Prepare(sql, params);
    return statement.Next() ? statement.Value(0) : QVariant();
}

/// The current parameter values of a query, as the engine binds them.
TDbParams ParamsOf(const TQuery& query)
{
    TDbParams params;
    for (const QString& name : query.ParamNames())
        params.insert(name, query.ParamValue(name));
    return params;
}

/// One row of the month table, copied out of the data set for the plain loops.
struct TPlainRow {
    qint64 tid = 0;
    QString name; ///< null when the category does not exist
    QString notes;
    std::optional<double> inflow;
    std::optional<double> outflow;
};

std::vector<TPlainRow> PlainRows(const TDataSet& table)
{
    const int tid = table.FieldIndex(QStringLiteral("tid"));
    const int name = table.FieldIndex(QStringLiteral("name"));
    const int notes = table.FieldIndex(QStringLiteral("notes"));
    const int inflow = table.FieldIndex(QStringLiteral("inflow"));
    const int outflow = table.FieldIndex(QStringLiteral("outflow"));
    auto amount = [](const QVariant& value) {
        return value.isNull() ? std::optional<double>() : std::optional<double>(value.toDouble());
    };
    std::vector<TPlainRow> rows;
    for (int record = 0; record < table.StoredRecordCount(); ++record) {
        rows.push_back({table.RecordValue(record, tid).toLongLong(), table.RecordValue(record, name).toString(),
                        table.RecordValue(record, notes).toString(), amount(table.RecordValue(record, inflow)),
                        amount(table.RecordValue(record, outflow))});
    }
    return rows;
}

/// The search of the month table written as a plain loop: the rows whose
/// category name and notes contain `text`, or whose amount in "0.##" begins
/// with it when it is a number.
int PlainSearch(const std::vector<TPlainRow>& rows, const QString& text, std::vector<int>& passed)
{
    const QString search = text.trimmed().toLower();
    const QLocale locale;
    const QString amountFormat = QStringLiteral("0.##");
    bool isNumber = false;
    const double number = DisplayFormat::ParseNumber(search, locale, &isNumber);
    const QString prefix = isNumber ? DisplayFormat::FormatFloat(amountFormat, number, locale) : QString();
    auto amountMatches = [&](const std::optional<double>& amount) {
        return amount && DisplayFormat::FormatFloat(amountFormat, *amount, locale).startsWith(prefix);
    };
    const QString separator = QStringLiteral("_@_");
    passed.clear();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TPlainRow& row = rows[i];
        const QString rowText = (row.name + separator + row.notes + separator).toLower();
        if (rowText.contains(search) || (isNumber && (amountMatches(row.inflow) || amountMatches(row.outflow))))
            passed.push_back(i);
    }
    return static_cast<int>(passed.size());
}

/// The sort of the month table by category name, then key, as a plain
/// stable sort of row indices: names by the locale with letter case
/// significant (sort keys made once per row), missing names first.
void PlainSort(const std::vector<TPlainRow>& rows, bool descending, std::vector<int>& order)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::vector<std::optional<QCollatorSortKey>> keys;
    keys.reserve(rows.size());
    for (const TPlainRow& row : rows)
        keys.push_back(row.name.isNull() ? std::nullopt : std::optional(collator.sortKey(row.name)));
    order.resize(rows.size());
    std::iota(order.begin(), order.end(), 0);
    auto compare = [&](int a, int b) {
        const bool aNull = !keys[a];
        const bool bNull = !keys[b];
        if (aNull || bNull) {
            if (aNull != bNull)
                return aNull ? -1 : 1;
        } else if (const int c = keys[a]->compare(*keys[b]); c != 0) {
            return c;
        }
        return rows[a].tid < rows[b].tid ? -1 : (rows[b].tid < rows[a].tid ? 1 : 0);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return descending ? compare(a, b) > 0 : compare(a, b) < 0; });
}

/// One line of the results table.
struct TResult {
    QString operation;
    int rows = 0;
    double moduleMs = 0;
    double floorMs = 0;
    /// A limit in milliseconds in place of the ratio to the floor.
    double limitMs = 0;

    double Ratio() const { return floorMs > 0 ? moduleMs / floorMs : 0; }
    bool Passed() const { return limitMs > 0 ? moduleMs < limitMs : Ratio() <= RatioTarget; }
};

void PrintResults(const std::vector<TResult>& results)
{
    std::printf("\n%-60s %7s %12s %10s %7s %10s  %s\n", "Operation", "Rows", "Module ms", "Floor ms", "Ratio", "Target",
                "Result");
    std::printf("%s\n", QString(120, u'-').toUtf8().constData());
    for (const TResult& result : results) {
        const QString target = result.limitMs > 0 ? QStringLiteral("< %1 ms").arg(result.limitMs)
                                                  : QStringLiteral("<= %1x").arg(RatioTarget, 0, 'f', 1);
        std::printf("%-60s %7d %12.3f %10.3f %6.2fx %10s  %s\n", qPrintable(result.operation), result.rows,
                    result.moduleMs, result.floorMs, result.Ratio(), qPrintable(target),
                    result.Passed() ? "PASS" : "FAIL");
    }
}

/// Fails the benchmark when the module and its floor did not do the same work.
void RequireSameRows(const char* what, int module, int floor)
{
    if (module != floor) {
        std::fprintf(stderr, "%s: the data module gave %d rows, the floor %d.\n", what, module, floor);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the data module's month loads, search, sort and totals."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A budget file from qp_generate_budget."));
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs per operation."), QStringLiteral("n"),
                      QStringLiteral("50")});
    parser.addOption({QStringLiteral("month"),
                      QStringLiteral("The month to load (default: the one before the last "
                                     "month of data)."),
                      QStringLiteral("YYYY-MM")});
    parser.addOption(
        {QStringLiteral("password"), QStringLiteral("The password of a protected file."), QStringLiteral("text")});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "No budget file %s.\n", qPrintable(path));
        return 2;
    }

    QTemporaryDir settingsDir;
    TScriptedDialogs dialogs;
    Tdm module(settingsDir.filePath(QStringLiteral("quillpurse.ini")));
    dialogs.RegisterWith(module);
    dm = &module;
    const QString password = parser.value(QStringLiteral("password"));
    module.Connection().SetDatabasePassword(password);
    TBudgetFile file{path, QStringLiteral("Benchmark")};
    module.Connection().SetCurrentFile(&file);
    TDbConnection engine; // the floors' own connection

    std::vector<TResult> results;
    auto record = [&results](TResult result, const TMedians& medians) {
        result.moduleMs = medians.moduleMs;
        result.floorMs = medians.floorMs;
        results.push_back(result);
    };
    auto timed = [](std::function<void(int)> work) { return TSide{Nothing, std::move(work)}; };

    // Opening: the data module connects, checks a small file's integrity
    // (a large one is checked on a thread of its own while it shows),
    // synchronises the schema and loads the categories; the floor opens,
    // runs the same check, and reads the catalog and the categories.
    int categoryRows = 0;
    const bool checkedOnOpen = QFileInfo(path).size() < TBudgetConnection::DefaultBackgroundCheckBytes;
    record({QStringLiteral("Open with schema synchronisation")},
           Measure(runs,
                   {[&](int) { module.Connection().CloseDatabase(); },
                    [&](int) { module.Connection().OpenBudgetDatabase(); }},
                   {[&](int) { engine.Close(); },
                    [&](int) {
                        engine.Open(path, password.toUtf8());
                        if (checkedOnOpen)
                            StepAll(engine, QStringLiteral("PRAGMA quick_check"));
                        for (const QString& table : engine.TableNames()) {
                            engine.Columns(table);
                            engine.Indexes(table);
                        }
                        categoryRows = StepAll(engine, QStringLiteral("select * from categories"));
                    }}));
    results.back().rows = categoryRows;
    // A large file's integrity check and month sums are read on a thread of
    // their own after it opens: the month's operations are timed after it.
    module.Connection().FinishBackgroundRead();
    if (!module.Connection().IsConnected() || !dialogs.messages.isEmpty()) {
        std::fprintf(stderr, "The budget file did not open: %s\n", qPrintable(dialogs.messages.join(u' ')));
        return 1;
    }
    RequireSameRows("categories", module.Categories().AllCategories.Count(), categoryRows);

    QDate month = QDate::fromString(parser.value(QStringLiteral("month")) + QStringLiteral("-01"), Qt::ISODate);
    if (!month.isValid()) {
        const QDate last = QDate::fromString(
            module.Connection().QueryValue(QStringLiteral("select max(tdate) from transactions"), QString()).toString(),
            Qt::ISODate);
        month = (last.isValid() ? last : QDate::currentDate()).addMonths(-1);
    }
    module.Period().SetMonth(month);
    module.Transactions().LoadMonthTransactions(0);
    module.Categories().LoadCategoryTotals(-1);
    const TDbParams monthParams = ParamsOf(module.Transactions().quTransactions);
    const TDbParams totalsParams = {{QStringLiteral("month_start"), QDate(month.year(), month.month(), 1)},
                                    {QStringLiteral("year_start"), QDate(month.year(), 1, 1)},
                                    {QStringLiteral("to_date"), QDate(month.year(), month.month(), 1).addMonths(1)}};
    const TDbParams categoryParams = ParamsOf(module.Categories().quTransCat);
    const int monthRows = module.Transactions().tmTransactions.RecordCount();
    const int totalsRows =
        module.Categories().quCategories.RecordCount() + module.Categories().quTransCat.RecordCount();

    // The month's loads: the floors run the data sets' own SQL with their parameters.
    int floorRows = 0;
    auto monthFloor = [&] { return StepAll(engine, module.Transactions().quTransactions.SQL(), monthParams); };
    auto totalsFloor = [&] {
        return StepAll(engine, YearToDateCategoriesSql, totalsParams) +
               StepAll(engine, module.Categories().quTransCat.SQL(), categoryParams);
    };
    record({QStringLiteral("LoadMonthTransactions"), monthRows},
           Measure(runs, timed([&](int) { module.Transactions().LoadMonthTransactions(0); }),
                   timed([&](int) { floorRows = monthFloor(); })));
    RequireSameRows("month", monthRows, floorRows);
    record({QStringLiteral("LoadCategoryTotals (with quTransCat; floor: the year's rows)"), totalsRows},
           Measure(runs, timed([&](int) { module.Categories().LoadCategoryTotals(-1); }),
                   timed([&](int) { floorRows = totalsFloor(); })));
    RequireSameRows("category totals", totalsRows, floorRows);
    record({QStringLiteral("Month loads together"), monthRows + totalsRows, 0, 0, MonthLoadsTargetMs},
           Measure(runs, timed([&](int) {
                       module.Transactions().LoadMonthTransactions(0);
                       module.Categories().LoadCategoryTotals(-1);
                   }),
                   timed([&](int) { floorRows = monthFloor() + totalsFloor(); })));

    // The in-memory steps work on the month table as loaded above; their
    // floors are plain loops over a copy of its rows.
    const std::vector<TPlainRow> plainRows = PlainRows(module.Transactions().tmTransactions);
    std::vector<int> passed;
    struct TKeystroke {
        const char* before;
        const char* typed;
    };
    for (const TKeystroke keystroke : {TKeystroke{"fo", "foo"}, TKeystroke{"12", "12.5"}}) {
        const QString before = QString::fromUtf8(keystroke.before);
        const QString typed = QString::fromUtf8(keystroke.typed);
        int found = 0;
        record({QStringLiteral("Search keystroke \"%1\" -> \"%2\"").arg(before, typed)},
               Measure(runs,
                       {[&](int) { module.Transactions().SetSearchText(before); },
                        [&](int) { module.Transactions().SetSearchText(typed); }},
                       {[&](int) { PlainSearch(plainRows, before, passed); },
                        [&](int) { found = PlainSearch(plainRows, typed, passed); }}));
        results.back().rows = found;
        RequireSameRows("search", module.Transactions().tmTransactions.RecordCount(), found);
    }
    module.Transactions().SetSearchText(QString());

    std::vector<int> order;
    record({QStringLiteral("Sort \"name;tid\" (ascending, descending)"), monthRows},
           Measure(runs, timed([&](int run) {
                       module.Transactions().SortTransactions(QStringLiteral("name;tid"), run % 2 != 0);
                   }),
                   timed([&](int run) { PlainSort(plainRows, run % 2 != 0, order); })));
    module.Transactions().SortTransactions(QStringLiteral("name;tid"), false);
    PlainSort(plainRows, false, order);
    RequireSameRows("sort", module.Transactions().tmTransactions.RecordCount(), static_cast<int>(order.size()));
    for (int row = 0; row < monthRows; ++row) {
        if (module.Transactions().tmTransactions.RecordOfRow(row) != order[row]) {
            std::fprintf(stderr, "sort: the data module and the floor differ at row %d.\n", row);
            return 1;
        }
    }
    module.Transactions().SortTransactions(QString(), false);

    // The month's totals: the grouped month query with the running balance,
    // and the expected totals from the schedules, whose data set is closed
    // before each run so that they are read as on the first computation. The
    // floors run the same SQL through the engine alone.
    module.Totals().ComputeMonthTotals();
    const TDbParams netIncomeParams = ParamsOf(module.Totals().quNetIncome);
    const TDbParams runningParams = {{QStringLiteral("to_date"), month.addMonths(1)}};
    const int monthTotalsRows = module.Totals().quNetIncome.RecordCount();
    const double runningTotal = module.Totals().RunningTotal();
    if (runningTotal != StoredValues::MoneyFromStored(FirstValue(engine, PlainRunningTotalSql, runningParams))) {
        std::fprintf(stderr, "running total: the data module's differs from the plain query's.\n");
        return 1;
    }
    auto monthTotalsFloor = [&] { return StepAll(engine, module.Totals().quNetIncome.SQL(), netIncomeParams); };
    auto expectedFloor = [&] { return StepAll(engine, module.Schedules().quSchedule.SQL()); };
    auto closeSchedules = [&](int) { module.Schedules().quSchedule.Close(); };
    record({QStringLiteral("ComputeMonthTotals"), monthTotalsRows},
           Measure(runs, timed([&](int) { module.Totals().ComputeMonthTotals(); }),
                   timed([&](int) { floorRows = monthTotalsFloor(); })));
    RequireSameRows("month totals", monthTotalsRows, floorRows);
    record({QStringLiteral("ComputeExpectedTotals (quSchedule closed)")},
           Measure(runs, {closeSchedules, [&](int) { module.Schedules().ComputeExpectedTotals(); }},
                   timed([&](int) { floorRows = expectedFloor(); })));
    const int scheduleRows = module.Schedules().quSchedule.StoredRecordCount();
    results.back().rows = scheduleRows;
    RequireSameRows("schedules", scheduleRows, floorRows);
    record({QStringLiteral("Totals together"), monthTotalsRows + scheduleRows, 0, 0, TotalsTargetMs},
           Measure(runs,
                   {closeSchedules,
                    [&](int) {
                        module.Totals().ComputeMonthTotals();
                        module.Schedules().ComputeExpectedTotals();
                    }},
                   timed([&](int) { floorRows = monthTotalsFloor() + expectedFloor(); })));

    // Reading the month sums, as the first month after opening does: the
    // floor steps the same grouped query through the engine.
    int sumRows = 0;
    record({QStringLiteral("Month sums read (once per opening)")},
           Measure(runs, {[&](int) { module.Sums().Invalidate(); }, [&](int) { module.Sums().BalanceBefore(month); }},
                   timed([&](int) { sumRows = StepAll(engine, MonthSumsSql); })));
    results.back().rows = sumRows;

    // A month switch as the main window makes it, the views' data alone:
    // to the next month and back, each with all of the month's loads and
    // totals. The floor runs the same queries through the engine.
    const QDate nextMonth = month.addMonths(-1);
    auto switchTo = [&](const QDate& to) {
        module.Period().SetMonth(to);
        module.Transactions().LoadMonthTransactions(0);
        module.Categories().LoadCategoryTotals(-1);
        module.Totals().ComputeMonthTotals();
        module.Schedules().ComputeExpectedTotals();
    };
    record({QStringLiteral("Month switch (all of a month's data)"), 0, 0, 0, MonthSwitchTargetMs},
           Measure(runs, timed([&](int run) { switchTo(run % 2 == 0 ? nextMonth : month); }), timed([&](int) {
                       floorRows = monthFloor() + totalsFloor() + monthTotalsFloor() + expectedFloor();
                   })));
    switchTo(month);

    // The running balance: from the month sums, and read from every earlier
    // transaction as it was before the sums were kept.
    const TMedians runningForms =
        Measure(runs, timed([&](int) { module.Totals().InitialRunningTotal(month.addMonths(1)); }),
                timed([&](int) { StepAll(engine, PlainRunningTotalSql, runningParams); }));

    std::printf("Month benchmark on %s (%s, %.1f MB, page cache %.1f MiB)\n",
                qPrintable(QDir::toNativeSeparators(path)), password.isEmpty() ? "plain" : "protected",
                QFileInfo(path).size() / 1e6, TDbConnection::CacheBytesFor(QFileInfo(path).size()) / 1048576.0);
    std::printf("Month %s: %d transactions; %d categories; locale %s; median of %d runs after %d warm-up runs.\n",
                qPrintable(month.toString(QStringLiteral("yyyy-MM"))), monthRows,
                module.Categories().AllCategories.Count(), qPrintable(QLocale().name()), runs, WarmUpRuns);
    PrintResults(results);
    std::printf("\nRunning balance alone: %.4f ms from the month sums, %.3f ms reading every earlier transaction; "
                "the same amount, %.2f.\n",
                runningForms.moduleMs, runningForms.floorMs, runningTotal);
    const bool allPassed = std::all_of(results.begin(), results.end(), [](const TResult& r) { return r.Passed(); });
    std::printf("\n%s\n", allPassed ? "All targets met." : "Some targets missed.");
    dm = nullptr;
    return allPassed ? 0 : 1;
}
