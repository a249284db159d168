/*
 * Tests for TLearnedPatterns, which maps text found in statement notes to a category id and keeps
 * each mapping as a row of the open budget file's catimle table. Each test builds a
 * TBudgetFixture, adds category rows and reloads the categories, then teaches patterns with
 * LearnPattern. It then checks what MatchPattern returns (0 when nothing matches), the rows in
 * catimle and the in-memory Patterns() list. Matching ignores letter case and needs the pattern
 * only somewhere inside the notes. Open switches the module to another file, which shows that
 * patterns stay with their file and are read back by a fresh Tdm.
 */
#include "BudgetColumns.h"
#include "TBudgetFixture.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Runs a query that yields one value and reads it as an int; it serves both for row counts and for
// reading a single catid column.
int Count(Tdm& module, const QString& sql)
{
    return module.Connection().QueryValue(sql, {}).toInt();
}

/// Opens the budget file `file` in `module` instead of the one open.
void Open(Tdm& module, const TBudgetFile& file)
{
    // The current database is closed before the file is switched, so the next open reads the new
    // file's tables.
    module.Connection().CloseDatabase();
    module.Connection().SetCurrentFile(&file);
    module.Connection().OpenBudgetDatabase();
    QVERIFY(module.Connection().IsConnected());
}

} // namespace

