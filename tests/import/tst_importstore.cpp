/*
 * Tests how the import store reviews statement lines against what a fresh budget already holds,
 * and how it writes them. Each test builds its own TBudgetFixture, gets lines from an OFX file
 * through TStatementLines or makes one with Line, and may first seed the budget with Remember or
 * with transaction rows. ReviewLines then gives each line a verdict, a checked flag and a tip, and
 * it also sets the line's importstate. WriteLines stores lines and reports how many were written
 * and which one failed. The helpers in the anonymous namespace count rows, flatten verdicts into a
 * list and seed the imported table.
 */
#include "BudgetColumns.h"
#include "DisplayFormat.h"
#include "StatementLines.h"
#include "StoredValues.h"
#include "TBudgetFixture.h"
#include "TOfxReader.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTest>

using TVerdicts = QList<int>;

namespace {

// Runs a query with no parameters and converts its one value to int. Tests use it for row counts
// and for the longest stored reference.
int Count(Tdm& module, const QString& sql)
{
    return module.Connection().QueryValue(sql, {}).toInt();
}

// Flattens the reviews into their verdicts, in line order, so a whole statement can be checked
// with one QCOMPARE against a TVerdicts list.
TVerdicts Verdicts(const std::vector<TLineReview>& reviews)
{
    TVerdicts verdicts;
    for (const TLineReview& review : reviews)
        verdicts.append(review.verdict);
    return verdicts;
}

/// Remembers a line written earlier, as an import of this program does.
void Remember(Tdm& module, const QString& account, const QString& reference, double amount)
{
    // The tid of 0 ties the row to no transaction. The amount goes through
    // StoredValues::MoneyToStored before it is bound, so the remembered -12.5 is held in the
    // column's stored money form.
    module.Connection().dbConnection.Execute(
        QStringLiteral("INSERT INTO imported (account, reference, amount, tid) VALUES (:account, :reference, "
                       ":amount, 0)"),
        {{QStringLiteral("account"), account},
         {QStringLiteral("reference"), reference},
         {QStringLiteral("amount"), StoredValues::MoneyToStored(amount)}});
}

// The sign of amount picks the column. For example, -12.5 gives inflow 0 and outflow 12.5, and
// 12.5 gives inflow 12.5 and outflow 0. The default reference and account are the ones the
// Remember calls in these tests use. The caller owns the line and passes line.get() to the store.
std::unique_ptr<TTransaction> Line(const QDate& date, double amount, const QString& notes,
                                   const QString& reference = QStringLiteral("X-1"),
                                   const QString& account = QStringLiteral("1234-5"))
{
    auto line = std::make_unique<TTransaction>();
    line->date = date;
    line->inflow = amount > 0 ? amount : 0;
    line->outflow = amount > 0 ? 0 : -amount;
    line->notes = notes;
    line->reference = reference;
    line->account = account;
    line->statementkind = StatementKind::BankAccount;
    return line;
}

} // namespace

