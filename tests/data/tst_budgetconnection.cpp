/*
 * Tests for the budget module's connection: opening and reopening a file, the password prompt
 * loop, files that cannot be opened, the modified and changed-elsewhere flags, bringing an older
 * file up to the current tables, side files left by an interrupted replace, period bounds, the
 * query helpers, and create and compact. Each test builds its own TBudgetFixture and reaches the
 * module through Connection(), Categories(), Schedules() and Period(). The fixture's dialogs
 * object is scripted before the call that shows a dialog. Passwords and yes/no answers are queued,
 * and expected messages are declared with expectMessage. Afterwards the test reads back the
 * prompts, questions, messages and errors the dialogs recorded.
 */
#include "TBudgetFixture.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

class TestBudgetConnection : public QObject
{
    Q_OBJECT

private:
    // A fixture whose budget file is protected by `password`; the module is closed.
    static void Protect(TBudgetFixture& fixture, const QByteArray& password)
    {
        fixture.module->Connection().CloseDatabase();
        TDbConnection::ChangePassword(fixture.fileName, {}, password);
    }

    // Counts the files, hidden ones included, in the Trash/files folder under the generic data
    // location, or 0 when that folder does not exist yet; with test mode on this is a test
    // location.
    static int TrashedCount()
    {
        const QDir trash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/Trash/files"));
        return trash.exists() ? int(trash.entryList(QDir::Files | QDir::Hidden).size()) : 0;
    }

private Q_SLOTS:
    // Test mode points the standard locations, and with them the trash counted above, at test
    // folders instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void newFileIsBroughtToTheSchema()
    {
        TBudgetFixture fixture;
        QVERIFY(fixture.module->Connection().IsConnected());
        // A new file gets exactly these five tables, in the order TableNames reports them.
        QCOMPARE(fixture.module->Connection().dbConnection.TableNames(),
                 QStringList({"categories", "schedule", "transactions", "catimle", "imported"}));
        QCOMPARE(fixture.module->Schedules().ScheduleKindNames.size(), 12);
        QCOMPARE(fixture.module->Schedules().ScheduleKindNames.first(), QStringLiteral("Random"));
        // On a new file the expense list holds only its two fixed entries, "(no category)" and
        // "Add new...".
        QCOMPARE(fixture.module->Categories().ExpenseCategories.Count(), 2);
    }

    // Each row scripts one run of ConnectDatabase on a file keyed with "pw": the answers given at
    // successive prompts, how many prompts appear, and whether it ends connected.
    void passwordPromptLoop_data()
    {
        QTest::addColumn<QStringList>("answers"); // a null entry cancels
        QTest::addColumn<int>("prompts");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("remembered"); // the password tried first
        QTest::addColumn<QString>("told");       // per prompt: "x" tells that the password tried did not open it
        QTest::newRow("right at once") << QStringList{"pw"} << 1 << true << ""
                                       << "-";
        // An empty answer is a wrong password, not a cancel: only the null QString cancels. With
        // nothing remembered, the first prompt is not marked as rejected, and each later prompt
        // follows a failed try, giving "-xx".
        QTest::newRow("once per wrong entry") << QStringList{"wrong", "", "pw"} << 3 << true << ""
                                              << "-xx";
        QTest::newRow("cancel") << QStringList{QString()} << 1 << false << ""
                                << "-";
        QTest::newRow("wrong, then cancel") << QStringList{"nope", QString()} << 2 << false << ""
                                            << "-x";
        // A remembered password is tried before any prompt, so when it is wrong the very first
        // prompt already says so.
        QTest::newRow("the remembered one is wrong") << QStringList{"pw"} << 1 << true << "old"
                                                     << "x";
    }