/// The categories learned from statement lines.
class TestLearnedPatterns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so the user's own settings and data are
    // not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void matching_data()
    {
        // The text before the first '=' is what gets learned, and the text after it names a
        // category.
        QTest::addColumn<QStringList>("learned"); // "notes=category", in the order learned
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("category");
        QTest::newRow("the notes learned") << QStringList{"ACME STORE: POS 123=Groceries"} << "ACME STORE: POS 123"
                                           << "Groceries";
        // Matching ignores letter case, and the notes need only contain the pattern; extra words
        // after it do not matter.
        QTest::newRow("in other letter case, with more")
            << QStringList{"ACME STORE: POS 123=Groceries"} << "acme store: pos 123 london"
            << "Groceries";
        // The learned text is trimmed of spaces and the tab before it is stored, so the shorter
        // pattern is found inside the longer notes.
        QTest::newRow("blanks around the notes learned") << QStringList{"  Acme Store\t=Groceries"} << "ACME STORE #9"
                                                         << "Groceries";
        // Both patterns occur in the notes; the result follows the order of learning, not which
        // pattern is longer.
        QTest::newRow("the first learned wins")
            << QStringList{"STORE=Groceries", "ACME STORE=Hardware"} << "ACME STORE 5"
            << "Groceries";
        QTest::newRow("the first learned wins, other order")
            << QStringList{"ACME STORE=Hardware", "STORE=Groceries"} << "ACME STORE 5"
            << "Hardware";
        // Here the pattern is longer than the notes, so it cannot match; the empty category looks
        // up to 0 below.
        QTest::newRow("no pattern in the notes") << QStringList{"ACME STORE=Groceries"} << "ACME STOR"
                                                 << "";
        // A pattern that is blank after trimming is never learned, so even arbitrary notes match
        // nothing.
        QTest::newRow("empty notes teach nothing") << QStringList{"  =Groceries"} << "ANYTHING"
                                                   << "";
    }
    void matching()
    {
        QFETCH(QStringList, learned);
        QFETCH(QString, notes);
        QFETCH(QString, category);
        TBudgetFixture fixture;
        // Maps each category name to the id AddCategoryRow returned; looking up the empty name
        // gives 0, the value MatchPattern returns for no match.
        QMap<QString, int> catids;
        for (const QString& name : {QStringLiteral("Groceries"), QStringLiteral("Hardware")})
            catids[name] = fixture.AddCategoryRow(name, TransactionType::Expense);
        fixture.module->Categories().LoadCategories();
        TLearnedPatterns& patterns = fixture.module->LearnedPatterns();
        // Each pair is split at its first '=': section(0, 0) is the text before it and section(1)
        // is everything after. For example, "  =Groceries" gives "  " and the Groceries id.
        for (const QString& pair : learned)
            patterns.LearnPattern(pair.section(QLatin1Char('='), 0, 0),
                                  catids.value(pair.section(QLatin1Char('='), 1)));
        QCOMPARE(patterns.MatchPattern(notes), catids.value(category, 0));
    }

    // Learning a pattern that equals an existing one once blanks and letter case are ignored
    // replaces that pattern's category instead of adding a second row.
    void learningAgainChangesTheCategory()
    {
        TBudgetFixture fixture;
        const int groceries = fixture.AddCategoryRow(QStringLiteral("Groceries"), TransactionType::Expense);
        const int hardware = fixture.AddCategoryRow(QStringLiteral("Hardware"), TransactionType::Expense);
        fixture.module->Categories().LoadCategories();
        TLearnedPatterns& patterns = fixture.module->LearnedPatterns();
        patterns.LearnPattern(QStringLiteral("ACME STORE: POS 123"), groceries);
        patterns.LearnPattern(QStringLiteral("acme store: pos 123 "), hardware);

        // One row remains, now holding the later category, and its stored text keeps the trimmed
        // upper-case form.
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT count(*) FROM catimle")), 1);
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT catid FROM catimle")), hardware);
        QCOMPARE(fixture.module->Connection().QueryValue(QStringLiteral("SELECT pattern FROM catimle"), {}).toString(),
                 QStringLiteral("ACME STORE: POS 123"));
        QCOMPARE(patterns.Patterns().Count(), 1);
        QCOMPARE(patterns.MatchPattern(QStringLiteral("ACME STORE: POS 123")), hardware);
    }

    void patternsBelongToTheirFile()
    {
        TBudgetFixture fixture;
        const int groceries = fixture.AddCategoryRow(QStringLiteral("Groceries"), TransactionType::Expense);
        fixture.module->Categories().LoadCategories();
        fixture.module->LearnedPatterns().LearnPattern(QStringLiteral("ACME STORE"), groceries);

        // Another budget, whose category keys mean other categories: nothing learned in the first applies.
        TBudgetFile other{fixture.dir.filePath(QStringLiteral("other.qpdt")), QStringLiteral("Other")};
        // The second budget file must exist before Open can switch the module to it.
        TDbConnection::CreateDatabase(other.FileName);
        Open(*fixture.module, other);
        // The category is added to the file that is open now, that is, the other budget.
        fixture.AddCategoryRow(QStringLiteral("Rent"), TransactionType::Expense);
        fixture.module->Categories().LoadCategories();
        QCOMPARE(fixture.module->LearnedPatterns().Patterns().Count(), 0);
        QCOMPARE(fixture.module->LearnedPatterns().MatchPattern(QStringLiteral("ACME STORE 12")), 0);

        // Back in the first, and after the program restarts, what was learned there applies again.
        Open(*fixture.module, fixture.file);
        QCOMPARE(fixture.module->LearnedPatterns().MatchPattern(QStringLiteral("ACME STORE 12")), groceries);
        // Destroying the module and building a new Tdm on the same ini file simulates a restart;
        // the dialogs are registered again with the new module.
        fixture.module.reset();
        Tdm restarted(fixture.dir.filePath(QStringLiteral("quillpurse.ini")));
        fixture.dialogs.RegisterWith(restarted);
        Open(restarted, fixture.file);
        // Lower-case notes still match after the restart, so the patterns were read back from the
        // budget file, not kept in memory.
        QCOMPARE(restarted.LearnedPatterns().MatchPattern(QStringLiteral("acme store 12")), groceries);
    }

    // A pattern whose category row has vanished from the file must give no category, even when it
    // is learned first.
    void patternsOfDeletedCategoriesGiveNothing()
    {
        TBudgetFixture fixture;
        const int gone = fixture.AddCategoryRow(QStringLiteral("Gone"), TransactionType::Expense);
        const int kept = fixture.AddCategoryRow(QStringLiteral("Kept"), TransactionType::Expense);
        // Written by a program that did not remove the patterns with their category.
        for (const auto& [pattern, catid] : {std::pair{QStringLiteral("SHOP"), gone}, {QStringLiteral("SHOP 1"), kept}})
            fixture.module->Connection().dbConnection.Execute(
                QStringLiteral("INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, :pattern, :catid)"),
                {{QStringLiteral("pattern"), pattern}, {QStringLiteral("catid"), catid}});
        // Removing the category behind the SQL layer leaves its pattern row behind in catimle.
        fixture.module->Connection().dbConnection.Execute(
            QStringLiteral("DELETE FROM categories WHERE catid=%1").arg(gone));
        // Reopening loads the patterns afresh. The notes "SHOP 1" contain both "SHOP" (whose
        // category is gone) and "SHOP 1", and the result is the kept category, so the dangling
        // pattern is passed over.
        Open(*fixture.module, fixture.file);
        QCOMPARE(fixture.module->LearnedPatterns().MatchPattern(QStringLiteral("SHOP 1")), kept);
    }

    void changingAndDeleting()
    {
        TBudgetFixture fixture;
        const int groceries = fixture.AddCategoryRow(QStringLiteral("Groceries"), TransactionType::Expense);
        const int hardware = fixture.AddCategoryRow(QStringLiteral("Hardware"), TransactionType::Expense);
        fixture.module->Categories().LoadCategories();
        TLearnedPatterns& patterns = fixture.module->LearnedPatterns();
        patterns.LearnPattern(QStringLiteral("ACME STORE: POS 123"), groceries);
        patterns.LearnPattern(QStringLiteral("HOME DEPOT"), hardware);
        // Items are kept in the order they were learned, so index 0 is the first pattern and index
        // 1 is the second.
        const int acme = patterns.Patterns().Items(0)->cilid;
        const int depot = patterns.Patterns().Items(1)->cilid;

        // ChangeRefusal gives a non-empty reason when the new text equals another pattern once
        // blanks and letter case are ignored, or when it is blank.
        QVERIFY(!patterns.ChangeRefusal(acme, QStringLiteral(" home depot")).isEmpty());
        QVERIFY(!patterns.ChangeRefusal(acme, QStringLiteral("  ")).isEmpty());
        // ChangePattern itself throws std::invalid_argument for this duplicate text with category
        // 0.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, patterns.ChangePattern(acme, QStringLiteral("Home Depot"), 0));
        patterns.ChangePattern(acme, QStringLiteral("acme store"), hardware);
        QCOMPARE(patterns.MatchPattern(QStringLiteral("ACME STORE 9")), hardware);
        // ChangePattern stores the new text trimmed and in upper case, just as learning does.
        QCOMPARE(fixture.module->Connection()
                     .QueryValue(QStringLiteral("SELECT pattern FROM catimle WHERE cilid=%1").arg(acme), {})
                     .toString(),
                 QStringLiteral("ACME STORE"));

        // DeletePatterns removes the item from the list and its row from catimle, after which its
        // notes match nothing.
        patterns.DeletePatterns({depot});
        QCOMPARE(patterns.Patterns().Count(), 1);
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT count(*) FROM catimle")), 1);
        QCOMPARE(patterns.MatchPattern(QStringLiteral("HOME DEPOT")), 0);

        // Several at once; one the file no longer holds is passed over.
        patterns.LearnPattern(QStringLiteral("KIOSK"), groceries);
        patterns.LearnPattern(QStringLiteral("GARDEN"), hardware);
        // The list now holds the changed pattern, KIOSK and GARDEN, so Items(2) is GARDEN, and
        // depot was deleted earlier. After this call only KIOSK is left.
        patterns.DeletePatterns({acme, patterns.Patterns().Items(2)->cilid, depot});
        QCOMPARE(patterns.Patterns().Count(), 1);
        QCOMPARE(patterns.Patterns().Items(0)->pattern, QStringLiteral("KIOSK"));
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT count(*) FROM catimle")), 1);
    }
};

// The test runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestLearnedPatterns)
#include "tst_learnedpatterns.moc"
