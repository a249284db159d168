/*
 * Tests Tdm's database connection handling through TBudgetFixture: the schema of a new file, the
 * password prompt loop driven by scripted answers, failures that are not about the password, the
 * modified flag, period bounds, the query helpers, and creating and compacting through the module.
 * Each test builds its own fixture, so no state carries over between tests. Protect closes the
 * module before it changes the file's password, so the next ConnectDatabase or OpenBudgetDatabase
 * has to ask through the fixture's dialogs, which hand out queued answers and count prompts and
 * messages.
 */
#include "TBudgetFixture.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

class TestDmConnection : public QObject
{
    Q_OBJECT

private:
    // A fixture whose budget file is protected by `password`; the module is closed.
    static void Protect(TBudgetFixture& fixture, const QByteArray& password)
    {
        // The password is changed on the file itself by a static call, so the module is closed
        // first and must open the protected file afresh on its next connect.
        fixture.module->CloseDatabase();
        TDbConnection::ChangePassword(fixture.fileName, {}, password);
    }

private Q_SLOTS:
    // Test mode sends standard locations to test folders, so the run does not read or write the
    // user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void newFileIsBroughtToTheSchema()
    {
        TBudgetFixture fixture;
        QVERIFY(fixture.module->IsConnected());
        // The list is compared exactly, order included, so a new or reordered table breaks this
        // check.
        QCOMPARE(fixture.module->dbConnection.TableNames(),
                 QStringList({"categories", "schedule", "transactions", "catimle"}));
        QCOMPARE(fixture.module->ScheduleKindNames.size(), 12);
        QCOMPARE(fixture.module->ScheduleKindNames.first(), QStringLiteral("Random"));
        // A fresh file has only the two built-in expense categories; failuresOtherThanThePassword
        // expects the same count after a failed open.
        QCOMPARE(fixture.module->ExpenseCategories.Count(), 2);
    }

    void passwordPromptLoop_data()
    {
        // Each prompt takes the next answer. An empty string is a wrong password, not a cancel;
        // only a null QString cancels.
        QTest::addColumn<QStringList>("answers"); // a null entry cancels
        QTest::addColumn<int>("prompts");
        QTest::addColumn<bool>("connected");
        QTest::newRow("right at once") << QStringList{"pw"} << 1 << true;
        QTest::newRow("once per wrong entry") << QStringList{"wrong", "", "pw"} << 3 << true;
        QTest::newRow("cancel") << QStringList{QString()} << 1 << false;
        QTest::newRow("wrong, then cancel") << QStringList{"nope", QString()} << 2 << false;
    }