/// Which statement lines the budget already holds, and writing the rest.
class TestImportStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths out of the real user folders.
        QStandardPaths::setTestModeEnabled(true);
        // A fixed English (US) locale keeps the dates and amounts in tips and errors equal to the
        // strings the tests compare.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void sameStatementTwiceIsRecognised()
    {
        TBudgetFixture fixture;
        TImportStore& imports = fixture.module->Imports();
        TStatementLines first(QStringLiteral("ofx/checking.ofx"));
        QCOMPARE(first.size(), std::size_t(3));
        // On an empty budget every line of the statement is New.
        const std::vector<TLineReview> fresh = imports.ReviewLines(first.All());
        QCOMPARE(Verdicts(fresh), TVerdicts(3, TLineReview::New));
        QCOMPARE(imports.WriteLines(first.All()).written, 3);

        TStatementLines again(QStringLiteral("ofx/checking.ofx"));
        // The same file is read into new line objects, so only what the first WriteLines stored
        // can make these lines known.
        const std::vector<TLineReview> reviews = imports.ReviewLines(again.All());
        QCOMPARE(Verdicts(reviews), TVerdicts(3, TLineReview::AlreadyImported));
        for (std::size_t i = 0; i < again.size(); ++i) {
            QVERIFY(!reviews[i].checked);
            QCOMPARE(reviews[i].tip, QStringLiteral("This transaction was already imported"));
            // ReviewLines also marks each line object, and not only the review it returns.
            QCOMPARE(again[i].importstate, int(ImportState::AlreadyImported));
        }
        // Still three rows: reviewing the second copy wrote nothing.
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT count(*) FROM transactions")), 3);
    }

    void deletedTransactionsStayRecognised()
    {
        TBudgetFixture fixture;
        TStatementLines first(QStringLiteral("import/march_a.ofx"));
        QCOMPARE(fixture.module->Imports().WriteLines(first.All()).written, 3);
        // Only the transactions are removed, and the imported rows stay. The lines must still be
        // recognised, so recognition does not rest on the transactions alone.
        fixture.module->Connection().dbConnection.Execute(QStringLiteral("DELETE FROM transactions"));

        TStatementLines again(QStringLiteral("import/march_a.ofx"));
        QCOMPARE(Verdicts(fixture.module->Imports().ReviewLines(again.All())),
                 TVerdicts(3, TLineReview::AlreadyImported));
    }

    void bankIdAgainstEarlierLines_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("tip");
        // Remembered: account 1234-5, bank id X-1, -12.50.
        QTest::newRow("all three match") << "1234-5" << -12.5 << int(TLineReview::AlreadyImported) << false
                                         << "This transaction was already imported";
        // The account and the id match but -1.25 differs from -12.5. Such a line is flagged yet
        // left checked, so it is imported unless the user unticks it.
        QTest::newRow("a fee under the same id") << "1234-5" << -1.25 << int(TLineReview::SameIdOtherAmount) << true
                                                 << "Same bank id as an earlier line, other amount";
        // Same id and amount in another account: the verdict is the same, but the tip names the
        // account as the difference.
        QTest::newRow("the id in another account") << "9999-0" << -12.5 << int(TLineReview::SameIdOtherAmount) << true
                                                   << "Same bank id as an earlier line, other account";
        // +12.5 differs from the remembered -12.5 only in sign, and it still counts as another
        // amount.
        QTest::newRow("a reward credit") << "1234-5" << 12.5 << int(TLineReview::SameIdOtherAmount) << true
                                         << "Same bank id as an earlier line, other amount";
    }
    void bankIdAgainstEarlierLines()
    {
        QFETCH(QString, account);
        QFETCH(double, amount);
        QFETCH(int, verdict);
        QFETCH(bool, checked);
        QFETCH(QString, tip);
        TBudgetFixture fixture;
        Remember(*fixture.module, QStringLiteral("1234-5"), QStringLiteral("X-1"), -12.5);
        // Notes unlike any stored transaction: only the bank id decides.
        const auto line = Line(QDate(2026, 3, 2), amount, QStringLiteral("bakery"), QStringLiteral("X-1"), account);
        const std::vector<TLineReview> reviews = fixture.module->Imports().ReviewLines({line.get()});
        QCOMPARE(int(reviews.at(0).verdict), verdict);
        QCOMPARE(reviews.at(0).checked, checked);
        QCOMPARE(reviews.at(0).tip, tip);
        // Only a full match marks the line AlreadyImported. A SameIdOtherAmount line stays New.
        QCOMPARE(line->importstate,
                 int(verdict == TLineReview::AlreadyImported ? ImportState::AlreadyImported : ImportState::New));
    }

    // These rows have no imported entry, so only the reference on a stored transaction can match
    // the line.
    void olderFilesAreCheckedByReference_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("verdict");
        QTest::newRow("same reference") << "0000486"
                                        << "0000486" << int(TLineReview::AlreadyImported);
        // The padded reference must still match, so blanks around the id are ignored when
        // comparing.
        QTest::newRow("blanks around the id") << "0000486"
                                              << " 0000486 " << int(TLineReview::AlreadyImported);
        // An id holding an apostrophe has to match like any other.
        QTest::newRow("an apostrophe in the id") << "O'HARE-17"
                                                 << "O'HARE-17" << int(TLineReview::AlreadyImported);
        QTest::newRow("another reference") << "0000486"
                                           << "0000487" << int(TLineReview::New);
    }
    void olderFilesAreCheckedByReference()
    {
        QFETCH(QString, stored);
        QFETCH(QString, reference);
        QFETCH(int, verdict);
        TBudgetFixture fixture;
        // The stored row is dated 2020-01-05 with amount 99, far from the line's date and amount,
        // so the duplicate check cannot match and only the reference decides.
        const int tid = fixture.AddTransactionRow(QDate(2020, 1, 5), TransactionType::Expense, 99, 0, {});
        fixture.module->Connection().dbConnection.Execute(
            QStringLiteral("UPDATE transactions SET reference=:reference WHERE tid=:tid"),
            {{QStringLiteral("reference"), stored}, {QStringLiteral("tid"), tid}});
        const auto line = Line(QDate(2026, 3, 2), -12.5, QStringLiteral("bakery"), reference);
        QCOMPARE(int(fixture.module->Imports().ReviewLines({line.get()}).at(0).verdict), verdict);
    }

    void possibleDuplicates_data()
    {
        // Days from the line's date to the stored row's date. Negative values put the stored row
        // before the line.
        QTest::addColumn<int>("daysLater");
        QTest::addColumn<double>("storedAmount");
        QTest::addColumn<QString>("storedNotes");
        QTest::addColumn<bool>("flagged");
        // The line: 2026-03-05, -40.00, "CITY POWER".
        QTest::newRow("same day, same notes") << 0 << 40.0 << "CITY POWER" << true;
        // The rows mark out the window: three days either way is flagged and four is not. The
        // amount must match to the cent, since 40.01 is not flagged. Notes count if they are alike
        // or empty, but "Gas station" is not flagged.
        QTest::newRow("three days later, shorter notes") << 3 << 40.0 << "City Power Co." << true;
        QTest::newRow("three days before") << -3 << 40.0 << "CITY POWER" << true;
        QTest::newRow("four days later") << 4 << 40.0 << "CITY POWER" << false;
        QTest::newRow("another amount") << 0 << 40.01 << "CITY POWER" << false;
        QTest::newRow("other notes") << 0 << 40.0 << "Gas station" << false;
        QTest::newRow("entered without notes") << 1 << 40.0 << "" << true;
    }
    void possibleDuplicates()
    {
        QFETCH(int, daysLater);
        QFETCH(double, storedAmount);
        QFETCH(QString, storedNotes);
        QFETCH(bool, flagged);
        TBudgetFixture fixture;
        const QDate date(2026, 3, 5);
        const int tid =
            fixture.AddTransactionRow(date.addDays(daysLater), TransactionType::Expense, storedAmount, 0, storedNotes);
        // The reference NEW-1 is one the budget does not hold, so only the date, amount and notes
        // can flag the line.
        const auto line = Line(date, -40, QStringLiteral("CITY POWER"), QStringLiteral("NEW-1"));
        const TLineReview review = fixture.module->Imports().ReviewLines({line.get()}).at(0);
        QCOMPARE(review.verdict == TLineReview::PossibleDuplicate, flagged);
        // A flagged line starts unchecked, and every other line here starts checked.
        QCOMPARE(review.checked, !flagged);
        // Even a flagged line keeps importstate New, unlike one already imported.
        QCOMPARE(line->importstate, int(ImportState::New));
        if (flagged) {
            // The review names the stored transaction it resembles.
            QCOMPARE(review.duplicateTid, tid);
            // The tip quotes the stored notes and gives the stored row's date in the display
            // format. When the notes are empty this looks for a pair of empty quotes.
            QVERIFY2(review.tip.contains(QStringLiteral("\"%1\"").arg(storedNotes)), qPrintable(review.tip));
            QVERIFY2(review.tip.contains(DisplayFormat::ShortDate(date.addDays(daysLater))), qPrintable(review.tip));
        }
    }

    void overlappingStatementsDoNotDouble()
    {
        TBudgetFixture fixture;
        TStatementLines first(QStringLiteral("import/march_a.ofx"));
        // A review before writing, as the import does. Its result is not needed here.
        fixture.module->Imports().ReviewLines(first.All());
        QCOMPARE(fixture.module->Imports().WriteLines(first.All()).written, 3);

        TStatementLines second(QStringLiteral("import/march_b.ofx"));
        const std::vector<TLineReview> reviews = fixture.module->Imports().ReviewLines(second.All());
        // The overlapping statement's first two lines resemble stored rows and are flagged, not
        // recognised as imported. The third is new.
        QCOMPARE(Verdicts(reviews),
                 TVerdicts({TLineReview::PossibleDuplicate, TLineReview::PossibleDuplicate, TLineReview::New}));
        // Flagged lines start unchecked, and the new one starts checked.
        QCOMPARE(reviews[0].checked, false);
        QCOMPARE(reviews[1].checked, false);
        QCOMPARE(reviews[2].checked, true);
    }

    void cardPaymentsStartUnchecked()
    {
        TBudgetFixture fixture;
        TStatementLines card(QStringLiteral("import/card.ofx"));
        const std::vector<TLineReview> reviews = fixture.module->Imports().ReviewLines(card.All());
        // A card payment line is flagged and starts unchecked. Its importstate stays New.
        QCOMPARE(Verdicts(reviews), TVerdicts({TLineReview::CardPayment, TLineReview::New}));
        QCOMPARE(reviews[0].checked, false);
        QCOMPARE(card[0].importstate, int(ImportState::New));
        QCOMPARE(reviews[1].checked, true);
    }

    void linesAreWrittenWithTheirKind_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("categoryType");
        QTest::addColumn<int>("typeId");
        // Category type 0 means no category, because catid is then 0. The row names call type 2
        // income and type 1 expense. Only an inflow into an expense category becomes a Refund, and
        // otherwise the sign alone picks Expense or Income.
        QTest::newRow("an outflow") << -12.5 << 0 << int(TransactionType::Expense);
        QTest::newRow("an outflow in an income category") << -12.5 << 2 << int(TransactionType::Expense);
        QTest::newRow("an inflow") << 2000.0 << 0 << int(TransactionType::Income);
        QTest::newRow("an inflow in an income category") << 2000.0 << 2 << int(TransactionType::Income);
        QTest::newRow("an inflow in an expense category") << 15.0 << 1 << int(TransactionType::Refund);
    }
    void linesAreWrittenWithTheirKind()
    {
        QFETCH(double, amount);
        QFETCH(int, categoryType);
        QFETCH(int, typeId);
        TBudgetFixture fixture;
        const int catid = categoryType > 0 ? fixture.AddCategoryRow(QStringLiteral("Cat"), categoryType) : 0;
        // Categories are reloaded after the row is added and before the write.
        fixture.module->Categories().LoadCategories();
        auto line = Line(QDate(2026, 3, 2), amount, QStringLiteral("line"));
        line->catid = catid;
        QCOMPARE(fixture.module->Imports().WriteLines({line.get()}).written, 1);

        TQuery stored(&fixture.module->Connection().dbConnection,
                      QStringLiteral("SELECT typeid, inflow, outflow, catid, reference FROM transactions"));
        stored.Open();
        QCOMPARE(stored.RecordCount(), 1);
        QCOMPARE(stored.AsInteger(QStringLiteral("typeid")), typeId);
        QCOMPARE(stored.AsFloat(QStringLiteral("inflow")), amount > 0 ? amount : 0.0);
        QCOMPARE(stored.AsFloat(QStringLiteral("outflow")), amount > 0 ? 0.0 : -amount);
        QCOMPARE(stored.AsInteger(QStringLiteral("catid")), catid);
        // The default reference from Line is stored on the transaction as well.
        QCOMPARE(stored.AsString(QStringLiteral("reference")), QStringLiteral("X-1"));
        // WriteLines also sets typeId on the line object itself.
        QCOMPARE(line->typeId, typeId);
    }

    void aLineThatFailsKeepsTheOnesBefore()
    {
        TBudgetFixture fixture;
        TImportStore& imports = fixture.module->Imports();
        TStatementLines lines(QStringLiteral("import/bad_amount.ofx"));
        QCOMPARE(lines.size(), std::size_t(3));
        // An amount no budget can hold reads as none, for the user to give.
        QCOMPARE(Verdicts(imports.ReviewLines(lines.All())),
                 TVerdicts({TLineReview::New, TLineReview::UnreadAmount, TLineReview::New}));

        // Writing stops at the failing line. written counts the lines stored before it, and failed
        // is that line's index in the list, here 1.
        TImportWriteResult result = imports.WriteLines(lines.All());
        QCOMPARE(result.written, 1);
        QCOMPARE(result.failed, 1);
        // The error names the failing line's date, its amount as read in curly quotes and its
        // notes, and it says the earlier line was kept.
        for (const QString& part :
             {DisplayFormat::ShortDate(QDate(2026, 3, 3)), QStringLiteral("\u201C-5000000000.00\u201D"),
              QStringLiteral("\"MISTYPED AMOUNT\""), QStringLiteral("The line before it was written")})
            QVERIFY2(result.error.contains(part), qPrintable(result.error));
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT count(*) FROM transactions")), 1);
        // One transaction and one imported row: each written line is stored in both tables.
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT count(*) FROM imported")), 1);
        // The written line is now marked AlreadyImported, and the failed line stays New.
        QCOMPARE(lines[0].importstate, int(ImportState::AlreadyImported));
        QCOMPARE(lines[1].importstate, int(ImportState::New));
        QVERIFY(fixture.module->Connection().Modified());

        // Mended, the rest goes in; the line written before is not written again.
        lines[1].outflow = 50;
        lines[1].amountunread = false;
        result = imports.WriteLines({&lines[1], &lines[2]});
        QCOMPARE(result.written, 2);
        // -1 in failed means no line failed.
        QCOMPARE(result.failed, -1);
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT count(*) FROM transactions")), 3);
        TStatementLines again(QStringLiteral("import/bad_amount.ofx"));
        const std::vector<TLineReview> reviews = imports.ReviewLines(again.All());
        // A fresh read recognises both ends of the statement.
        QCOMPARE(int(reviews[0].verdict), int(TLineReview::AlreadyImported));
        QCOMPARE(int(reviews[2].verdict), int(TLineReview::AlreadyImported));
    }

    void unreadAmountsAreNeverWrittenAsZero()
    {
        TBudgetFixture fixture;
        TImportStore& imports = fixture.module->Imports();
        TStatementLines lines(QStringLiteral("import/unread_amounts.ofx"));
        // The first line reads well, and the other five each lack a usable amount in some way.
        QCOMPARE(lines.size(), std::size_t(6));
        const std::vector<TLineReview> reviews = imports.ReviewLines(lines.All());
        QCOMPARE(Verdicts(reviews),
                 TVerdicts({TLineReview::New, TLineReview::UnreadAmount, TLineReview::UnreadAmount,
                            TLineReview::UnreadAmount, TLineReview::UnreadAmount, TLineReview::UnreadAmount}));
        for (std::size_t i = 1; i < reviews.size(); ++i) {
            QVERIFY(!reviews[i].checked);
            // Every unread line starts unchecked, and none is marked imported.
            QCOMPARE(lines[i].importstate, int(ImportState::New));
        }
        // The tip shows the NUL; a missing amount is named as such.
        QVERIFY2(reviews[1].tip.contains(QStringLiteral("\u201C-1\u2400.50\u201D")), qPrintable(reviews[1].tip));
        // Two lines have no amount at all, and their tips say so instead of quoting a value.
        QVERIFY2(reviews[2].tip.contains(QStringLiteral("no amount")), qPrintable(reviews[2].tip));
        QVERIFY2(reviews[3].tip.contains(QStringLiteral("no amount")), qPrintable(reviews[3].tip));
        QVERIFY2(reviews[4].tip.contains(QStringLiteral("\u201Ctwelve\u201D")), qPrintable(reviews[4].tip));

        // Checked by hand all the same, such a line is refused, never written as 0.00.
        TImportWriteResult result = imports.WriteLines({&lines[1]});
        // Nothing is written, and failed is 0 because the refused line is the first and only one
        // in the list.
        QCOMPARE(result.written, 0);
        // The error quotes the unreadable amount as the tip does.
        QCOMPARE(result.failed, 0);
        QVERIFY2(result.error.contains(QStringLiteral("\u201C-1\u2400.50\u201D")), qPrintable(result.error));
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT count(*) FROM transactions")), 0);

        // Given its amount, it goes in; read again, the statement's line is known by account and bank id.
        lines[1].outflow = 1.5;
        lines[1].amountunread = false;
        QCOMPARE(imports.WriteLines({&lines[1]}).written, 1);
        TStatementLines again(QStringLiteral("import/unread_amounts.ofx"));
        const std::vector<TLineReview> second = imports.ReviewLines(again.All());
        QCOMPARE(int(second[1].verdict), int(TLineReview::AlreadyImported));
        QCOMPARE(int(second[2].verdict), int(TLineReview::UnreadAmount));
    }

    void longBankIdsAreRecognisedAgain()
    {
        TBudgetFixture fixture;
        TImportStore& imports = fixture.module->Imports();
        TStatementLines lines(QStringLiteral("import/long_ids.ofx"));
        const std::vector<TLineReview> reviews = imports.ReviewLines(lines.All());
        QCOMPARE(Verdicts(reviews), TVerdicts(3, TLineReview::New));
        // Both long ids get a tip saying they are stored shortened, and the short third id gets no
        // tip at all.
        QVERIFY2(reviews[0].tip.contains(QStringLiteral("kept shortened")), qPrintable(reviews[0].tip));
        QVERIFY(reviews[1].tip.contains(QStringLiteral("kept shortened")));
        QVERIFY(reviews[2].tip.isEmpty());
        QVERIFY(reviews[0].checked);
        QCOMPARE(imports.WriteLines(lines.All()).written, 3);
        // The longest reference in both tables is exactly MaxBankIdLength, so the long ids are cut
        // to that length and no further.
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT max(length(reference)) FROM imported")),
                 int(MaxBankIdLength));
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT max(length(reference)) FROM transactions")),
                 int(MaxBankIdLength));

        TStatementLines again(QStringLiteral("import/long_ids.ofx"));
        // The shortened stored ids still match the whole ids read again from the file.
        QCOMPARE(Verdicts(imports.ReviewLines(again.All())), TVerdicts(3, TLineReview::AlreadyImported));
    }

    void longBankIdsWrittenWholeBeforeAreRecognised()
    {
        TBudgetFixture fixture;
        TImportStore& imports = fixture.module->Imports();
        // Sixteen characters repeated 20 times gives 320, and the added letter makes each id 321
        // characters.
        const QString prefix = QStringLiteral("2026031000000000").repeated(20);
        // An older version kept them whole: one remembered, one only in its transaction.
        Remember(*fixture.module, QStringLiteral("1234-5"), prefix + QLatin1Char('A'), -7);
        auto older = Line(QDate(2026, 3, 11), -8, QStringLiteral("LONG ID, OTHER END"), prefix + QLatin1Char('B'));
        // This line goes straight into the transactions as a row with its whole reference, with no
        // imported row behind it.
        fixture.module->Transactions().InsertTransactionRow(*older);
        TStatementLines lines(QStringLiteral("import/long_ids.ofx"));
        // Both whole stored ids are matched by the long ids in the file, and only the third line
        // is new.
        QCOMPARE(Verdicts(imports.ReviewLines(lines.All())),
                 TVerdicts({TLineReview::AlreadyImported, TLineReview::AlreadyImported, TLineReview::New}));
    }

    void longNotesAreKeptWhole()
    {
        TBudgetFixture fixture;
        // Longer than the 51 characters of the notes column, with letters of two and three bytes.
        const QString notes = QStringLiteral("CAFÉ MÜNCHEN — ") + QString(60, QChar(0x20AC));
        auto line = Line(QDate(2026, 3, 2), -4.2, notes);
        QCOMPARE(fixture.module->Imports().WriteLines({line.get()}).written, 1);
        // The notes come back unchanged and are not cut to the column width.
        QCOMPARE(
            fixture.module->Connection().QueryValue(QStringLiteral("SELECT notes FROM transactions"), {}).toString(),
            notes);
    }
};

QTEST_GUILESS_MAIN(TestImportStore)
#include "tst_importstore.moc"
