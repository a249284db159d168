// Backup copies of the open budget file: their names, the settings, the
// list kept per budget file, the copies made whenever a changed database
// closes, and failures that must not cost the last good copy.

#include "TBudgetFixture.h"
#include "TDbTransaction.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fixed moment every test clock starts from. It appears in the expected names as the stamp
// 20260318_101500; adding 60 seconds gives 101600 and adding 3600 gives 111500.
const QDateTime Start(QDate(2026, 3, 18), QTime(10, 15, 0));

/// The backup copies of budget.qpdt in `folder`, sorted.
QStringList CopiesIn(const QString& folder)
{
    // Only plain names starting "budget_" match, so hidden half copies (".budget_...new") and
    // other files' copies are not counted. Sorting by name also orders the copies by stamp, and
    // "101500.qpdt" comes before "101500_1.qpdt" because '.' sorts before '_'.
    return QDir(folder).entryList({QStringLiteral("budget_*.qpdt")}, QDir::Files, QDir::Name);
}

/// Rows enough for the engine to tell of its progress while it copies them.
void AddManyTransactions(TBudgetFixture& fixture, int count)
{
    // The fixture's own connection, so the rows go into the open budget file that the backups
    // copy.
    TDbConnection& connection = fixture.module->Connection().dbConnection;
    // All the rows are written in one transaction and become visible together at the commit.
    TDbTransaction transaction(connection);
    // The rows spread over 300 days and 50 categories. For example, i = 301 gives the second day
    // of the year and category 2.
    for (int i = 0; i < count; ++i)
        fixture.AddTransactionRow(QDate(2026, 1, 1).addDays(i % 300), TransactionType::Expense, 1 + i % 50, 0,
                                  QStringLiteral("row %1").arg(i));
    transaction.commit();
}

} // namespace