    void passwordPromptLoop()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, prompts);
        QFETCH(bool, connected);
        QFETCH(QString, remembered);
        QFETCH(QString, told);
        TBudgetFixture fixture;
        // The file is keyed with "pw"; the remembered password is then set to the row's value,
        // where an empty one means nothing is remembered.
        Protect(fixture, "pw");
        fixture.module->Connection().SetDatabasePassword(remembered);
        // All answers are queued before connecting, because the loop reads them from the queue one
        // prompt at a time.
        for (const QString& answer : answers)
            fixture.dialogs.passwords.enqueue(answer);
        // Giving up at the prompt is answered with the reason, not with silence.
        if (!connected)
            fixture.dialogs.expectMessage(QStringLiteral("none was given"));

        fixture.module->Connection().ConnectDatabase();
        QCOMPARE(fixture.dialogs.passwordPrompts, prompts);
        // Each prompt names the file, and says when the password tried did not open it.
        QString toldAtPrompts;
        // Builds one character per recorded request, 'x' for a rejected try and '-' otherwise, to
        // compare with the row's told string.
        for (const TPasswordRequest& request : fixture.dialogs.passwordRequests) {
            QCOMPARE(request.FileName, fixture.fileName);
            toldAtPrompts += request.Rejected ? QLatin1Char('x') : QLatin1Char('-');
        }
        QCOMPARE(toldAtPrompts, told);
        QCOMPARE(fixture.module->Connection().IsConnected(), connected);
        QCOMPARE(fixture.dialogs.messages.size(), connected ? 0 : 1);
        QVERIFY(fixture.dialogs.errors.isEmpty());
        // After a cancel, the remembered password is the last one typed before it. In "wrong, then
        // cancel" prompts is 2, so value(0) gives "nope". In "cancel" prompts is 1, so value(-1)
        // gives an empty QString.
        QCOMPARE(fixture.module->Connection().DatabasePassword(),
                 connected ? QStringLiteral("pw") : answers.value(prompts - 2));
    }

    // A cancelled connect leaves the module disconnected without losing the file.
    // OpenBudgetDatabase prompts once more, raising the count to 2, and a later ConnectDatabase
    // reuses the remembered password without a third prompt.
    void reopeningAfterCancelPromptsAgain()
    {
        TBudgetFixture fixture;
        Protect(fixture, "pw");
        fixture.dialogs.passwords.enqueue(QString()); // Cancel
        fixture.dialogs.expectMessage(QStringLiteral("none was given"));
        fixture.module->Connection().ConnectDatabase();
        QVERIFY(!fixture.module->Connection().IsConnected());
        fixture.dialogs.passwords.enqueue(QStringLiteral("pw"));
        fixture.module->Connection().OpenBudgetDatabase();
        QVERIFY(fixture.module->Connection().IsConnected());
        QCOMPARE(fixture.dialogs.passwordPrompts, 2);
        // The remembered password opens it again without asking.
        fixture.module->Connection().ConnectDatabase();
        QVERIFY(fixture.module->Connection().IsConnected());
        QCOMPARE(fixture.dialogs.passwordPrompts, 2);
    }

    // Neither a damaged file nor a missing one leads to a password prompt. Each failure shows one
    // message and records an error, and neither changes anything on disk.
    void failuresOtherThanThePassword()
    {
        TBudgetFixture fixture;
        fixture.module->Connection().CloseDatabase();

        // A damaged file: the engine's message, no prompt, the file untouched.
        QFile file(fixture.fileName);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Overwrites 4000 bytes from offset 100 with 0xAB so the engine cannot read the file.
        file.seek(100);
        file.write(QByteArray(4000, '\xAB'));
        file.close();
        // The bytes after damaging are kept so the test can show that the failed open wrote
        // nothing to the file.
        const QByteArray before = ReadAll(fixture.fileName);
        fixture.dialogs.expectMessage(QStringLiteral("damaged"));
        fixture.module->Connection().ConnectDatabase();
        QVERIFY(!fixture.module->Connection().IsConnected());
        QCOMPARE(fixture.dialogs.passwordPrompts, 0);
        QCOMPARE(fixture.dialogs.messages.size(), 1);
        QVERIFY(fixture.dialogs.messages.first().contains(QStringLiteral("damaged")));
        QCOMPARE(ReadAll(fixture.fileName), before);

        // A missing file: said so, naming it; no database.
        TBudgetFile missing{fixture.dir.filePath(QStringLiteral("gone.qpdt")), QStringLiteral("Gone")};
        // Points the connection at a file that was never created in the fixture's folder.
        fixture.module->Connection().SetCurrentFile(&missing);
        fixture.dialogs.expectMessage(QStringLiteral("does not exist"));
        fixture.module->Connection().OpenBudgetDatabase();
        QVERIFY(!fixture.module->Connection().IsConnected());
        QCOMPARE(fixture.dialogs.messages.size(), 2);
        QVERIFY(fixture.dialogs.messages.last().contains(missing.FileName));
        // Each of the two failures also lands in the errors list.
        QCOMPARE(fixture.dialogs.errors.size(), 2);
        // With no database the category lists fall back to their fixed entries.
        QCOMPARE(fixture.module->Categories().ExpenseCategories.Count(), 2); // "(no category)" and "Add new..." only
    }

    // Modified turns on only for a write that changed rows. A read, or a DELETE that removed
    // nothing, leaves it off, and reconnecting clears it again.
    void modifiedFollowsRealChanges()
    {
        TBudgetFixture fixture;
        QVERIFY(!fixture.module->Connection().Modified());
        fixture.module->Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), QString());
        fixture.module->Connection().dbConnection.Execute(QStringLiteral("DELETE FROM transactions"));
        QVERIFY(!fixture.module->Connection().Modified()); // nothing was deleted
        fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        QVERIFY(fixture.module->Connection().Modified());
        fixture.module->Connection().ConnectDatabase();
        QVERIFY(!fixture.module->Connection().Modified());
    }

    // Only another connection's stored change counts as a change elsewhere:
    // the program's own writes do not, nor a look that found nothing new.
    void changedElsewhereTellsOnlyOtherWriters()
    {
        TBudgetFixture fixture;
        TBudgetConnection& connection = fixture.module->Connection();
        QVERIFY(!connection.ChangedElsewhere());
        fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        QVERIFY(!connection.ChangedElsewhere());
        {
            // A second connection opened without a password inserts a row; the block ends so that
            // connection is destroyed before the check.
            TDbConnection other;
            other.Open(fixture.fileName, {});
            other.Execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Rent', 1)"));
        }
        // The first check after another writer's change reports it. The next check finds nothing
        // new, and a closed connection never reports a change.
        QVERIFY(connection.ChangedElsewhere());
        QVERIFY(!connection.ChangedElsewhere());
        connection.CloseDatabase();
        QVERIFY(!connection.ChangedElsewhere());
    }

    // Dropping the reference index and the catimle table makes the file look like an older one.
    void openingAnOlderFileLeavesItUnmodified()
    {
        TBudgetFixture fixture;
        fixture.module->Connection().CloseDatabase();
        {
            TDbConnection older;
            older.Open(fixture.fileName, {});
            older.Execute(QStringLiteral("DROP INDEX reference"));
            older.Execute(QStringLiteral("DROP TABLE catimle"));
        }
        // Opening recreates the missing table, and the upgrade is not counted as the user's
        // change.
        fixture.module->Connection().OpenBudgetDatabase();
        QVERIFY(fixture.module->Connection().IsConnected());
        QVERIFY(fixture.module->Connection().dbConnection.TableNames().contains(QStringLiteral("catimle")));
        QVERIFY(!fixture.module->Connection().Modified()); // brought up to date, but not changed by the user
    }

    // A file of another program that happens to have a transactions table of a different shape is
    // refused. The error names the file, its bytes are unchanged, and it still holds only its own
    // table.
    void anotherProgramsDatabaseIsNotOpenedNorWritten()
    {
        TBudgetFixture fixture;
        fixture.module->Connection().CloseDatabase();
        QFile::remove(fixture.fileName);
        MakeForeignDatabase(fixture.fileName, QStringLiteral("CREATE TABLE transactions (x INTEGER)"));
        const QByteArray before = ReadAll(fixture.fileName);
        fixture.dialogs.expectMessage(QStringLiteral("is not a budget file"));
        fixture.module->Connection().OpenBudgetDatabase();
        QVERIFY(!fixture.module->Connection().IsConnected());
        QVERIFY(fixture.dialogs.errors.last().contains(fixture.fileName));
        QCOMPARE(ReadAll(fixture.fileName), before);
        TDbConnection other;
        other.Open(fixture.fileName, {});
        QCOMPARE(other.TableNames(), QStringList{QStringLiteral("transactions")});
    }

    // Each row leaves one file beside budget.qpdt as a crash during a replace might, optionally
    // removes the budget itself, and states what opening must do with that side file.
    void sideFilesOfAnInterruptedReplace_data()
    {
        QTest::addColumn<QString>("sideName");   // left beside budget.qpdt by a crash
        QTest::addColumn<bool>("sameFile");      // the side name is a hard link of the budget
        QTest::addColumn<bool>("budgetMissing"); // the crash left no budget.qpdt
        QTest::addColumn<int>("answer");         // to the offer of the copy: -1 none asked, 0 No, 1 Yes
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("trashed"); // the side file went to the trash, not away

        QTest::newRow("incoming copy of a restore") << "budget.~qpdt_" << false << false << -1 << true << false;
        QTest::newRow("incoming copy of a password change")
            << ".budget.qpdt.Ab12Cd.new" << false << false << -1 << true << false;
        // A hard link under the side name is the budget itself, so it is removed without going to
        // the trash.
        QTest::newRow("second name of the budget") << "budget.~qpdt" << true << false << -1 << true << false;
        // A separate old copy beside an intact budget goes to the trash rather than being deleted.
        QTest::newRow("replaced file not yet trashed") << "budget.~qpdt" << false << false << -1 << true << true;
        // With the budget gone, the moved-aside original is offered back. Yes restores it and
        // opens it; No leaves nothing to open.
        QTest::newRow("budget moved aside, put back")
            << ".budget.qpdt.Ab12Cd.old" << false << true << 1 << true << false;
        QTest::newRow("budget moved aside, declined") << "budget.~qpdt" << false << true << 0 << false << false;
        // An incoming copy alone is never offered as the budget. Nothing opens and the copy is
        // kept.
        QTest::newRow("only an incoming copy") << "budget.~qpdt_" << false << true << -1 << false << false;
    }

    void sideFilesOfAnInterruptedReplace()
    {
        QFETCH(QString, sideName);
        QFETCH(bool, sameFile);
        QFETCH(bool, budgetMissing);
        QFETCH(int, answer);
        QFETCH(bool, connected);
        QFETCH(bool, trashed);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // Adds a row so the budget's own contents can be recognised after opening.
        fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        module.Connection().CloseDatabase();
        const QString side = fixture.dir.filePath(sideName);
        if (sameFile) {
            // POSIX link makes the side name a second directory entry for the same file and
            // returns 0 on success.
            QCOMPARE(::link(qPrintable(fixture.fileName), qPrintable(side)), 0);
        } else {
            QVERIFY(QFile::copy(fixture.fileName, side));
        }
        if (budgetMissing)
            QVERIFY(QFile::remove(fixture.fileName));
        // An answer is queued only for rows where a question is expected; otherwise the dialogs
        // have nothing to answer with.
        if (answer >= 0)
            fixture.dialogs.yesNo.enqueue(answer == 1);
        if (!connected)
            fixture.dialogs.expectMessage(QStringLiteral("does not exist"));
        // Counting before and after makes files left in the trash by earlier rows irrelevant.
        const int trashedBefore = TrashedCount();

        module.Connection().OpenBudgetDatabase();
        QCOMPARE(module.Connection().IsConnected(), connected);
        QCOMPARE(fixture.dialogs.questions.size(), answer >= 0 ? 1 : 0);
        if (answer >= 0)
            QVERIFY(fixture.dialogs.questions.first().contains(side));
        if (connected) {
            // Three entries: the two fixed ones plus Food added above.
            QCOMPARE(module.Categories().ExpenseCategories.Count(), 3); // the budget's own rows
            QVERIFY(!QFile::exists(side));
        } else {
            QVERIFY(QFile::exists(side)); // nothing is thrown away that might be the only copy
        }
        QCOMPARE(TrashedCount() - trashedBefore, trashed ? 1 : 0);
    }

    // Each row gives the requested period and the expected half-open bounds, where end is the day
    // after the last day included.
    void periods_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last"); // null: SetMonth(first)
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("month of 31 December")
            << QDate(2026, 12, 31) << QDate() << QDate(2026, 12, 1) << QDate(2027, 1, 1);
        QTest::newRow("month of 29 February")
            << QDate(2024, 2, 29) << QDate() << QDate(2024, 2, 1) << QDate(2024, 3, 1);
        QTest::newRow("single day") << QDate(2026, 3, 5) << QDate(2026, 3, 5) << QDate(2026, 3, 5) << QDate(2026, 3, 6);
        QTest::newRow("range") << QDate(2026, 3, 5) << QDate(2026, 4, 2) << QDate(2026, 3, 5) << QDate(2026, 4, 3);
    }

    void periods()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        TBudgetFixture fixture;
        if (last.isValid())
            fixture.module->Period().SetPeriod(first, first == last ? QDate() : last);
        else
            fixture.module->Period().SetMonth(first);
        QCOMPARE(fixture.module->Period().PeriodStart(), start);
        QCOMPARE(fixture.module->Period().PeriodEnd(), end);

        // The half-open bounds select exactly the period's days.
        for (const QDate& day : {start.addDays(-1), start, end.addDays(-1), end})
            fixture.AddTransactionRow(day, 1, 1.0, 0);
        TQuery query(&fixture.module->Connection().dbConnection,
                     QStringLiteral("SELECT tdate FROM transactions WHERE tdate >= :from_date AND tdate < :to_date"));
        // The first call binds the bounds and returns true; a second call with the same bounds
        // returns false.
        QVERIFY(fixture.module->Period().SetQueryPeriod(query, fixture.module->Period().PeriodStart(),
                                                        fixture.module->Period().PeriodEnd()));
        QVERIFY(!fixture.module->Period().SetQueryPeriod(query, fixture.module->Period().PeriodStart(),
                                                         fixture.module->Period().PeriodEnd()));
        query.Open();
        QCOMPARE(query.RecordCount(), 2);
        for (query.First(); !query.Eof(); query.Next())
            QVERIFY(query.AsDate(QStringLiteral("tdate")) >= start && query.AsDate(QStringLiteral("tdate")) < end);
    }

    // With the database closed, SetMonth leaves the start date invalid.
    void periodNeedsADatabase()
    {
        TBudgetFixture fixture;
        fixture.module->Connection().CloseDatabase();
        fixture.module->Period().SetMonth(QDate(2026, 5, 17));
        QVERIFY(!fixture.module->Period().PeriodStart().isValid());
    }

    // QueryValue gives the first column of the first row, and a null value when the query finds no
    // row. OpenRowByKey opens the single row whose key column holds the given value.
    void helpers()
    {
        TBudgetFixture fixture;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        QCOMPARE(fixture.module->Connection()
                     .QueryValue(QStringLiteral("SELECT name FROM categories"), QString())
                     .toString(),
                 QStringLiteral("Food"));
        QVERIFY(fixture.module->Connection()
                    .QueryValue(QStringLiteral("SELECT name FROM categories WHERE catid=-5"), QString())
                    .isNull());
        const auto row =
            fixture.module->Connection().OpenRowByKey(QStringLiteral("categories"), QStringLiteral("catid"), food);
        QCOMPARE(row->RecordCount(), 1);
        QCOMPARE(row->AsString(QStringLiteral("name")), QStringLiteral("Food"));
    }

    // CreateDatabaseFile refuses a path that exists, with a message. The compacted copy of a
    // protected file is protected by the same password: opening it without one throws TDbError.
    void createAndCompactThroughTheModule()
    {
        TBudgetFixture fixture;
        fixture.dialogs.expectMessage(QStringLiteral("already exists"));
        QVERIFY(!fixture.module->Connection().CreateDatabaseFile(fixture.fileName)); // exists already
        QCOMPARE(fixture.dialogs.messages.size(), 1);

        fixture.AddCategoryRow(QStringLiteral("Rent"), 1);
        Protect(fixture, "pw");
        // The module's remembered password is set to the new key that Protect gave the file.
        fixture.module->Connection().SetDatabasePassword(QStringLiteral("pw"));
        const QString copy = fixture.dir.filePath(QStringLiteral("copy.qpdt"));
        QVERIFY(fixture.module->Connection().CompactDatabaseFile(fixture.fileName, copy));
        TDbConnection connection;
        QVERIFY_THROWS_EXCEPTION(TDbError, connection.Open(copy, {}));
        connection.Open(copy, "pw");
        QCOMPARE(connection.Prepare(QStringLiteral("SELECT count(*) FROM categories")).Next(), true);
    }
};

// Runs the tests with a core application and no GUI. The moc include is required because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestBudgetConnection)
#include "tst_budgetconnection.moc"
