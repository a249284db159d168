/*
 * Checks how the module's Transactions part writes transactions to the file and mirrors them in
 * its data sets: adding, reading, editing, deleting and re-categorising rows, the amount rule by
 * kind, the search filter, sorting, period loading, transaction lists and navigation. Most tests
 * build their own TBudgetFixture, add rows through it or with raw SQL, set a month or period and
 * call LoadMonthTransactions to fill tmTransactions. They then compare both the stored row and the
 * shown row. The search cases share one fixture built on first use, and the default locale is put
 * back after each test because those cases change it. Bulk deletes and category changes are shown
 * to be all or nothing with SQLite triggers that refuse one row.
 */
#include "TBudgetFixture.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTest>

// Qt Test suite; besides the slots it keeps the shared search fixture in m_searchFixture between
// tests.
class TestTransactionStore : public QObject
{
    Q_OBJECT

private:
    /// The row of table `transactions` as the file holds it: tdate, inflow,
    /// outflow, catid, typeid, atid, notes, reference; empty when there is none.
    static QVariantList StoredRow(TBudgetFixture& fixture, int tid)
    {
        // Amounts come back as the stored integers and the date as text, for example 12.50 as
        // 125000 and 2026-03-05.
        TDbStatement statement = fixture.module->Connection().dbConnection.Prepare(
            QStringLiteral("SELECT tdate, inflow, outflow, catid, typeid, atid, notes, reference FROM transactions "
                           "WHERE tid=:tid"),
            {{QStringLiteral("tid"), tid}});
        QVariantList values;
        // Only the first row is read; tid is the table's key.
        if (statement.Next()) {
            for (int c = 0; c < statement.ColumnCount(); ++c)
                values.append(statement.Value(c));
        }
        return values;
    }