    void passwordPromptLoop()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, prompts);
        QFETCH(bool, connected);
        TBudgetFixture fixture;
        Protect(fixture, "pw");
        for (const QString& answer : answers)
            fixture.dialogs.passwords.enqueue(answer);

        fixture.module->ConnectDatabase();
        QCOMPARE(fixture.dialogs.passwordPrompts, prompts);
        QCOMPARE(fixture.module->IsConnected(), connected);
        QVERIFY(fixture.dialogs.messages.isEmpty());
        // After a cancel, the module still holds the last answer tried before it. For "wrong, then
        // cancel", prompts is 2 and answers.value(0) is "nope". For "cancel", value(-1) is out of
        // range and gives an empty QString.
        QCOMPARE(fixture.module->DatabasePassword(), connected ? QStringLiteral("pw") : answers.value(prompts - 2));
    }

    // A cancelled connect leaves no lasting refusal: OpenBudgetDatabase asks again, and the second
    // prompt's answer is kept for later connects.
    void reopeningAfterCancelPromptsAgain()
    {
        TBudgetFixture fixture;
        Protect(fixture, "pw");
        fixture.dialogs.passwords.enqueue(QString()); // Cancel
        fixture.module->ConnectDatabase();
        QVERIFY(!fixture.module->IsConnected());
        fixture.dialogs.passwords.enqueue(QStringLiteral("pw"));
        fixture.module->OpenBudgetDatabase();
        QVERIFY(fixture.module->IsConnected());
        QCOMPARE(fixture.dialogs.passwordPrompts, 2);
        // The remembered password opens it again without asking.
        fixture.module->ConnectDatabase();
        QVERIFY(fixture.module->IsConnected());
        QCOMPARE(fixture.dialogs.passwordPrompts, 2);
    }

    void failuresOtherThanThePassword()
    {
        TBudgetFixture fixture;
        fixture.module->CloseDatabase();

        // A damaged file: the engine's message, no prompt, the file untouched.
        QFile file(fixture.fileName);
        // 4000 bytes from offset 100 are overwritten so the file is still there but cannot be read
        // as a database.
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(100);
        file.write(QByteArray(4000, '\xAB'));
        file.close();
        // The snapshot is taken after the damage, so the comparison below shows that
        // ConnectDatabase itself writes nothing.
        const QByteArray before = [&] {
            QFile f(fixture.fileName);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        fixture.dialogs.expectMessage(QStringLiteral("damaged"));
        fixture.module->ConnectDatabase();
        QVERIFY(!fixture.module->IsConnected());
        QCOMPARE(fixture.dialogs.passwordPrompts, 0);
        QCOMPARE(fixture.dialogs.messages.size(), 1);
        QVERIFY(fixture.dialogs.messages.first().contains(QStringLiteral("damaged")));
        QFile after(fixture.fileName);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);

        // A missing file: nothing shown, no database.
        TBudgetFile missing{fixture.dir.filePath(QStringLiteral("gone.qpdt")), QStringLiteral("Gone")};
        fixture.module->SetCurrentFile(&missing);
        fixture.module->OpenBudgetDatabase();
        QVERIFY(!fixture.module->IsConnected());
        // The count stays at 1 from the damaged file, so the missing file adds no message.
        QCOMPARE(fixture.dialogs.messages.size(), 1);
        QCOMPARE(fixture.module->ExpenseCategories.Count(), 2); // "Unknown" and "Add new..." only
    }

    void modifiedFollowsRealChanges()
    {
        TBudgetFixture fixture;
        // A freshly created file does not count as modified.
        QVERIFY(!fixture.module->Modified());
        // A read, and a DELETE that removes no rows, must both leave the flag clear; only a real
        // row change sets it.
        fixture.module->QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), QString());
        fixture.module->dbConnection.Execute(QStringLiteral("DELETE FROM transactions"));
        QVERIFY(!fixture.module->Modified()); // nothing was deleted
        fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        QVERIFY(fixture.module->Modified());
        // Reconnecting clears the flag.
        fixture.module->ConnectDatabase();
        QVERIFY(!fixture.module->Modified());
    }

    void periods_data()
    {
        QTest::addColumn<QDate>("first");
        // When last is null the row tests SetMonth; otherwise it tests SetPeriod.
        QTest::addColumn<QDate>("last"); // null: SetMonth(first)
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // PeriodEnd is the day after the period, so December runs into the next year: 2026-12-01
        // up to 2027-01-01.
        QTest::newRow("month of 31 December")
            << QDate(2026, 12, 31) << QDate() << QDate(2026, 12, 1) << QDate(2027, 1, 1);
        // In a leap year February ends on the 29th, so the end is 1 March.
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
        // A single day is passed with a null end, and the end still comes out one day later: 5
        // March gives 5 March to 6 March.
        if (last.isValid())
            fixture.module->SetPeriod(first, first == last ? QDate() : last);
        else
            fixture.module->SetMonth(first);
        QCOMPARE(fixture.module->PeriodStart(), start);
        QCOMPARE(fixture.module->PeriodEnd(), end);

        // The half-open bounds select exactly the period's days.
        for (const QDate& day : {start.addDays(-1), start, end.addDays(-1), end})
            fixture.AddTransactionRow(day, 1, 1.0, 0);
        TQuery query(&fixture.module->dbConnection,
                     QStringLiteral("SELECT tdate FROM transactions WHERE tdate >= :from_date AND tdate < :to_date"));
        // The first call with these bounds returns true; the same bounds again return false.
        QVERIFY(fixture.module->SetQueryPeriod(query, fixture.module->PeriodStart(), fixture.module->PeriodEnd()));
        QVERIFY(!fixture.module->SetQueryPeriod(query, fixture.module->PeriodStart(), fixture.module->PeriodEnd()));
        query.Open();
        QCOMPARE(query.RecordCount(), 2);
        for (query.First(); !query.Eof(); query.Next())
            QVERIFY(query.AsDate(QStringLiteral("tdate")) >= start && query.AsDate(QStringLiteral("tdate")) < end);
    }

    void periodNeedsADatabase()
    {
        TBudgetFixture fixture;
        fixture.module->CloseDatabase();
        fixture.module->SetMonth(QDate(2026, 5, 17));
        // With no database open, SetMonth sets no period.
        QVERIFY(!fixture.module->PeriodStart().isValid());
    }

    void helpers()
    {
        TBudgetFixture fixture;
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        // QueryValue gives the first column of the first row, and a null value when no row
        // matches.
        QCOMPARE(fixture.module->QueryValue(QStringLiteral("SELECT name FROM categories"), QString()).toString(),
                 QStringLiteral("Food"));
        QVERIFY(fixture.module->QueryValue(QStringLiteral("SELECT name FROM categories WHERE catid=-5"), QString())
                    .isNull());
        const auto row = fixture.module->OpenRowByKey(QStringLiteral("categories"), QStringLiteral("catid"), food);
        QCOMPARE(row->RecordCount(), 1);
        QCOMPARE(row->AsString(QStringLiteral("name")), QStringLiteral("Food"));
    }

    void createAndCompactThroughTheModule()
    {
        TBudgetFixture fixture;
        fixture.dialogs.expectMessage(QStringLiteral("already exists"));
        // CreateDatabaseFile refuses a path that already exists and says so with one message.
        QVERIFY(!fixture.module->CreateDatabaseFile(fixture.fileName)); // exists already
        QCOMPARE(fixture.dialogs.messages.size(), 1);

        fixture.AddCategoryRow(QStringLiteral("Rent"), 1);
        Protect(fixture, "pw");
        // The module has to be told the new password before it can compact the protected file.
        fixture.module->SetDatabasePassword(QStringLiteral("pw"));
        const QString copy = fixture.dir.filePath(QStringLiteral("copy.qpdt"));
        QVERIFY(fixture.module->CompactDatabaseFile(fixture.fileName, copy));
        TDbConnection connection;
        // The compacted copy keeps the password: opening it without one throws TDbError.
        QVERIFY_THROWS_EXCEPTION(TDbError, connection.Open(copy, {}));
        connection.Open(copy, "pw");
        // Next() returning true means the count query produced a row in the copy.
        QCOMPARE(connection.Prepare(QStringLiteral("SELECT count(*) FROM categories")).Next(), true);
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestDmConnection)
#include "tst_dmconnection.moc"
