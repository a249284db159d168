/*
 * Tests for the category store reached through module.Categories(). It builds the expense, income
 * and all-categories lists from the categories table, looks entries up by list and position, and
 * adds, updates and deletes categories through the dialogs' editor callback. It also loads monthly
 * and year-to-date totals, refuses to delete a category still in use, merges one category into
 * another, and filters totals by search text. The helpers in the anonymous namespace write
 * schedule and pattern rows straight into the database and take whole-file snapshots to compare
 * before and after. Rows written with direct SQL reach the in-memory lists only after
 * LoadCategories is called again.
 */
#include "ColorText.h"
#include "TBudgetFixture.h"
#include "TDbError.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Collects the display strings of a category list in list order, fixed entries included.
QStringList Names(const TUniStringList<TCategory>& list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names.append(list.Strings(i));
    return names;
}

// Inserts one schedule row with fixed values; only the category and the notes differ between
// calls.
void AddScheduleRow(Tdm& module, int catid, const QString& notes)
{
    module.Connection().dbConnection.Execute(
        QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, notes, hold) "
                       "VALUES ('2026-04-01', 4, 0, 100000, :catid, 1, :notes, 0)"),
        {{QStringLiteral("catid"), catid}, {QStringLiteral("notes"), notes}});
}

// Inserts one learned import pattern of type 1 for the given category.
void AddPatternRow(Tdm& module, int catid, const QString& pattern)
{
    module.Connection().dbConnection.Execute(
        QStringLiteral("INSERT INTO catimle (patterntype, pattern, catid) VALUES (1, :pattern, :catid)"),
        {{QStringLiteral("catid"), catid}, {QStringLiteral("pattern"), pattern}});
}

/// Every row of the four tables as "table key catid", to compare a whole file before and after.
QStringList Rows(Tdm& module)
{
    QStringList rows;
    const QStringList tables = {QStringLiteral("categories catid"), QStringLiteral("transactions tid"),
                                QStringLiteral("schedule atid"), QStringLiteral("catimle cilid")};
    for (const QString& table : tables) {
        const QStringList parts = table.split(u' ');
        TQuery query(&module.Connection().dbConnection,
                     QStringLiteral("SELECT %1 AS k, catid FROM %2 ORDER BY %1").arg(parts.at(1), parts.at(0)));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            rows.append(QStringLiteral("%1 %2 %3")
                            .arg(parts.at(0))
                            .arg(query.AsInteger(QStringLiteral("k")))
                            .arg(query.AsInteger(QStringLiteral("catid"))));
    }
    return rows;
}

// Reads the first value of the statement's first row as an int.
int Count(Tdm& module, const QString& sql)
{
    return module.Connection().QueryValue(sql, {}).toInt();
}

} // namespace

class TestCategoryStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A fixed locale makes formatted amounts such as "112.50" and the numeric search text use
        // a '.' separator.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void listsAfterLoading()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // A new file has only the fixed entries in both lists, and none in the list of all
        // categories.
        QCOMPARE(Names(module.Categories().ExpenseCategories), QStringList({"(no category)", "Add new..."}));
        QCOMPARE(Names(module.Categories().IncomeCategories), QStringList({"(no category)", "Add new..."}));
        QCOMPARE(module.Categories().AllCategories.Count(), 0);

        // Rows of type 1, 2, 3, 0 and 4 and one with a null type, inserted in an unsorted order
        // with mixed case.
        fixture.AddCategoryRow(QStringLiteral("cherry"), 1);
        const int banana = fixture.AddCategoryRow(QStringLiteral("Banana"), 1);
        fixture.AddCategoryRow(QStringLiteral("apple"), 1);
        fixture.AddCategoryRow(QStringLiteral("Salary"), 2);
        fixture.AddCategoryRow(QStringLiteral("Returns"), 3);
        fixture.AddCategoryRow(QStringLiteral("Untyped"), 0);
        fixture.AddCategoryRow(QStringLiteral("Strange"), 4);
        module.Connection().dbConnection.Execute(QStringLiteral("INSERT INTO categories (name) VALUES ('Null type')"));
        module.Categories().LoadCategories();

        // The expense list sorts case-insensitively and takes types 1 and 3. The income list takes
        // type 2. The list of all categories has no fixed entries and leaves out only the type 4
        // row.
        QCOMPARE(Names(module.Categories().ExpenseCategories),
                 QStringList({"(no category)", "apple", "Banana", "cherry", "Returns", "Add new..."}));
        QCOMPARE(Names(module.Categories().IncomeCategories), QStringList({"(no category)", "Salary", "Add new..."}));
        QCOMPARE(Names(module.Categories().AllCategories),
                 QStringList({"apple", "Banana", "cherry", "Null type", "Returns", "Salary", "Untyped"}));

        // Lookups, with the "(no category)" entry's catid 0 found by position only.
        QCOMPARE(module.Categories().IndexOfCategory(1, 0), 0);
        QVERIFY(module.Categories().FindCategory(1, 0) == nullptr);
        QCOMPARE(module.Categories().IndexOfCategory(1, banana), 2);
        // Different list selectors find the same category object.
        QCOMPARE(module.Categories().FindCategory(0, banana), module.Categories().FindCategory(1, banana));
        QCOMPARE(module.Categories().CategoryName(3, banana), QStringLiteral("Banana"));
        QCOMPARE(module.Categories().CategoryType(0, banana), 1);
        // In the three-entry income list, index 3 is past the end and gives nullptr and id 0,
        // while index 2, "Add new...", gives id -1. Selectors 4 and 5 name no list.
        QVERIFY(module.Categories().CategoryAt(2, 3) == nullptr);
        QCOMPARE(module.Categories().CategoryIdAt(2, 3), 0);
        QCOMPARE(module.Categories().CategoryIdAt(2, 2), -1);
        QVERIFY(module.Categories().CategoryList(4) == nullptr);
        QCOMPARE(module.Categories().IndexOfCategory(5, banana), -1);
        // Colours the database does not hold read as the window's colours.
        QCOMPARE(module.Categories().FindCategory(0, banana)->color, Colors::clWindowText);
        QCOMPARE(module.Categories().CategoryBackColor(0, banana), Colors::clWindow);
        // An unknown catid also falls back to the window background.
        QCOMPARE(module.Categories().CategoryBackColor(0, 999), Colors::clWindow);
    }

    void addUpdateDelete()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // With no editor callback set, adding is treated as cancelled: -1, and nothing is written.
        QCOMPARE(module.Categories().AddCategory(1), -1); // no editor answer: cancelled
        QCOMPARE(module.Categories().AddCategory(0), -1);
        QVERIFY(!module.Connection().Modified());

        TCategory offered;
        // The editor sees the defaults offered for a new category and returns edited values, with
        // true meaning the user accepted.
        fixture.dialogs.editCategory = [&offered](TCategory& category) {
            offered = category;
            category.name = QStringLiteral("Groceries");
            category.backcolor = 0x04CCFF99;
            category.color = Colors::clRed; // the text colour is not stored
            return true;
        };
        const int catid = module.Categories().AddCategory(1);
        QVERIFY(catid > 0);
        QCOMPARE(offered.typeId, 1);
        QCOMPARE(offered.color, Colors::clWindowText);
        QCOMPARE(offered.backcolor, Colors::clWindow);
        QVERIFY(module.Connection().Modified());
        QCOMPARE(module.Categories().CategoryName(1, catid), QStringLiteral("Groceries"));
        QCOMPARE(module.Categories().FindCategory(1, catid)->backcolor, TColor(0x04CCFF99));
        QCOMPARE(module.Categories().FindCategory(1, catid)->color, Colors::clWindowText);
        // The background is stored as text, a '$' followed by eight hex digits.
        QCOMPARE(
            module.Connection().QueryValue(QStringLiteral("SELECT backcolor FROM categories"), QString()).toString(),
            QStringLiteral("$04CCFF99"));

        // A copy of the loaded entry is edited and written back. After reloading, the type change
        // moves it into the income list, list 2.
        TCategory changed = *module.Categories().FindCategory(0, catid);
        changed.name = QStringLiteral("Food & Drink");
        changed.typeId = 2;
        changed.backcolor = Colors::clYellow;
        module.Categories().UpdateCategory(changed);
        module.Categories().LoadCategories();
        QCOMPARE(module.Categories().CategoryName(2, catid), QStringLiteral("Food & Drink"));
        QCOMPARE(module.Categories().CategoryBackColor(0, catid), Colors::clYellow);

        QVERIFY(!module.Categories().CategoryHasTransactions(catid));
        const int tid = fixture.AddTransactionRow(QDate(2026, 1, 2), 2, 5, catid);
        QVERIFY(module.Categories().CategoryHasTransactions(catid));
        // A category still in use stays (deleteRefusesAUsedCategory has the cases).
        QVERIFY_THROWS_EXCEPTION(TCategoryRefused, module.Categories().DeleteCategory(catid));
        module.Transactions().DeleteTransaction(tid);
        module.Categories().DeleteCategory(catid);
        module.Categories().LoadCategories();
        QVERIFY(module.Categories().FindCategory(0, catid) == nullptr);
    }

    void totalsOfTheMonthAndYear()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // Unused has no transactions at all. Catid 4242 is never created, so its transaction
        // belongs to no category.
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        const int salary = fixture.AddCategoryRow(QStringLiteral("Salary"), 2);
        const int unused = fixture.AddCategoryRow(QStringLiteral("Unused"), 1);
        fixture.AddTransactionRow(QDate(2026, 1, 10), 1, 100, food); // earlier in the year
        fixture.AddTransactionRow(QDate(2026, 3, 1), 1, 12.5, food);
        const int refund = fixture.AddTransactionRow(QDate(2026, 3, 31), 3, 2.25, food);
        fixture.AddTransactionRow(QDate(2026, 4, 1), 1, 1000, food);   // after the month
        fixture.AddTransactionRow(QDate(2025, 12, 31), 1, 1000, food); // before the year
        fixture.AddTransactionRow(QDate(2026, 3, 15), 2, 2000, salary);
        fixture.AddTransactionRow(QDate(2026, 2, 15), 2, 2000, salary);
        fixture.AddTransactionRow(QDate(2026, 3, 20), 1, 7, 4242); // its category is gone
        module.Categories().LoadCategories();

        module.Period().SetPeriod(QDate(2026, 3, 31), QDate()); // a single day still gives the whole month
        module.Categories().LoadCategoryTotals(food);
        TQuery& totals = module.Categories().quCategories;
        // Four rows: food, salary, unused and the orphaned 4242. Deleting or never creating a
        // category does not hide its transactions.
        QCOMPARE(totals.RecordCount(), 4);
        QCOMPARE(totals.AsInteger(QStringLiteral("catid")), food);
        // Food in March: the 12.5 expense on 1 March and the 2.25 refund on 31 March, which counts
        // as inflow.
        QCOMPARE(totals.AsInteger(QStringLiteral("tcount")), 2);
        QCOMPARE(totals.AsFloat(QStringLiteral("outflow")), 12.5);
        QCOMPARE(totals.AsFloat(QStringLiteral("inflow")), 2.25);
        // The year-to-date figures run from 1 January to the end of the month: 100 + 12.5 = 112.5.
        // The April row and the 2025 row are left out, and the net is 112.5 - 2.25 = 110.25.
        QCOMPARE(totals.AsFloat(QStringLiteral("outflowYTD")), 112.5);
        QCOMPARE(totals.AsFloat(QStringLiteral("YTDNet")), 112.5 - 2.25);
        QCOMPARE(totals.DisplayText(totals.RecNo(), totals.FieldIndex(QStringLiteral("outflowYTD"))),
                 QStringLiteral("112.50"));
        QCOMPARE(totals.Field(totals.FieldIndex(QStringLiteral("YTDNet"))).Tag, 100);

        // The transactions of the selected category follow it.
        QCOMPARE(module.Categories().quTransCat.RecordCount(), 2);
        QVERIFY(module.Categories().quTransCat.Locate(QStringLiteral("tid"), refund));

        QVERIFY(totals.Locate(QStringLiteral("catid"), salary));
        // Salary's two payments of 2000, in February and March, give 4000, and the type shows as
        // "Income".
        QCOMPARE(totals.AsFloat(QStringLiteral("YTDNet")), 4000.0);
        QCOMPARE(totals.DisplayText(totals.RecNo(), totals.FieldIndex(QStringLiteral("ctypeid"))),
                 QStringLiteral("Income"));
        QCOMPARE(module.Categories().quTransCat.RecordCount(), 1);

        QVERIFY(totals.Locate(QStringLiteral("catid"), unused));
        QCOMPARE(totals.AsInteger(QStringLiteral("tcount")), 0);
        // A count of zero is shown as a single space.
        QCOMPARE(totals.DisplayText(totals.RecNo(), totals.FieldIndex(QStringLiteral("tcount"))), QStringLiteral(" "));
        QCOMPARE(module.Categories().quTransCat.RecordCount(), 0);

        // A category deleted behind the program's back: a row without a name, with the expense sign.
        QVERIFY(totals.Locate(QStringLiteral("catid"), 4242));
        QVERIFY(totals.AsString(QStringLiteral("name")).isEmpty());
        QCOMPARE(totals.AsFloat(QStringLiteral("YTDNet")), 7.0);

        // Reloading with -1 keeps the current row.
        module.Categories().LoadCategoryTotals(-1);
        QCOMPARE(totals.AsInteger(QStringLiteral("catid")), 4242);
    }

    void deleteRefusesAUsedCategory_data()
    {
        // Each row lists, comma-separated, what else refers to the category: transaction, schedule
        // or pattern words counted one by one.
        QTest::addColumn<QString>("use"); // what names the category besides itself
        QTest::addColumn<QString>("refusal");
        const auto refused = [](const char* rows) {
            return QStringLiteral("The category \"Gifts\" is used by %1. Move them to another category with \"Merge "
                                  "Into\", which then deletes \"Gifts\", or delete them first.")
                .arg(QLatin1String(rows));
        };
        QTest::newRow("a transaction") << "transaction" << refused("1 transaction");
        QTest::newRow("transactions") << "transaction, transaction, transaction" << refused("3 transactions");
        QTest::newRow("a schedule") << "schedule" << refused("1 recurring transaction");
        // Counts are spelled out with singular or plural: one transaction and two schedules give
        // "1 transaction and 2 recurring transactions".
        QTest::newRow("both") << "transaction, schedule, schedule"
                              << refused("1 transaction and 2 recurring transactions");
        // A learned pattern alone does not block the delete; it is deleted along with the
        // category.
        QTest::newRow("only a learned pattern: deleted with it") << "pattern" << QString();
        QTest::newRow("nothing") << "" << QString();
    }

    void deleteRefusesAUsedCategory()
    {
        QFETCH(QString, use);
        QFETCH(QString, refusal);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int gifts = fixture.AddCategoryRow(QStringLiteral("Gifts"), 1);
        const int other = fixture.AddCategoryRow(QStringLiteral("Other"), 1);
        // Rows of another category that must survive every case unchanged.
        fixture.AddTransactionRow(QDate(2026, 3, 1), 1, 5, other);
        AddScheduleRow(module, other, QStringLiteral("other"));
        AddPatternRow(module, other, QStringLiteral("OTHER SHOP"));
        // QString::count counts the word's occurrences, so "transaction, transaction, transaction"
        // adds three transactions on 1, 2 and 3 January 2025.
        for (int i = 0; i < use.count(QStringLiteral("transaction")); ++i)
            fixture.AddTransactionRow(QDate(2025, 1, 1 + i), 1, 5, gifts);
        for (int i = 0; i < use.count(QStringLiteral("schedule")); ++i)
            AddScheduleRow(module, gifts, QStringLiteral("gifts %1").arg(i));
        if (use.contains(QStringLiteral("pattern")))
            AddPatternRow(module, gifts, QStringLiteral("TOY SHOP"));
        module.Categories().LoadCategories();
        QCOMPARE(module.Categories().DeleteRefusal(gifts), refusal);
        QCOMPARE(module.Categories().CategoryHasSchedules(gifts), use.contains(QStringLiteral("schedule")));
        const QStringList before = Rows(module);
        // Clears the flag so Modified afterwards reflects only the delete.
        module.Connection().SetModified(false);

        if (refusal.isEmpty()) {
            module.Categories().DeleteCategory(gifts);
            QVERIFY(module.Connection().Modified());
            QStringList after = before;
            // Drops each snapshot line whose last field is the deleted catid: the category row
            // itself and any pattern that went with it.
            after.removeIf([gifts](const QString& row) { return row.endsWith(QStringLiteral(" %1").arg(gifts)); });
            QCOMPARE(Rows(module), after);
        } else {
            // Asked anyway, the store refuses with the same words and changes nothing.
            try {
                module.Categories().DeleteCategory(gifts);
                QFAIL("a used category was deleted");
            } catch (const TCategoryRefused& error) {
                // The thrown message matches DeleteRefusal's text word for word.
                QCOMPARE(QString::fromUtf8(error.what()), refusal);
            }
            QVERIFY(!module.Connection().Modified());
            QCOMPARE(Rows(module), before);
        }
    }

    void mergeMovesEveryRowThenDeletes()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int snacks = fixture.AddCategoryRow(QStringLiteral("Snacks"), 1);
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        const int rent = fixture.AddCategoryRow(QStringLiteral("Rent"), 1);
        fixture.AddTransactionRow(QDate(2026, 1, 5), 1, 3, snacks);
        fixture.AddTransactionRow(QDate(2026, 3, 5), 1, 4, snacks);
        fixture.AddTransactionRow(QDate(2026, 3, 6), 3, 1, snacks);
        fixture.AddTransactionRow(QDate(2026, 3, 7), 1, 50, food);
        fixture.AddTransactionRow(QDate(2026, 3, 8), 1, 900, rent);
        AddScheduleRow(module, snacks, QStringLiteral("weekly snacks"));
        AddScheduleRow(module, rent, QStringLiteral("rent"));
        AddPatternRow(module, snacks, QStringLiteral("KIOSK"));
        AddPatternRow(module, snacks, QStringLiteral("VENDING"));
        AddPatternRow(module, rent, QStringLiteral("LANDLORD"));
        module.Categories().LoadCategories();
        // Also gives a learned pattern held only in memory this category, to see that it follows
        // the merge.
        module.Categories().ImportPatterns.AddPattern()->catid = snacks;

        // Snacks: three transactions, the weekly schedule and two patterns.
        const TCategoryStore::TCategoryUse use = module.Categories().CategoryUse(snacks);
        QCOMPARE(use.transactions, 3);
        QCOMPARE(use.schedules, 1);
        QCOMPARE(use.patterns, 2);
        module.Connection().SetModified(false);

        // The merge returns how many rows of each kind it moved, which here equals the use counted
        // beforehand.
        const TCategoryStore::TCategoryUse moved = module.Categories().MergeCategory(snacks, food);
        QCOMPARE(moved.transactions, 3);
        QCOMPARE(moved.schedules, 1);
        QCOMPARE(moved.patterns, 2);
        QVERIFY(module.Connection().Modified());
        QCOMPARE(Count(module, QStringLiteral("SELECT count(*) FROM categories WHERE catid=%1").arg(snacks)), 0);
        for (const QString& table :
             {QStringLiteral("transactions"), QStringLiteral("schedule"), QStringLiteral("catimle")})
            QCOMPARE(Count(module, QStringLiteral("SELECT count(*) FROM %1 WHERE catid=%2").arg(table).arg(snacks)), 0);
        // Food ends with its own transaction plus the three moved ones, 1 + 3 = 4.
        QCOMPARE(Count(module, QStringLiteral("SELECT count(*) FROM transactions WHERE catid=%1").arg(food)), 4);
        QCOMPARE(Count(module, QStringLiteral("SELECT count(*) FROM schedule WHERE catid=%1").arg(food)), 1);
        QCOMPARE(Count(module, QStringLiteral("SELECT count(*) FROM catimle WHERE catid=%1").arg(food)), 2);
        // The other category keeps its own rows.
        QCOMPARE(module.Categories().CategoryUse(rent).transactions, 1);
        QCOMPARE(module.Categories().CategoryUse(rent).schedules, 1);
        QCOMPARE(module.Categories().CategoryUse(rent).patterns, 1);
        // The lists know the category no more; learned patterns in memory follow.
        QCOMPARE(Names(module.Categories().ExpenseCategories),
                 QStringList({"(no category)", "Food", "Rent", "Add new..."}));
        QCOMPARE(module.Categories().ImportPatterns.Items(0)->catid, food);
    }

    void mergeFailureLeavesEverythingAsBefore_data()
    {
        // Each row makes a trigger abort one statement of the merge: moving the schedules, moving
        // the patterns, or deleting the category.
        QTest::addColumn<QString>("failingStatement"); // the statement a trigger refuses
        QTest::newRow("moving the schedules") << "UPDATE ON schedule";
        QTest::newRow("moving the patterns") << "UPDATE ON catimle";
        QTest::newRow("deleting the category") << "DELETE ON categories";
    }

    void mergeFailureLeavesEverythingAsBefore()
    {
        QFETCH(QString, failingStatement);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int snacks = fixture.AddCategoryRow(QStringLiteral("Snacks"), 1);
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        fixture.AddTransactionRow(QDate(2026, 3, 5), 1, 4, snacks);
        fixture.AddTransactionRow(QDate(2026, 3, 7), 1, 50, food);
        AddScheduleRow(module, snacks, QStringLiteral("weekly snacks"));
        AddPatternRow(module, snacks, QStringLiteral("KIOSK"));
        module.Categories().LoadCategories();
        module.Connection().dbConnection.Execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(failingStatement));
        const QStringList before = Rows(module);
        module.Connection().SetModified(false);

        // The whole merge is undone: the moves made before the failing statement are not kept,
        // Modified stays off, and the in-memory list still has Snacks.
        QVERIFY_THROWS_EXCEPTION(TDbError, module.Categories().MergeCategory(snacks, food));
        QCOMPARE(Rows(module), before);
        QVERIFY(!module.Connection().Modified());
        QCOMPARE(module.Categories().CategoryName(0, snacks), QStringLiteral("Snacks"));

        module.Connection().dbConnection.Execute(QStringLiteral("DROP TRIGGER refuse"));
        // Without the trigger the same merge succeeds: food then has its own transaction and the
        // moved one.
        module.Categories().MergeCategory(snacks, food);
        QCOMPARE(module.Categories().CategoryUse(food).transactions, 2);
    }

    void mergeRefusesWhatIsNoOtherCategory_data()
    {
        QTest::addColumn<bool>("intoItself"); // else into a category that is gone
        QTest::newRow("into itself") << true;
        QTest::newRow("into a deleted category") << false;
    }

    // Merging into the same category, or into a catid that does not exist, is refused before
    // anything is written.
    void mergeRefusesWhatIsNoOtherCategory()
    {
        QFETCH(bool, intoItself);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int snacks = fixture.AddCategoryRow(QStringLiteral("Snacks"), 1);
        fixture.AddTransactionRow(QDate(2026, 3, 5), 1, 4, snacks);
        module.Categories().LoadCategories();
        const QStringList before = Rows(module);
        module.Connection().SetModified(false);
        QVERIFY_THROWS_EXCEPTION(TCategoryRefused,
                                 module.Categories().MergeCategory(snacks, intoItself ? snacks : 999));
        QCOMPARE(Rows(module), before);
        QVERIFY(!module.Connection().Modified());
    }

    // Each row gives the search text and the category names the totals query should keep.
    void searchFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty") << QString() << QStringList({"Food", "Fuel", "Salary"});
        // The text is trimmed and matched against names without regard to case, so "  FU " keeps
        // only Fuel.
        QTest::newRow("name, any case") << "  FU " << QStringList({"Fuel"});
        // Digits match the start of amounts: "12" matches 12.55, 125 and 1234.56, while "1234"
        // matches only the last.
        QTest::newRow("amount prefix") << "12" << QStringList({"Food", "Fuel", "Salary"});
        QTest::newRow("longer prefix") << "1234" << QStringList({"Salary"});
        QTest::newRow("decimals") << "12.50" << QStringList({"Food"});
        QTest::newRow("nothing") << "zzz" << QStringList();
    }

    void searchFilter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        fixture.AddTransactionRow(QDate(2026, 3, 1), 1, 12.55, fixture.AddCategoryRow(QStringLiteral("Food"), 1));
        fixture.AddTransactionRow(QDate(2026, 3, 1), 1, 125, fixture.AddCategoryRow(QStringLiteral("Fuel"), 1));
        fixture.AddTransactionRow(QDate(2026, 3, 1), 2, 1234.56, fixture.AddCategoryRow(QStringLiteral("Salary"), 2));
        // The period is set to March, the month of the three transactions, before the totals load.
        module.Period().SetMonth(QDate(2026, 3, 1));
        module.Categories().LoadCategoryTotals(-1);
        module.Categories().SetSearchText(text);
        QStringList names;
        for (module.Categories().quCategories.First(); !module.Categories().quCategories.Eof();
             module.Categories().quCategories.Next())
            names.append(module.Categories().quCategories.AsString(QStringLiteral("name")));
        // Sorted because only which rows remain is checked, not their order.
        names.sort();
        QCOMPARE(names, shown);
    }
};

// Runs the tests with a core application and no GUI. The moc include is required because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestCategoryStore)
#include "tst_categorystore.moc"