    static int StoredCount(TBudgetFixture& fixture)
    {
        // Counts rows in the file itself, whatever any loaded data set shows.
        return fixture.module->Connection()
            .QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), QString())
            .toInt();
    }

    /// A field of every row of a data set's view, in view order.
    static QVariantList Column(const TDataSet& dataSet, const QString& field)
    {
        QVariantList values;
        for (int row = 0; row < dataSet.RecordCount(); ++row)
            values.append(dataSet.RecordValue(dataSet.RecordOfRow(row), field));
        return values;
    }

    // Notes of the visible rows in view order, the form most expectations use.
    static QStringList Notes(const TDataSet& dataSet)
    {
        QStringList notes;
        for (const QVariant& value : Column(dataSet, QStringLiteral("notes")))
            notes.append(value.toString());
        return notes;
    }

    // The tid of each visible row, for checking sort order.
    static QList<int> Tids(const TDataSet& dataSet)
    {
        QList<int> tids;
        for (const QVariant& value : Column(dataSet, QStringLiteral("tid")))
            tids.append(value.toInt());
        return tids;
    }

    /// A raw row as an old file may hold it, NULL amounts included.
    static int AddRawRow(TBudgetFixture& fixture, const QDate& date, const QVariant& typeId, const QVariant& inflow,
                         const QVariant& outflow, const QVariant& catid, const QString& notes)
    {
        // NULL amounts are bound as NULL and others are scaled by MoneyToStored; atid is always 0
        // and no reference is written.
        fixture.module->Connection().dbConnection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes) "
                           "VALUES (:tdate, :inflow, :outflow, :catid, :typeid, 0, :notes)"),
            {{QStringLiteral("tdate"), date},
             {QStringLiteral("inflow"), inflow.isNull() ? inflow : StoredValues::MoneyToStored(inflow.toDouble())},
             {QStringLiteral("outflow"), outflow.isNull() ? outflow : StoredValues::MoneyToStored(outflow.toDouble())},
             {QStringLiteral("catid"), catid},
             {QStringLiteral("typeid"), typeId},
             {QStringLiteral("notes"), notes}});
        // LastInsertId is the new row's tid.
        return static_cast<int>(fixture.module->Connection().dbConnection.LastInsertId());
    }

    /// The month the search cases filter; one file serves them all, as the
    /// filter only reads what is loaded.
    TBudgetFixture& SearchFixture()
    {
        // Built on first use and kept until cleanupTestCase, so every searchFilter row filters the
        // same loaded month.
        if (m_searchFixture)
            return *m_searchFixture;
        m_searchFixture = std::make_unique<TBudgetFixture>();
        TBudgetFixture& fixture = *m_searchFixture;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        const int salary = fixture.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
        // The amounts 12, 12.50, 1234.56, 125 and 12.55 share the digits 12; only the first row
        // has a category, and it has no notes.
        fixture.AddTransactionRow(QDate(2026, 5, 1), TransactionType::Expense, 12, food);
        fixture.AddTransactionRow(QDate(2026, 5, 2), TransactionType::Expense, 12.5, 0, QStringLiteral("Lunch"));
        fixture.AddTransactionRow(QDate(2026, 5, 3), TransactionType::Income, 1234.56, salary, QStringLiteral("Pay"));
        fixture.AddTransactionRow(QDate(2026, 5, 4), TransactionType::Expense, 125, 0, QStringLiteral("Bakery"));
        fixture.AddTransactionRow(QDate(2026, 5, 5), TransactionType::Expense, 12.55, 0, QStringLiteral("Taxi"));
        // Legacy has a NULL inflow, as an old file may hold, and an outflow of 7.
        AddRawRow(fixture, QDate(2026, 5, 6), 1, QVariant(), 7.0, 0, QStringLiteral("Legacy"));
        fixture.module->Period().SetMonth(QDate(2026, 5, 1));
        // Loads May into tmTransactions; the argument is the tid to make current, as navigation
        // shows, and 0 matches none.
        fixture.module->Transactions().LoadMonthTransactions(0);
        return fixture;
    }

    // Empty until SearchFixture first runs.
    std::unique_ptr<TBudgetFixture> m_searchFixture;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // English is the default for every test; the expected amounts and type texts assume it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // searchFilter sets a German default in some rows; this puts English back before the next
    // test.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Drops the shared search file at the end of the run.
    void cleanupTestCase() { m_searchFixture.reset(); }

    void addTransaction()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        module.Categories().LoadCategories();
        module.Period().SetMonth(QDate(2026, 3, 10));
        module.Transactions().LoadMonthTransactions(0);
        // The new file has no transactions in March yet.
        QVERIFY(module.Transactions().tmTransactions.IsEmpty());

        // The month table's notes are narrower than the column; nothing is cut off.
        const QString notes = QString(50, u'n') + u'!';
        TTransaction record;
        // The category is passed as its index in the list of expense categories, which
        // FillTransaction turns into a catid.
        module.Transactions().FillTransaction(record, TransactionType::Expense, notes, 12.50,
                                              module.Categories().IndexOfCategory(TransactionType::Expense, food),
                                              QDate(2026, 3, 5));
        record.reference = QStringLiteral("REF-1");
        // Cleared first, so the check below proves that AddTransaction set the flag.
        module.Connection().SetModified(false);
        QVERIFY(module.Transactions().AddTransaction(record));
        QVERIFY(record.id > 0);
        QVERIFY(module.Connection().Modified());
        // The last change holds the new tid and its category.
        QCOMPARE(module.Transactions().LastChangedTid(), record.id);
        QCOMPARE(module.Transactions().LastChangedCatid(), food);
        // 12.50 is stored as 125000; typeid 1 is the expense kind, and atid is 0.
        QCOMPARE(StoredRow(fixture, record.id),
                 (QVariantList{QStringLiteral("2026-03-05"), 0, 125000, food, 1, 0, notes, QStringLiteral("REF-1")}));

        // The row appears in the loaded month without a reload, with the joined category name.
        QCOMPARE(module.Transactions().tmTransactions.RecordCount(), 1);
        QCOMPARE(module.Transactions().tmTransactions.AsInteger(QStringLiteral("tid")), record.id);
        QCOMPARE(module.Transactions().tmTransactions.AsString(QStringLiteral("name")), QStringLiteral("Food"));
        QCOMPARE(module.Transactions().tmTransactions.AsString(QStringLiteral("notes")), notes);
        QCOMPARE(module.Transactions().tmTransactions.AsFloat(QStringLiteral("outflow")), 12.5);
        TTransaction read;
        // Read back from the current row of the month table, now the new one, reference and full
        // notes included.
        QVERIFY(module.Transactions().ReadTransaction(read));
        QCOMPARE(read.reference, QStringLiteral("REF-1"));
        QCOMPARE(read.notes, notes);

        // A transaction of another month shows until the reload, then only the file has it.
        TTransaction later;
        // Index 0 means no category, and the date lies outside March.
        module.Transactions().FillTransaction(later, TransactionType::Income, QStringLiteral("April"), 3, 0,
                                              QDate(2026, 4, 1));
        QVERIFY(module.Transactions().AddTransaction(later));
        QCOMPARE(Notes(module.Transactions().tmTransactions), (QStringList{notes, QStringLiteral("April")}));
        module.Transactions().LoadMonthTransactions(0);
        QCOMPARE(Notes(module.Transactions().tmTransactions), QStringList{notes});
        QCOMPARE(StoredCount(fixture), 2);
        // Columns 1 to 4: inflow 3 as 30000, outflow 0, catid 0 and typeid 2 for income.
        QCOMPARE(StoredRow(fixture, later.id).mid(1, 4), (QVariantList{30000, 0, 0, 2}));
    }

    void fillTransaction_data()
    {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("category"); // empty: none
        QTest::addColumn<double>("inflow");
        QTest::addColumn<double>("outflow");
        // The index counts within the categories of the kind's list, 0 being none: index 1 is Food
        // for expenses and refunds and Salary for income; an index past the end gives no category.
        QTest::newRow("expense") << 1 << 1 << "Food" << 0.0 << 9.5;
        QTest::newRow("income") << 2 << 1 << "Salary" << 9.5 << 0.0;
        QTest::newRow("refund on an expense category") << 3 << 1 << "Food" << 9.5 << 0.0;
        QTest::newRow("no category") << 1 << 0 << "" << 0.0 << 9.5;
        QTest::newRow("index outside the list") << 2 << 99 << "" << 9.5 << 0.0;
    }

    void fillTransaction()
    {
        QFETCH(int, typeId);
        QFETCH(int, index);
        QFETCH(QString, category);
        QFETCH(double, inflow);
        QFETCH(double, outflow);
        TBudgetFixture fixture;
        fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        fixture.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
        fixture.module->Categories().LoadCategories();

        TTransaction record;
        fixture.module->Transactions().FillTransaction(record, typeId, QStringLiteral("n"), 9.5, index,
                                                       QDate(2026, 1, 2));
        // CategoryName is empty for catid 0, so an empty name and a zero catid go together.
        QCOMPARE(fixture.module->Categories().CategoryName(0, record.catid), category);
        QCOMPARE(record.catid == 0, category.isEmpty());
        QCOMPARE(record.typeId, typeId);
        // The amount goes to outflow for an expense and to inflow for income and refunds.
        QCOMPARE(record.inflow, inflow);
        QCOMPARE(record.outflow, outflow);
        QCOMPARE(record.date, QDate(2026, 1, 2));
        QCOMPARE(record.notes, QStringLiteral("n"));
    }

    void updateTransaction_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("name"); // the name the data set's row shows afterwards
        // The data set that holds the row to edit.
        QTest::newRow("month table") << "month"
                                     << "Travel";
        // When a data set has a name field, it must show this name afterwards; the month table
        // redoes the join and shows Travel.
        QTest::newRow("transactions of the category") << "category"
                                                      << "";
        QTest::newRow("transaction list") << "list"
                                          << "Food"; // a query row: its join is not redone
    }

    void updateTransaction()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, name);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        const int travel = fixture.AddCategoryRow(QStringLiteral("Travel"), TransactionType::Expense);
        module.Categories().LoadCategories();
        fixture.AddTransactionRow(QDate(2026, 3, 1), TransactionType::Expense, 1, food, QStringLiteral("other"));
        const int tid =
            fixture.AddTransactionRow(QDate(2026, 3, 2), TransactionType::Expense, 5, food, QStringLiteral("before"));
        // A reference written straight to the file must survive an edit that never touches it.
        module.Connection().dbConnection.Execute(
            QStringLiteral("UPDATE transactions SET reference='REF-9' WHERE tid=%1").arg(tid));
        module.Period().SetMonth(QDate(2026, 3, 1));

        std::unique_ptr<TQuery> list;
        TDataSet* target = nullptr;
        if (dataSet == u"month") {
            // Passing the tid makes the row current.
            module.Transactions().LoadMonthTransactions(tid);
            target = &module.Transactions().tmTransactions;
        } else if (dataSet == u"category") {
            module.Categories().LoadCategoryTotals(food);
            QVERIFY(module.Categories().quTransCat.Locate(QStringLiteral("tid"), tid));
            target = &module.Categories().quTransCat;
        } else {
            // -1 lists every category, over the whole of March; the caller owns the returned
            // query.
            list = module.Transactions().OpenTransactionList(-1, QDate(2026, 3, 1), QDate(2026, 3, 31));
            QVERIFY(list->Locate(QStringLiteral("tid"), tid));
            target = list.get();
        }

        // The window's edit flow: read the grid's row, edit it, write it back.
        TTransaction record;
        QVERIFY(module.Transactions().ReadTransaction(record, target));
        QCOMPARE(record.id, tid);
        // Stands in for the edit dialog: changes notes, amount, category and date, then confirms.
        fixture.dialogs.editTransaction = [travel](TTransaction& edited) {
            edited.notes = QStringLiteral("after");
            // SetAmount puts 20.25 in the field of the record's kind, the outflow for this
            // expense, as the stored row shows.
            edited.SetAmount(20.25);
            edited.catid = travel;
            edited.date = QDate(2026, 3, 9);
            return true;
        };
        QVERIFY(module.Transactions().EditTransactionDialog(record));
        // Cleared so that Modified below comes from UpdateTransaction alone.
        module.Connection().SetModified(false);
        QVERIFY(module.Transactions().UpdateTransaction(record, target));
        QVERIFY(module.Connection().Modified());
        QCOMPARE(module.Transactions().LastChangedTid(), tid);
        QCOMPARE(module.Transactions().LastChangedCatid(), travel);

        // 20.25 as 202500, the new category and date, and REF-9 kept.
        QCOMPARE(StoredRow(fixture, tid), (QVariantList{QStringLiteral("2026-03-09"), 0, 202500, travel, 1, 0,
                                                        QStringLiteral("after"), QStringLiteral("REF-9")}));
        // The edited row stays current in whichever data set it came from.
        QCOMPARE(target->AsInteger(QStringLiteral("tid")), tid);
        QCOMPARE(target->AsString(QStringLiteral("notes")), QStringLiteral("after"));
        QCOMPARE(target->AsFloat(QStringLiteral("outflow")), 20.25);
        QCOMPARE(target->AsInteger(QStringLiteral("catid")), travel);
        QCOMPARE(target->AsDate(QStringLiteral("tdate")), QDate(2026, 3, 9));
        QCOMPARE(target->AsString(QStringLiteral("reference")), QStringLiteral("REF-9"));
        if (target->FindField(QStringLiteral("name")))
            QCOMPARE(target->AsString(QStringLiteral("name")), name);
    }

    void writesByKey()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        const int first = fixture.AddTransactionRow(QDate(2026, 3, 1), TransactionType::Expense, 1, 0);
        const int second = fixture.AddTransactionRow(QDate(2026, 3, 2), TransactionType::Expense, 2, 0);

        module.Connection().SetModified(false);
        // Changes the catid of the given row only.
        module.Transactions().SetTransactionCategory(first, food);
        QVERIFY(module.Connection().Modified());
        QCOMPARE(StoredRow(fixture, first).at(3), QVariant(food));
        QCOMPARE(StoredRow(fixture, second).at(3), QVariant(0));

        // A row that is gone, and a record never stored, change nothing.
        TTransaction missing;
        missing.id = second + 100;
        missing.notes = QStringLiteral("ghost");
        // A tid that no longer exists updates nothing and inserts nothing.
        module.Transactions().UpdateTransactionRow(missing);
        missing.id = 0;
        // A record with id 0 was never stored, and no row is inserted for it either.
        module.Transactions().UpdateTransactionRow(missing);
        QCOMPARE(StoredCount(fixture), 2);
        QVERIFY(module.Connection()
                    .QueryValue(QStringLiteral("SELECT tid FROM transactions WHERE notes='ghost'"), QString())
                    .isNull());

        // Sets the last change to the row about to go, so the delete has to clear it.
        module.Transactions().SetLastChange(first, food);
        module.Connection().SetModified(false);
        module.Transactions().DeleteTransaction(first);
        QVERIFY(module.Connection().Modified());
        QVERIFY(StoredRow(fixture, first).isEmpty());
        QCOMPARE(StoredCount(fixture), 1);
        // A delete resets the last change to tid 0 and catid -1.
        QCOMPARE(module.Transactions().LastChangedTid(), 0);
        QCOMPARE(module.Transactions().LastChangedCatid(), -1);
    }

    void amountRuleAndTypeText_data()
    {
        QTest::addColumn<QVariant>("typeId");
        QTest::addColumn<QVariant>("storedInflow");
        QTest::addColumn<QVariant>("storedOutflow");
        QTest::addColumn<double>("inflow");
        QTest::addColumn<double>("outflow");
        QTest::addColumn<QString>("typeText");
        // Both amounts are stored in every row; the reader takes the outflow for an expense, the
        // inflow for income or a refund, and neither for any other kind or a missing one.
        QTest::newRow("expense") << QVariant(1) << QVariant(5.0) << QVariant(7.0) << 0.0 << 7.0 << "Expense";
        QTest::newRow("income") << QVariant(2) << QVariant(5.0) << QVariant(7.0) << 5.0 << 0.0 << "Income";
        // The shown type text is empty for refunds and for unknown kinds.
        QTest::newRow("refund") << QVariant(3) << QVariant(5.0) << QVariant(7.0) << 5.0 << 0.0 << "";
        QTest::newRow("kind 0") << QVariant(0) << QVariant(5.0) << QVariant(7.0) << 0.0 << 0.0 << "";
        QTest::newRow("kind 4") << QVariant(4) << QVariant(5.0) << QVariant(7.0) << 0.0 << 0.0 << "";
        QTest::newRow("no kind") << QVariant() << QVariant(5.0) << QVariant(7.0) << 0.0 << 0.0 << "";
        // A NULL outflow reads as 0 for an expense.
        QTest::newRow("old file, NULL amount") << QVariant(1) << QVariant(5.0) << QVariant() << 0.0 << 0.0 << "Expense";
    }

    void amountRuleAndTypeText()
    {
        QFETCH(QVariant, typeId);
        QFETCH(QVariant, storedInflow);
        QFETCH(QVariant, storedOutflow);
        QFETCH(double, inflow);
        QFETCH(double, outflow);
        QFETCH(QString, typeText);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // AddRawRow writes typeid as given, NULL included, with catid 0 and empty notes.
        const int tid = AddRawRow(fixture, QDate(2026, 6, 3), typeId, storedInflow, storedOutflow, 0, {});
        module.Period().SetMonth(QDate(2026, 6, 1));
        // Makes the raw row current, so ReadBaseTransaction reads it.
        module.Transactions().LoadMonthTransactions(tid);

        TTransaction record;
        // Both start at 99, so each must be overwritten, also by 0.
        record.inflow = record.outflow = 99;
        QVERIFY(module.Transactions().ReadBaseTransaction(record));
        QCOMPARE(record.id, tid);
        QCOMPARE(record.date, QDate(2026, 6, 3));
        QCOMPARE(record.inflow, inflow);
        QCOMPARE(record.outflow, outflow);
        // DisplayText of row 0 in the typeid column: the text the grid shows for the kind.
        QCOMPARE(module.Transactions().tmTransactions.DisplayText(
                     0, module.Transactions().tmTransactions.FieldIndex(QStringLiteral("typeid"))),
                 typeText);
    }

    void searchFilter_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown"); // notes of the rows shown, in date order
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        const QStringList all{"", "Lunch", "Pay", "Bakery", "Taxi", "Legacy"};
        // An empty search shows every row, in date order.
        QTest::newRow("nothing") << english << "" << all;
        // Matches the category name, whatever its case.
        QTest::newRow("category, empty notes") << english << "food" << QStringList{""};
        QTest::newRow("trimmed and lower-cased") << english << "  FOOD " << QStringList{""};
        // Category and notes are searched apart: nothing matches across their border.
        QTest::newRow("no match across category and notes") << english << "d_@_" << QStringList{};
        // An underscore matches only itself, so no row; it does not stand for any one character.
        QTest::newRow("underscore") << english << "_" << QStringList{};
        // Matches within the notes: "unc" is in "Lunch".
        QTest::newRow("notes") << english << "unc" << QStringList{"Lunch"};
        // The amounts 12, 12.50, 1234.56, 125 and 12.55 match; Legacy's 7 does not.
        QTest::newRow("number prefix") << english << "12" << QStringList{"", "Lunch", "Pay", "Bakery", "Taxi"};
        // Selects the 12.50 and 12.55 rows, but not 12 or 125.
        QTest::newRow("decimals") << english << "12.50" << QStringList{"Lunch", "Taxi"};
        // 0 matches rows whose other amount is 0; Legacy's other amount is NULL, so it is left
        // out.
        QTest::newRow("NULL amount never matches")
            << english << "0" << QStringList{"", "Lunch", "Pay", "Bakery", "Taxi"};
        QTest::newRow("no match") << english << "xyz" << QStringList{};
        // In German the comma is the decimal separator, giving the same two rows as 12.50 in
        // English.
        QTest::newRow("comma decimals") << german << "12,5" << QStringList{"Lunch", "Taxi"};
        QTest::newRow("point is no decimal there") << german << "12.5" << QStringList{};
    }

    void searchFilter()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        // The filter reads numbers in the default locale; cleanup restores English.
        QLocale::setDefault(locale);
        Tdm& module = *SearchFixture().module;
        module.Transactions().SetSearchText(search);
        // The filter applies to the loaded rows at once, without a reload.
        QCOMPARE(Notes(module.Transactions().tmTransactions), shown);
        // The filter stays on across a reload.
        module.Transactions().LoadMonthTransactions(0);
        QCOMPARE(Notes(module.Transactions().tmTransactions), shown);
    }

    void sortKeepsTiesOrderedByTid()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        const int rent = fixture.AddCategoryRow(QStringLiteral("Rent"), TransactionType::Expense);
        const int zoo = fixture.AddCategoryRow(QStringLiteral("Zoo"), TransactionType::Expense);
        module.Categories().LoadCategories();
        // Dates run against the keys, so neither the period query's order nor the dates explain a tie's order.
        const int rent1 = fixture.AddTransactionRow(QDate(2026, 7, 9), 1, 1, rent);
        const int food1 = fixture.AddTransactionRow(QDate(2026, 7, 8), 1, 1, food);
        const int food2 = fixture.AddTransactionRow(QDate(2026, 7, 7), 1, 1, food);
        const int rent2 = fixture.AddTransactionRow(QDate(2026, 7, 6), 1, 1, rent);
        const int food3 = fixture.AddTransactionRow(QDate(2026, 7, 5), 1, 1, food);
        module.Period().SetMonth(QDate(2026, 7, 1));
        // food2 is made current, so it can be followed through the sorts and the reload.
        module.Transactions().LoadMonthTransactions(food2);

        const QList<int> ascending{food1, food2, food3, rent1, rent2};
        // Sorts by name, then by tid; false gives ascending and true descending, as the expected
        // lists show.
        module.Transactions().SortTransactions(QStringLiteral("name;tid"), false);
        QCOMPARE(Tids(module.Transactions().tmTransactions), ascending);
        // Sorting keeps food2 current.
        QCOMPARE(module.Transactions().tmTransactions.AsInteger(QStringLiteral("tid")), food2);
        module.Transactions().SortTransactions(QStringLiteral("name;tid"), true);
        const QList<int> descending(ascending.crbegin(), ascending.crend());
        QCOMPARE(Tids(module.Transactions().tmTransactions), descending);

        // A reload keeps the sort and the current row, also with a new row that sorts before it.
        const int rent3 = fixture.AddTransactionRow(QDate(2026, 7, 1), 1, 1, rent);
        // rent3 has the highest tid, so it leads the descending list, and food2 stays current.
        module.Transactions().LoadMonthTransactions(0);
        QCOMPARE(Tids(module.Transactions().tmTransactions), QList<int>({rent3, rent2, rent1, food3, food2, food1}));
        QCOMPARE(module.Transactions().tmTransactions.AsInteger(QStringLiteral("tid")), food2);

        // An added row takes its sorted place at once and becomes current.
        TTransaction record;
        // Zoo sorts last by name ascending, so it comes first in the descending order.
        module.Transactions().FillTransaction(record, 1, QStringLiteral("new"), 4,
                                              module.Categories().IndexOfCategory(1, zoo), QDate(2026, 7, 2));
        QVERIFY(module.Transactions().AddTransaction(record));
        QCOMPARE(Tids(module.Transactions().tmTransactions).first(), record.id);
        QCOMPARE(module.Transactions().tmTransactions.RecNo(), 0);
    }

    void periodQueries_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last"); // invalid with `month` set: SetMonth(first)
        QTest::addColumn<bool>("month");
        QTest::addColumn<QStringList>("shown");
        // SetMonth on 31 December loads all of December.
        QTest::newRow("month of 31 December")
            << QDate(2026, 12, 31) << QDate() << true << QStringList{"1 Dec", "15 Dec", "31 Dec"};
        // Unlike the totals, a single-day period loads just that day.
        QTest::newRow("single day") << QDate(2026, 12, 15) << QDate() << false << QStringList{"15 Dec"};
        QTest::newRow("range, last day included")
            << QDate(2026, 11, 30) << QDate(2026, 12, 15) << false << QStringList{"30 Nov", "1 Dec", "15 Dec"};
    }

    void periodQueries()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(bool, month);
        QFETCH(QStringList, shown);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        fixture.AddTransactionRow(QDate(2026, 11, 30), 1, 1, 0, QStringLiteral("30 Nov"));
        fixture.AddTransactionRow(QDate(2026, 12, 1), 1, 1, 0, QStringLiteral("1 Dec"));
        fixture.AddTransactionRow(QDate(2026, 12, 15), 1, 1, 0, QStringLiteral("15 Dec"));
        fixture.AddTransactionRow(QDate(2026, 12, 31), 1, 1, 0, QStringLiteral("31 Dec"));
        fixture.AddTransactionRow(QDate(2027, 1, 1), 1, 1, 0, QStringLiteral("1 Jan"));
        if (month)
            module.Period().SetMonth(first);
        else
            module.Period().SetPeriod(first, last);
        module.Transactions().LoadMonthTransactions(0);
        QCOMPARE(Notes(module.Transactions().tmTransactions), shown);
    }

    void openTransactionList_data()
    {
        QTest::addColumn<int>("category"); // 1 Food, 0 none, -1 all
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("one category") << 1 << QStringList{"food first", "food last"};
        // No category covers both catid 0 and a NULL catid.
        QTest::newRow("none: 0 and NULL") << 0 << QStringList{"zero", "null"};
        QTest::newRow("all") << -1 << QStringList{"food first", "zero", "null", "food last"};
    }

    void openTransactionList()
    {
        QFETCH(int, category);
        QFETCH(QStringList, listed);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        // Rows just outside the range sit on both sides, 28 February and 21 March.
        fixture.AddTransactionRow(QDate(2026, 2, 28), 1, 1, food, QStringLiteral("food before"));
        fixture.AddTransactionRow(QDate(2026, 3, 1), 1, 1, food, QStringLiteral("food first"));
        fixture.AddTransactionRow(QDate(2026, 3, 2), 1, 1, 0, QStringLiteral("zero"));
        AddRawRow(fixture, QDate(2026, 3, 3), 1, 0.0, 1.0, QVariant(), QStringLiteral("null"));
        fixture.AddTransactionRow(QDate(2026, 3, 20), 1, 1, food, QStringLiteral("food last"));
        fixture.AddTransactionRow(QDate(2026, 3, 21), 1, 1, food, QStringLiteral("food after"));

        // The data's 1 stands for Food and maps to its real catid, while 0 and -1 pass through;
        // both range bounds are included.
        const auto list = module.Transactions().OpenTransactionList(category > 0 ? food : category, QDate(2026, 3, 1),
                                                                    QDate(2026, 3, 20));
        QVERIFY(list);
        QCOMPARE(Notes(*list), listed);
        // Both amount columns carry the same display format.
        QCOMPARE(list->FindField(QStringLiteral("inflow"))->DisplayFormat, QStringLiteral(",0.00;-,0.00; "));
        QCOMPARE(list->FindField(QStringLiteral("outflow"))->DisplayFormat, QStringLiteral(",0.00;-,0.00; "));
        // The dates are bound values, never part of the text.
        QVERIFY(!list->SQL().contains(u'#'));
        QVERIFY(!list->SQL().contains(QStringLiteral("2026")));
    }

    void navigation()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int first = fixture.AddTransactionRow(QDate(2026, 8, 3), 1, 1, 0);
        const int second = fixture.AddTransactionRow(QDate(2026, 8, 10), 1, 1, 0);
        const int third = fixture.AddTransactionRow(QDate(2026, 8, 20), 1, 1, 0);
        module.Period().SetMonth(QDate(2026, 8, 1));

        module.Transactions().LoadMonthTransactions(third);
        QCOMPARE(module.Transactions().tmTransactions.AsInteger(QStringLiteral("tid")), third);
        // On the last row the neighbour is the row before.
        QCOMPARE(module.Transactions().NeighbourKey(module.Transactions().tmTransactions, QStringLiteral("tid")),
                 second);
        module.Transactions().LoadMonthTransactions(first);
        // On the first row it is the row after.
        QCOMPARE(module.Transactions().NeighbourKey(module.Transactions().tmTransactions, QStringLiteral("tid")),
                 second);

        module.Transactions().LocateTransactionDate(QDate(2026, 8, 20));
        QCOMPARE(module.Transactions().tmTransactions.AsInteger(QStringLiteral("tid")), third);
        // A date with no row, after the last one, lands on the third transaction.
        module.Transactions().LocateTransactionDate(QDate(2026, 8, 21));
        QCOMPARE(module.Transactions().tmTransactions.AsInteger(QStringLiteral("tid")), third);
        module.Transactions().LocateTransactionDate(QDate(2026, 8, 3));
        // Locating goes back to earlier rows too.
        QCOMPARE(module.Transactions().tmTransactions.AsInteger(QStringLiteral("tid")), first);
    }

    void deletingSeveralIsAllOrNone()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        QList<int> tids;
        for (const QString& notes : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
            tids.append(fixture.AddTransactionRow(QDate(2026, 3, 2), 1, 5, 0, notes));
        // Counts rows in the file, not in a data set.
        const auto count = [&module] {
            return module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), {}).toInt();
        };
        // The database refuses the second row: the first is not deleted either.
        module.Connection().dbConnection.Execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON transactions "
                           "WHEN old.notes = 'two' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        module.Connection().SetModified(false);
        // The refusal reaches the caller as TDbError, and the whole delete is undone.
        QVERIFY_THROWS_EXCEPTION(TDbError, module.Transactions().DeleteTransactions(tids));
        QCOMPARE(count(), 3);
        // A failed delete leaves the modified flag clear.
        QVERIFY(!module.Connection().Modified());

        module.Connection().dbConnection.Execute(QStringLiteral("DROP TRIGGER refuse"));
        module.Transactions().DeleteTransactions(tids);
        QCOMPARE(count(), 0);
        QVERIFY(module.Connection().Modified());
    }

    void settingTheCategoryOfSeveralIsAllOrNone()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // Kind 1, the expense kind.
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        QList<int> tids;
        for (const QString& notes : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
            tids.append(fixture.AddTransactionRow(QDate(2026, 3, 2), 1, 5, 0, notes));
        // A row outside the list, which must keep catid 0.
        const int untouched = fixture.AddTransactionRow(QDate(2026, 3, 3), 1, 5, 0, QStringLiteral("four"));
        const auto inFood = [&module, food] {
            return module.Connection()
                .QueryValue(QStringLiteral("SELECT count(*) FROM transactions WHERE catid=%1").arg(food), {})
                .toInt();
        };
        // The database refuses the last row: the first two keep their category too.
        module.Connection().dbConnection.Execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON transactions "
                           "WHEN old.notes = 'three' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        module.Connection().SetModified(false);
        QVERIFY_THROWS_EXCEPTION(TDbError, module.Transactions().SetTransactionsCategory(tids, food));
        // Not even the rows before the refused one are changed.
        QCOMPARE(inFood(), 0);
        QVERIFY(!module.Connection().Modified());

        module.Connection().dbConnection.Execute(QStringLiteral("DROP TRIGGER refuse"));
        module.Transactions().SetTransactionsCategory(tids, food);
        QCOMPARE(inFood(), 3);
        QCOMPARE(StoredRow(fixture, untouched).at(3), QVariant(0));
        QVERIFY(module.Connection().Modified());
    }

    void withoutDatabase()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Connection().CloseDatabase();
        TTransaction record;
        record.date = QDate(2026, 1, 1);
        // After CloseDatabase each write and read reports failure instead of throwing, and loading
        // leaves the month table empty.
        QVERIFY(!module.Transactions().AddTransaction(record));
        QVERIFY(!module.Transactions().UpdateTransaction(record, &module.Transactions().tmTransactions));
        // OpenTransactionList returns a null pointer without a database.
        QVERIFY(!module.Transactions().OpenTransactionList(-1, record.date, record.date));
        module.Transactions().LoadMonthTransactions(0);
        QVERIFY(module.Transactions().tmTransactions.IsEmpty());
        QVERIFY(!module.Transactions().ReadTransaction(record));
    }
};

// Runs the suite on a QCoreApplication; the .moc include is needed because the Q_OBJECT class sits
// in this .cpp file.
QTEST_GUILESS_MAIN(TestTransactionStore)
#include "tst_transactionstore.moc"