// Each test builds its own TBudgetFixture, with a fresh folder and budget file "Test", and drives
// the backup part of the module through it.
class TestBackups : public QObject
{
    Q_OBJECT

private:
    // The home folder for the whole run, so that nothing a test moves or writes reaches the real
    // user's folders.
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // The trash of this run lives below its own home folder.
        QVERIFY(m_home.isValid());
        // This is set once, before any test function runs, so every fixture and module created
        // later sees this home.
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
    }

    // "histories" is the stored number of older copies to keep, "backups" is how many are made,
    // and "kept" is how many remain on the list afterwards.
    void historyKeepsTheNewestCopies_data()
    {
        QTest::addColumn<int>("histories");
        QTest::addColumn<int>("backups");
        QTest::addColumn<int>("kept");
        // The newest copy plus three older ones: 3 + 1 = 4 of the 5 made.
        QTest::newRow("three older copies kept, five made") << 3 << 5 << 4;
        // With 0 older copies kept, only the newest of the 3 remains.
        QTest::newRow("no older copy kept") << 0 << 3 << 1;
        // Fewer copies were made than could be kept, so both remain.
        QTest::newRow("fewer made than kept") << 3 << 2 << 2;
    }

    // Each round changes the file, backs it up, records the newest name, advances the clock and
    // reopens the file.
    void historyKeepsTheNewestCopies()
    {
        QFETCH(int, histories);
        QFETCH(int, backups);
        QFETCH(int, kept);
        TBudgetFixture f;
        Tdm& module = *f.module;
        module.Storage().WriteInteger(QStringLiteral("Backup\\Histories"), histories);
        QDateTime now = Start;
        // The clock reads the captured local, so moving now later changes the names that later
        // backups give.
        module.Backups().SetClock([&now] { return now; });

        QStringList made;
        for (int i = 0; i < backups; ++i) {
            f.AddCategoryRow(QStringLiteral("Category %1").arg(i), 1);
            // The argument true ends with the database closed, as the next check shows, so the
            // loop must reopen before the next round.
            QVERIFY(module.Backups().BackupDatabase(true));
            QVERIFY(!module.Connection().IsConnected());
            // The last name on the list is the copy just made.
            made.append(module.Backups().HistoryList(QStringLiteral("Test")).constLast());
            now = now.addSecs(60);
            module.Connection().OpenBudgetDatabase();
        }
        QCOMPARE(made.constFirst(), f.dir.filePath(QStringLiteral("budget_backup_20260318_101500.qpdt")));
        const QStringList history = module.Backups().HistoryList(QStringLiteral("Test"));
        // The newest "kept" names survive, in the order they were made. With 5 made and 4 kept,
        // these are made[1] to made[4].
        QCOMPARE(history, made.mid(backups - kept));
        // A copy dropped from the list is also deleted from disk, and every copy still on the list
        // exists.
        for (const QString& name : made)
            QCOMPARE(QFile::exists(name), history.contains(name));
        // The list is kept in the settings file, oldest first, once the
        // action's writes have reached it.
        QVERIFY(module.Storage().Flush());
        // A second module on the same settings file reads back the same list, which proves the
        // list is stored and not only held in memory.
        Tdm reread(f.dir.filePath(QStringLiteral("quillpurse.ini")));
        QCOMPARE(reread.Backups().HistoryList(QStringLiteral("Test")), history);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Three backups within the same clock second must not overwrite each other. The second and
    // third get the endings _1 and _2.
    void copiesOfOneSecondAreNumbered()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        // Five older copies are kept, so none of the three is deleted and all show up in the
        // folder.
        module.Storage().WriteInteger(QStringLiteral("Backup\\Histories"), 5);
        module.Backups().SetClock([] { return Start; });
        for (int i = 0; i < 3; ++i)
            QVERIFY(module.Backups().BackupDatabase(true));
        QCOMPARE(CopiesIn(f.dir.path()),
                 QStringList({"budget_backup_20260318_101500.qpdt", "budget_backup_20260318_101500_1.qpdt",
                              "budget_backup_20260318_101500_2.qpdt"}));
    }

    void copyNames_data()
    {
        // The file name is relative to the fixture's folder. "home.2024.mdb" tests a name with two
        // dots.
        QTest::addColumn<QString>("database"); // below the temporary folder
        QTest::addColumn<QString>("location"); // "-": none stored; "$DIR" the temporary folder
        QTest::addColumn<QString>("suffix");   // "-": none stored
        QTest::addColumn<QString>("expected");
        // With no settings stored, the copy goes into the file's own folder with the default
        // suffix "_backup".
        QTest::newRow("nothing set: beside the file") << "budget.qpdt"
                                                      << "-"
                                                      << "-"
                                                      << "$DIR/budget_backup_20260318_101500.qpdt";
        QTest::newRow("a folder and a suffix") << "budget.qpdt"
                                               << "$DIR/copies"
                                               << "_copy"
                                               << "$DIR/copies/budget_copy_20260318_101500.qpdt";
        // A trailing slash still gives a single separator in the result.
        QTest::newRow("a folder with a trailing slash") << "budget.qpdt"
                                                        << "$DIR/copies/"
                                                        << "-"
                                                        << "$DIR/copies/budget_backup_20260318_101500.qpdt";
        // Only ".mdb" is stripped, "home.2024" stays, and the copy always ends in ".qpdt".
        QTest::newRow("only the last extension goes") << "home.2024.mdb"
                                                      << "$DIR/copies"
                                                      << "-"
                                                      << "$DIR/copies/home.2024_backup_20260318_101500.qpdt";
        // An empty location and an empty suffix stored on purpose: the copy goes beside the file,
        // and nothing sits between the base name and the stamp.
        QTest::newRow("an empty folder: beside the file") << "budget.qpdt"
                                                          << ""
                                                          << ""
                                                          << "$DIR/budget_20260318_101500.qpdt";
    }

    void copyNames()
    {
        QFETCH(QString, database);
        QFETCH(QString, location);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        TBudgetFixture f;
        Tdm& module = *f.module;
        // "$DIR" in the table stands for the fixture's temporary folder. The same expansion
        // applies to the stored location and to the expected name.
        const auto expand = [&f](QString text) { return text.replace(QStringLiteral("$DIR"), f.dir.path()); };
        // "-" leaves the key absent, so the default is used. This is not the same as storing an
        // empty string.
        if (location != "-")
            module.Storage().WriteString(QStringLiteral("Backup\\Location"), expand(location));
        if (suffix != "-")
            module.Storage().WriteString(QStringLiteral("Backup\\Suffix"), suffix);
        // The current file is pointed at the table's name. Such a file need not exist, because
        // only a name is computed.
        const TBudgetFile file{f.dir.filePath(database), QStringLiteral("Test")};
        module.Connection().SetCurrentFile(&file);
        // The settings are loaded after they were written, because a load without force is not
        // repeated later in the run.
        module.Backups().LoadBackupSettings(false);
        QCOMPARE(module.Backups().BackupFileName(Start), expand(expected));
    }

    // The three stored values feed LoadBackupSettings. The other columns are what it should
    // produce and whether BackupConfigured reports true.
    void backupSettings_data()
    {
        QTest::addColumn<QStringList>("stored"); // Location, Suffix, Histories; "-": not stored
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("histories");
        QTest::addColumn<bool>("configured");
        // With nothing stored, the location defaults to the budget file's folder, the suffix to
        // "_backup" and the histories to 0, and nothing counts as configured.
        QTest::newRow("nothing stored") << QStringList{"-", "-", "-"} << "$DIR"
                                        << "_backup" << 0 << false;
        // A non-ASCII folder name must survive the settings file unchanged.
        QTest::newRow("all stored") << QStringList{"/srv/k\u00f6pien", "_b", "4"} << "/srv/k\u00f6pien"
                                    << "_b" << 4 << true;
        // An empty location loaded from the file is kept as empty but does not count as
        // configured.
        QTest::newRow("an empty location") << QStringList{"", "-", "-"} << ""
                                           << "_backup" << 0 << false;
    }

    void backupSettings()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, location);
        QFETCH(QString, suffix);
        QFETCH(int, histories);
        QFETCH(bool, configured);
        TBudgetFixture f;
        TIniStorage& storage = f.module->Storage();
        TBackups& backups = f.module->Backups();
        if (stored.at(0) != "-")
            storage.WriteString(QStringLiteral("Backup\\Location"), stored.at(0));
        if (stored.at(1) != "-")
            storage.WriteString(QStringLiteral("Backup\\Suffix"), stored.at(1));
        if (stored.at(2) != "-")
            storage.WriteString(QStringLiteral("Backup\\Histories"), stored.at(2));
        // Settings are not read until the first LoadBackupSettings call.
        QVERIFY(!backups.BackupSettingsLoaded());
        backups.LoadBackupSettings(false);
        QVERIFY(backups.BackupSettingsLoaded());
        QCOMPARE(backups.BackupSettings.Location, QString(location).replace(QStringLiteral("$DIR"), f.dir.path()));
        QCOMPARE(backups.BackupSettings.Suffix, suffix);
        QCOMPARE(backups.BackupSettings.Histories, histories);
        QCOMPARE(backups.BackupConfigured(), configured);

        // Read once per run: a later change of the file is not seen without force.
        storage.WriteString(QStringLiteral("Backup\\Suffix"), QStringLiteral("_later"));
        backups.LoadBackupSettings(false);
        QCOMPARE(backups.BackupSettings.Suffix, suffix);

        // Saved settings count as configured, an empty location too, and are read back as saved.
        backups.BackupSettings = {QString(), QStringLiteral("_saved"), 7};
        backups.SaveBackupSettings();
        QVERIFY(backups.BackupConfigured());
        Tdm reread(f.dir.filePath(QStringLiteral("quillpurse.ini")));
        reread.Backups().LoadBackupSettings(false);
        QCOMPARE(reread.Backups().BackupSettings.Suffix, QStringLiteral("_saved"));
        QCOMPARE(reread.Backups().BackupSettings.Histories, 7);
        // The key exists in the rewritten file even though its value is empty.
        QVERIFY(reread.Storage().ValueStored(QStringLiteral("Backup\\Location")));
        // The default "-" is not returned, which proves an empty string was read and the key is
        // not missing.
        QCOMPARE(reread.Storage().ReadString(QStringLiteral("Backup\\Location"), QStringLiteral("-")), QString());
    }

    // "closing" is how the open database ends, and "copies" is how many backup copies appear.
    void closingAChangedDatabaseBacksItUp_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<int>("copies");
        QTest::newRow("closed unchanged") << false << "close" << 0;
        QTest::newRow("closed after a change") << true << "close" << 1;
        QTest::newRow("reopened after a change") << true << "reopen" << 1;
        // Only opening and viewing the file is not a change and makes no copy.
        QTest::newRow("program end after viewing") << false << "end" << 0;
        QTest::newRow("program end after a change") << true << "end" << 1;
        // The module is destroyed without DataModuleDestroy being called first, and its destructor
        // must still make the copy.
        QTest::newRow("program end after a change, module gone") << true << "destroyed" << 1;
        // The row is added inside a transaction that is never committed, so the file is not left
        // changed.
        QTest::newRow("a change rolled back") << false << "rolled back" << 0;
    }

    void closingAChangedDatabaseBacksItUp()
    {
        QFETCH(bool, changed);
        QFETCH(QString, closing);
        QFETCH(int, copies);
        TBudgetFixture f;
        Tdm& module = *f.module;
        if (changed)
            f.AddCategoryRow(QStringLiteral("Food"), 1);
        // The transaction ends at the closing brace without commit, so the row is rolled back
        // before the close below.
        if (closing == "rolled back") {
            TDbTransaction transaction(module.Connection().dbConnection);
            f.AddCategoryRow(QStringLiteral("Food"), 1);
        }
        // A single close and a plain close are handled by the same branch. "destroyed" falls
        // through to the reset of the module.
        if (closing == "close" || closing == "rolled back")
            module.Connection().CloseDatabase();
        else if (closing == "reopen")
            module.Connection().OpenBudgetDatabase();
        else if (closing == "end")
            module.DataModuleDestroy();
        else
            f.module.reset();
        QCOMPARE(CopiesIn(f.dir.path()).size(), copies);
        if (copies == 0)
            return;
        // The copy holds the change.
        const QString copy = f.dir.filePath(CopiesIn(f.dir.path()).constFirst());
        // The fixture's file has no password, so the copy opens with an empty one.
        TDbConnection connection;
        connection.Open(copy, {});
        TDbStatement names = connection.Prepare(QStringLiteral("SELECT name FROM categories"));
        QVERIFY(names.Next());
        QCOMPARE(names.Text(0), QStringLiteral("Food"));
        // The second close of a shutdown finds nothing changed.
        if (f.module) {
            f.module.reset();
            QCOMPARE(CopiesIn(f.dir.path()).size(), copies);
        }
        Tdm reread(f.dir.filePath(QStringLiteral("quillpurse.ini")));
        // The list holds the full path, just as the folder listing was joined with the folder
        // path.
        QCOMPARE(reread.Backups().HistoryList(QStringLiteral("Test")), QStringList{copy});
    }

    // Switching away from a changed file backs up that file, and only that file.
    void switchingBacksUpTheFileLeft()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        const QString other = f.dir.filePath(QStringLiteral("other.qpdt"));
        TDbConnection::CreateDatabase(other);
        // Both files are registered by name, so that the switch has a target and the backups can
        // be listed per name.
        module.FileRegistry().BudgetFiles.Add(QStringLiteral("Test"), std::make_unique<TBudgetFile>(f.file));
        TBudgetFile* otherEntry = module.FileRegistry().BudgetFiles.Add(
            QStringLiteral("Other"), std::make_unique<TBudgetFile>(TBudgetFile{other, QStringLiteral("Other")}));
        f.AddCategoryRow(QStringLiteral("Food"), 1);

        // The new "Food" row makes "Test" changed at the moment of the switch.
        QVERIFY(module.Files().SwitchBudgetFile(otherEntry));
        const QStringList history = module.Backups().HistoryList(QStringLiteral("Test"));
        QCOMPARE(history.size(), 1);
        // The default suffix applies, because no settings were stored.
        QVERIFY(QFileInfo(history.constFirst()).fileName().startsWith(QStringLiteral("budget_backup_")));
        QVERIFY(module.Backups().HistoryList(QStringLiteral("Other")).isEmpty());
        // Leaving the unchanged other file makes no copy of it.
        module.Connection().CloseDatabase();
        QVERIFY(module.Backups().HistoryList(QStringLiteral("Other")).isEmpty());
        // No copy of the other file was written, whether on record or not.
        QVERIFY(QDir(f.dir.path()).entryList({QStringLiteral("other_*")}).isEmpty());
    }

    void theCopyKeepsThePassword()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        // The file is closed before its password is changed, then reopened with the password
        // queued for the prompt.
        module.Connection().CloseDatabase();
        TDbConnection::ChangePassword(f.fileName, {}, "pw");
        f.dialogs.passwords.enqueue(QStringLiteral("pw"));
        module.Connection().OpenBudgetDatabase();
        f.AddCategoryRow(QStringLiteral("Food"), 1);

        // Here the argument is false. The connection is still reopened further below before it is
        // closed, so the test does not depend on whether it stayed open.
        QVERIFY(module.Backups().BackupDatabase(false));
        const QString copy = module.Backups().HistoryList(QStringLiteral("Test")).constFirst();
        // An encrypted copy does not start with SQLite's plain header.
        QVERIFY(!ReadAll(copy).startsWith("SQLite format 3"));
        try {
            TDbConnection connection;
            // Opening with no password must throw. Reaching the next line fails the test.
            connection.Open(copy, {});
            QFAIL("The copy opened without its password.");
        } catch (const TDbError& error) {
            // Only the wrong-password error is accepted, not some other database error.
            QVERIFY(TDbConnection::IsWrongPasswordError(error, copy));
        }
        // The same password as the original opens the copy.
        TDbConnection::CheckDatabase(copy, "pw");
        // The changed flag went with the copy: closing now makes none.
        module.Connection().OpenBudgetDatabase();
        module.Connection().CloseDatabase();
        QCOMPARE(module.Backups().HistoryList(QStringLiteral("Test")).size(), 1);
    }

    // "fault" is set up before the second backup. "message" is the text expected from the dialogs.
    void aFailedBackupKeepsTheLastGoodCopy_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup folder missing") << "missing folder"
                                               << "does not exist";
        QTest::newRow("backup folder is a file") << "folder is a file"
                                                 << "does not exist";
        QTest::newRow("database held by another program") << "locked"
                                                          << "in use by another program";
        QTest::newRow("settings file read-only") << "read-only settings"
                                                 << "could not be put on record";
    }

    // Each fault must make the backup fail with one error, while leaving the list, the last good
    // copy and the folder as they were.
    void aFailedBackupKeepsTheLastGoodCopy()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TBudgetFixture f;
        Tdm& module = *f.module;
        // No older copy is kept: a failure must not cost the one there is.
        QDateTime now = Start;
        module.Backups().SetClock([&now] { return now; });
        f.AddCategoryRow(QStringLiteral("Food"), 1);
        // This first copy becomes the only one on the list.
        QVERIFY(module.Backups().BackupDatabase(true));
        // An hour later, so a new copy would have its own name.
        now = now.addSecs(3600);
        module.Connection().OpenBudgetDatabase();
        // The file is changed again, so a second backup is due.
        AddManyTransactions(f, 300);

        TDbConnection other;
        if (fault == "missing folder" || fault == "folder is a file") {
            const QString folder = f.dir.filePath(QStringLiteral("copies"));
            if (fault == "folder is a file")
                WriteAll(folder, "a file");
            module.Storage().WriteString(QStringLiteral("Backup\\Location"), folder);
            // Forced, because the settings were already read once in this run.
            module.Backups().LoadBackupSettings(true);
        } else if (fault == "read-only settings") {
            // The copy would be made, but the record could not name it.
            QVERIFY(QFile::setPermissions(f.dir.filePath(QStringLiteral("quillpurse.ini")),
                                          QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else {
            // The file is closed and then marked changed by hand, so a backup is still due. The
            // exclusive open by a second connection then keeps the backup from reading the file.
            module.Connection().CloseDatabase();
            module.Connection().SetModified(true);
            // "other" lives until the end of the test, so the file stays held during the backup.
            other.Open(f.fileName, {}, TDbConnection::TOpenMode::Exclusive);
        }
        // The failed backup would have been stamped an hour after the good copy.
        now = now.addSecs(3600);
        const QStringList history = module.Backups().HistoryList(QStringLiteral("Test"));
        QCOMPARE(history.size(), 1);
        const QString goodCopy = history.constFirst();
        const QByteArray goodBytes = ReadAll(goodCopy);
        // The names in the folder, compared afterwards to show that nothing was left behind or
        // removed.
        const QStringList before = FileNames(f.dir.path());
        f.dialogs.expectMessage(message);

        // The argument false still fails in every fault case.
        QVERIFY(!module.Backups().BackupDatabase(false));
        QCOMPARE(f.dialogs.errors.size(), 1);
        // The error must say that no copy was made, whatever the detail message was.
        QVERIFY2(f.dialogs.errors.constFirst().contains(QStringLiteral("No backup copy")),
                 qPrintable(f.dialogs.errors.constFirst()));
        QCOMPARE(module.Backups().HistoryList(QStringLiteral("Test")), history);
        // The byte comparison proves the good copy was neither rewritten nor removed.
        QCOMPARE(ReadAll(goodCopy), goodBytes);
        QCOMPARE(FileNames(f.dir.path()), before);
        // The changed flag ends cleared even though the backup failed.
        QVERIFY(!module.Connection().Modified());
    }

    // Stopping during a step that can be stopped must leave neither a copy nor a changed record.
    void stoppingABackupLeavesNothing()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        QDateTime now = Start;
        module.Backups().SetClock([&now] { return now; });
        // 2000 rows, so the copy takes long enough to report progress at least once.
        AddManyTransactions(f, 2000);
        QVERIFY(module.Backups().BackupDatabase(true));
        const QString name = QDir::toNativeSeparators(f.fileName);
        // Three steps, the file name shown with the platform's separators. Only the last step is
        // marked as one that cannot be stopped, and the loop below does not try to stop it.
        QCOMPARE(f.dialogs.progressSteps,
                 QStringList({"Backup: Writing a compacted copy of \"" + name + "\"...", "Backup: Checking the copy...",
                              "Backup: Saving the copy... [no stop]"}));
        QVERIFY(f.dialogs.progressAdvances > 0);
        const QStringList history = module.Backups().HistoryList(QStringLiteral("Test"));
        const QStringList before = FileNames(f.dir.path());

        // Each pass stops at a step named by its first word, a minute after the previous backup,
        // so the name would be new.
        for (const QString& step : {QStringLiteral("Writing"), QStringLiteral("Checking")}) {
            now = now.addSecs(60);
            f.dialogs.stopAt = step;
            QVERIFY(!module.Backups().BackupDatabase(true));
            // The dialogs clear stopAt once they stop at it, which proves the step was really
            // reached.
            QVERIFY(f.dialogs.stopAt.isEmpty());
            // A stop by the user is not reported as an error.
            QVERIFY(f.dialogs.messages.isEmpty());
            QCOMPARE(module.Backups().HistoryList(QStringLiteral("Test")), history);
            QCOMPARE(FileNames(f.dir.path()), before);
        }
    }

    // A backup clears the hidden half copies left by an earlier backup of the same file, and
    // nothing that belongs to another file.
    void aBackupCutShortIsClearedAway()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        module.Backups().SetClock([] { return Start; });
        // What a backup killed while writing leaves: its copy under a hidden name.
        const QString unfinished = f.dir.filePath(QStringLiteral(".budget_backup_20260101_000000.qpdt.AbC123.new"));
        // This name has the same shape but the base "other", so it is another file's and must
        // stay.
        const QString othersCopy = f.dir.filePath(QStringLiteral(".other_backup_20260101_000000.qpdt.AbC123.new"));
        WriteAll(unfinished, "half a copy");
        WriteAll(othersCopy, "another file's half copy");
        QVERIFY(module.Backups().BackupDatabase(true));
        QVERIFY(!QFile::exists(unfinished));
        QVERIFY(QFile::exists(othersCopy));
        // The new copy is the only one under a plain name.
        QCOMPARE(CopiesIn(f.dir.path()), QStringList{"budget_backup_20260318_101500.qpdt"});
    }

    void aCopyOffTheRecordIsTakenOnOrDeleted_data()
    {
        // "stray" is what lies in the folder under a backup name. "outcome" is whether the next
        // backup adds it to the list, deletes it, or leaves it alone.
        QTest::addColumn<QString>("stray"); // what a kill or another program left in the folder
        QTest::addColumn<int>("histories");
        QTest::addColumn<QString>("outcome"); // "on record", "deleted", "left"
        // A whole copy under the file's password that is newer than the copy on record is added to
        // the list between the old copy and the new one.
        QTest::newRow("whole, made before the record was written") << "whole" << 3 << "on record";
        // With no older copy kept, even a good stray copy is deleted.
        QTest::newRow("whole, older than the copies kept") << "whole" << 0 << "deleted";
        QTest::newRow("opens without the file's password") << "plain" << 3 << "deleted";
        QTest::newRow("under another password") << "other password" << 3 << "deleted";
        // A copy that cannot be read is neither added nor deleted.
        QTest::newRow("damaged") << "damaged" << 3 << "left";
        // A copy on another file's list stays that file's, even with no older copy kept here.
        QTest::newRow("on another file's record") << "other record" << 0 << "left";
    }

    void aCopyOffTheRecordIsTakenOnOrDeleted()
    {
        QFETCH(QString, stray);
        QFETCH(int, histories);
        QFETCH(QString, outcome);
        TBudgetFixture f;
        Tdm& module = *f.module;
        // The file is closed, given the password "pw" and reopened with it. The stray copies are
        // then judged against "pw".
        module.Connection().CloseDatabase();
        TDbConnection::ChangePassword(f.fileName, {}, "pw");
        module.Connection().SetDatabasePassword(QStringLiteral("pw"));
        module.Connection().OpenBudgetDatabase();
        module.Storage().WriteInteger(QStringLiteral("Backup\\Histories"), histories);
        QDateTime now = Start;
        module.Backups().SetClock([&now] { return now; });
        // The copy on record, stamped 101500.
        QVERIFY(module.Backups().BackupDatabase(true));
        const QString onRecord = module.Backups().HistoryList(QStringLiteral("Test")).constFirst();

        // Made a minute later, under the name a backup gives it, but on no record of this file.
        const QString strayCopy = f.dir.filePath(QStringLiteral("budget_backup_20260318_101600.qpdt"));
        if (stray == "whole" || stray == "other record") {
            // Compacting to the stray name gives a whole copy under the same password.
            TDbConnection::CompactDatabase(f.fileName, strayCopy, "pw");
        } else if (stray == "plain" || stray == "other password") {
            TDbConnection::CompactDatabase(f.fileName, strayCopy, "pw");
            // "plain" removes the password and "other password" changes it to "old".
            TDbConnection::ChangePassword(strayCopy, "pw", stray == "plain" ? QByteArray() : QByteArray("old"));
        } else {
            TDbConnection::CompactDatabase(f.fileName, strayCopy, "pw");
            QByteArray bytes = ReadAll(strayCopy);
            // Half the bytes are kept, which leaves the copy unreadable.
            bytes.truncate(bytes.size() / 2);
            WriteAll(strayCopy, bytes);
        }
        if (stray == "other record") {
            // "Other" is a file of the same base name in a subfolder. The stray copy is put on its
            // record.
            module.FileRegistry().BudgetFiles.Add(
                QStringLiteral("Other"),
                std::make_unique<TBudgetFile>(
                    TBudgetFile{f.dir.filePath(QStringLiteral("sub/budget.qpdt")), QStringLiteral("Other")}));
            module.Storage().WriteStringList(QStringLiteral("Backup\\HistoryList\\Other"), {strayCopy});
        }

        // The reopen is needed because the first backup closed the file.
        module.Connection().OpenBudgetDatabase();
        now = now.addSecs(3600);
        // This backup, stamped 111500, is the one that finds and handles the stray copy.
        QVERIFY(module.Backups().BackupDatabase(true));
        const QString made = f.dir.filePath(QStringLiteral("budget_backup_20260318_111500.qpdt"));
        const QStringList history = module.Backups().HistoryList(QStringLiteral("Test"));
        // With histories 0, only the new copy remains. Otherwise the copy on record stays in front
        // of the new one.
        if (outcome == "on record")
            QCOMPARE(history, QStringList({onRecord, strayCopy, made}));
        else if (histories == 0)
            QCOMPARE(history, QStringList{made});
        else
            QCOMPARE(history, QStringList({onRecord, made}));
        // Only the deleted cases remove the file. A damaged copy, or one on another file's record,
        // stays on disk.
        QCOMPARE(QFileInfo::exists(strayCopy), outcome != "deleted");
        if (stray == "other record")
            QCOMPARE(module.Backups().HistoryList(QStringLiteral("Other")), QStringList{strayCopy});
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // If a listed copy is missing, that name leaves the list without using up a place, so an
    // existing older copy is not deleted to make room.
    void aNameWhoseCopyHasGoneIsDropped()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        // One older copy is kept, so the list holds two names at most.
        module.Storage().WriteInteger(QStringLiteral("Backup\\Histories"), 1);
        QDateTime now = Start;
        module.Backups().SetClock([&now] { return now; });
        QVERIFY(module.Backups().BackupDatabase(true));
        now = now.addSecs(60);
        module.Connection().OpenBudgetDatabase();
        QVERIFY(module.Backups().BackupDatabase(true));
        QStringList history = module.Backups().HistoryList(QStringLiteral("Test"));
        QCOMPARE(history.size(), 2);
        // The newer one deleted by hand: the older copy is not given up for a name.
        QVERIFY(QFile::remove(history.constLast()));
        now = now.addSecs(60);
        module.Connection().OpenBudgetDatabase();
        QVERIFY(module.Backups().BackupDatabase(true));
        // The deleted newer name is gone and the older copy stays, beside the new copy stamped
        // 101700.
        QCOMPARE(
            module.Backups().HistoryList(QStringLiteral("Test")),
            QStringList({history.constFirst(), f.dir.filePath(QStringLiteral("budget_backup_20260318_101700.qpdt"))}));
        QVERIFY(QFile::exists(history.constFirst()));
    }

    // Opening a file clears what a killed operation left in its folder and in the backup folder,
    // while anything not made by the program stays.
    void whatAKillLeftIsClearedWhenTheFolderOpens()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        const QString copies = f.dir.filePath(QStringLiteral("copies"));
        QVERIFY(QDir().mkpath(copies));
        // The backup folder is set, so its half copies are in scope too.
        module.Storage().WriteString(QStringLiteral("Backup\\Location"), copies);
        const QString other = f.dir.filePath(QStringLiteral("other.qpdt"));
        TDbConnection::CreateDatabase(other);
        // The other file's bytes, to show below that clearing its leftovers did not touch it.
        const QByteArray otherBytes = ReadAll(other);
        // The file is closed first, so the clearing happens at the reopen below.
        module.Connection().CloseDatabase();

        // Half copies of this file and others (a save-as target, a backup copy) and a kept original.
        const QStringList cleared{
            f.dir.filePath(QStringLiteral(".other.qpdt.AbC123.new")),
            f.dir.filePath(QStringLiteral(".other.qpdt.AbC123.new-journal")),
            f.dir.filePath(QStringLiteral(".new.qpdt.XyZ789.new")),
            f.dir.filePath(QStringLiteral("other.~qpdt")),
            QDir(copies).filePath(QStringLiteral(".budget_backup_20260101_000000.qpdt.AbC123.new")),
            QDir(copies).filePath(QStringLiteral(".other_backup_20260101_000000.qpdt.XyZ789.new")),
        };
        for (const QString& name : cleared)
            WriteAll(name, "left by a kill");
        // Not the program's to clear: a missing file's original, another program's hidden file.
        const QStringList kept{f.dir.filePath(QStringLiteral("missing.~qpdt")),
                               f.dir.filePath(QStringLiteral(".notes.txt.AbC123.new"))};
        for (const QString& name : kept)
            WriteAll(name, "kept");

        // This reopen is what clears the folders.
        module.Connection().OpenBudgetDatabase();
        QVERIFY(module.Connection().IsConnected());
        for (const QString& name : cleared)
            QVERIFY2(!QFile::exists(name), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFile::exists(name), qPrintable(name));
        // The other file itself is unchanged.
        QCOMPARE(ReadAll(other), otherBytes);
        // The original went to the trash under its own name, as its operation
        // meant it to; nothing else was read.
        QCOMPARE(TrashedAs("left by a kill"), QStringList{other});
        // The clearing did not require loading the backup settings.
        QVERIFY(!module.Backups().BackupSettingsLoaded());
        // The clearing happens without any message.
        QVERIFY(f.dialogs.messages.isEmpty());
    }
};

// The tests run without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
