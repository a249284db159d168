// Work on the whole open budget file: compaction, saving it under a new name,
// the password, and restoring one of its own backup copies. Each must leave
// the file whole whatever fails, and nothing behind beside it.

#include "FileOps.h"
#include "TBudgetFixture.h"
#include "TDbTransaction.h"
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts the rows through a connection of its own, apart from the module's, so it reads what is on
// disk. It gives -1 when the query returns no row.
int TransactionCount(const QString& path, const QByteArray& password = {})
{
    // Lives only for this call, so the file is closed again before the caller goes on.
    TDbConnection connection;
    connection.Open(path, password);
    TDbStatement count = connection.Prepare(QStringLiteral("SELECT count(*) FROM transactions"));
    return count.Next() ? int(count.Int64(0)) : -1;
}

// Uses the fixture's own insert helper inside one database transaction, committed once at the end.
// Dates cycle over 300 days from 2026-01-01 and amounts over 1..50. For example, i = 301 gives 2
// January and an amount of 2. The note makes each row take up some room in the file.
void AddTransactions(TBudgetFixture& fixture, int count)
{
    TDbTransaction transaction(fixture.module->Connection().dbConnection);
    for (int i = 0; i < count; ++i)
        fixture.AddTransactionRow(QDate(2026, 1, 1).addDays(i % 300), TransactionType::Expense, 1 + i % 50, 0,
                                  QStringLiteral("a note of some length, row %1").arg(i));
    // Without this commit, the transaction object ends without it and none of the rows need be
    // kept.
    transaction.commit();
}

/// Gives the fixture's closed budget file the password `password` and opens it again.
void Protect(TBudgetFixture& fixture, const QByteArray& password)
{
    // The order matters here. The module's connection is closed before the file's password changes
    // on disk. The connection is then given the new password so that reopening does not have to
    // ask for it.
    Tdm& module = *fixture.module;
    module.Connection().CloseDatabase();
    TDbConnection::ChangePassword(fixture.fileName, {}, password);
    module.Connection().SetDatabasePassword(QString::fromUtf8(password));
    module.Connection().OpenBudgetDatabase();
    QVERIFY(module.Connection().IsConnected());
}

/// Whether the file opens with `password` and not without it (or, for none, at all).
bool OpensOnlyWith(const QString& path, const QByteArray& password)
{
    // First the file must open and check with `password`. Any TDbError there means it does not
    // open as asked.
    try {
        TDbConnection::CheckDatabase(path, password);
    } catch (const TDbError&) {
        return false;
    }
    // With no password expected, opening at all is enough.
    if (password.isEmpty())
        return true;
    // A protected file must also refuse an open without a password. The refusal must be the
    // wrong-password error, so an open that fails for some other reason also counts as false.
    try {
        TDbConnection connection;
        connection.Open(path, {});
        // Opening without a password succeeded, so the file is not protected by `password`.
        return false;
    } catch (const TDbError& error) {
        return TDbConnection::IsWrongPasswordError(error, path);
    }
}

} // namespace

// Runs each maintenance operation on a fresh TBudgetFixture. It then checks the file's bytes, the
// names in its folder, the backup history and the trash, to see that only the expected change was
// made.
class TestFileMaintenance : public QObject
{
    Q_OBJECT

private:
    // Made into HOME for the whole run, so the trash and other per-user folders fall inside a
    // temporary folder. That folder goes away with the test.
    QTemporaryDir m_home;

    // The trash is the freedesktop layout under the generic data folder, which the HOME and
    // test-mode settings point into the temporary home.
    QString TrashFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    }
    // Counts trashed files whose whole contents equal `bytes`, so a file trashed twice shows as 2.
    // Callers put the test's name or data tag into `bytes`, so that trash from earlier tests does
    // not match.
    int InTrash(const QByteArray& bytes) const
    {
        int found = 0;
        for (QDirIterator it(TrashFolder(), QDir::Files); it.hasNext();)
            found += ReadAll(it.next()) == bytes ? 1 : 0;
        return found;
    }

private Q_SLOTS:
    // HOME is set before anything asks for a standard path, so every later lookup goes to the
    // temporary home.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
    }

    // Each case runs once on a plain file and once on a password-protected file.
    void compaction_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("without password") << QByteArray();
        QTest::newRow("with password") << QByteArray("s3cret");
    }

    // Adds 600 rows and deletes all but the first 50, which leaves free pages that compaction can
    // drop. The file is reopened before compacting so it counts as unchanged.
    void compaction()
    {
        QFETCH(QByteArray, password);
        TBudgetFixture f;
        Tdm& module = *f.module;
        if (!password.isEmpty())
            Protect(f, password);
        AddTransactions(f, 600);
        module.Connection().dbConnection.Execute(QStringLiteral("DELETE FROM transactions WHERE tid > 50"));
        // Unchanged since it opened: no backup copy comes with it.
        module.Connection().OpenBudgetDatabase();
        // Taken after the reopen, so the size compared is the file as it stood just before
        // compaction.
        const qint64 sizeBefore = QFileInfo(f.fileName).size();
        const QStringList filesBefore = FileNames(f.dir.path());

        // A successful compaction leaves the module's connection closed, and it shows no message.
        QVERIFY(module.Maintenance().CompactCurrentDatabase());
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(!module.Connection().IsConnected());
        QVERIFY(QFileInfo(f.fileName).size() < sizeBefore);
        // The compacted file still needs exactly the old password, or opens freely when there was
        // none.
        QVERIFY(OpensOnlyWith(f.fileName, password));
        QCOMPARE(TransactionCount(f.fileName, password), 50);
        // Nothing is left beside it: no side file, no hidden copy.
        QCOMPARE(FileNames(f.dir.path()), filesBefore);
        // The open file goes on with the same password.
        QCOMPARE(module.Connection().DatabasePassword(), QString::fromUtf8(password));
        // Reopens through the module with no prompt, because the connection still holds the
        // password.
        module.Connection().OpenBudgetDatabase();
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(f.dialogs.passwordPrompts, 0);
    }

    // The category row makes the file count as changed. Compaction must then make one backup copy
    // first, and the folder holds just the file, that copy and the settings file.
    void compactionBacksUpAChangedFileFirst()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        f.AddCategoryRow(QStringLiteral("Food"), 1);
        QVERIFY(module.Maintenance().CompactCurrentDatabase());
        const QStringList history = module.Backups().HistoryList(QStringLiteral("Test"));
        QCOMPARE(history.size(), 1);
        QCOMPARE(FileNames(f.dir.path()),
                 QStringList({"budget.qpdt", QFileInfo(history.constFirst()).fileName(), "quillpurse.ini"}));
    }

    // A second connection with a read transaction open and a statement partway through keeps a
    // read lock on the file. Compaction must give up with an "in use" error and leave the bytes
    // and the folder as they were.
    void compactionOfAFileInUseChangesNothing()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        AddTransactions(f, 50);
        module.Connection().OpenBudgetDatabase(); // unchanged from here
        // Another program reading the file keeps it from being replaced.
        TDbConnection other;
        other.Open(f.fileName, {});
        other.BeginTransaction();
        TDbStatement reading = other.Prepare(QStringLiteral("SELECT * FROM transactions"));
        QVERIFY(reading.Next());
        const QByteArray bytes = ReadAll(f.fileName);
        const QStringList files = FileNames(f.dir.path());
        f.dialogs.expectMessage(QStringLiteral("The budget file was not compacted."));

        QVERIFY(!module.Maintenance().CompactCurrentDatabase());
        QVERIFY2(f.dialogs.errors.constFirst().contains(QStringLiteral("in use by another program")),
                 qPrintable(f.dialogs.errors.constFirst()));
        QCOMPARE(ReadAll(f.fileName), bytes);
        QCOMPARE(FileNames(f.dir.path()), files);
    }

    // Leaves three files in the names a half-done replace would use. After compaction the folder
    // is back to its old list, so all three are gone. Only the one named budget.~qpdt, holding the
    // old file, is counted in the trash.
    void compactionClearsWhatAnInterruptedOperationLeft()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        AddTransactions(f, 20);
        module.Connection().OpenBudgetDatabase();
        const QStringList files = FileNames(f.dir.path());
        // Includes the test's name so that InTrash counts only this test's copy.
        const QByteArray oldCopy = "the file as it was, " + QByteArray(QTest::currentTestFunction());
        WriteAll(f.dir.filePath(QStringLiteral("budget.~qpdt")), oldCopy);
        WriteAll(f.dir.filePath(QStringLiteral("budget.~qpdt_")), "an incoming copy");
        WriteAll(f.dir.filePath(QStringLiteral(".budget.qpdt.AbC123.new")), "half a copy");

        QVERIFY(module.Maintenance().CompactCurrentDatabase());
        QCOMPARE(FileNames(f.dir.path()), files);
        QCOMPARE(InTrash(oldCopy), 1);
        QCOMPARE(TransactionCount(f.fileName), 20);
    }

    // Each pass stops at one step through the scripted dialogs. The empty stopAt afterwards shows
    // the stop was reached and used up. The file and the folder are unchanged, and the file is
    // reopened for the next pass.
    void stoppingACompactionLeavesTheFile()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        AddTransactions(f, 2000);
        module.Connection().OpenBudgetDatabase();
        const QByteArray bytes = ReadAll(f.fileName);
        const QStringList files = FileNames(f.dir.path());
        for (const QString& step : {QStringLiteral("Writing"), QStringLiteral("Checking")}) {
            f.dialogs.stopAt = step;
            QVERIFY(!module.Maintenance().CompactCurrentDatabase());
            QVERIFY(f.dialogs.stopAt.isEmpty());
            QVERIFY(f.dialogs.messages.isEmpty());
            QCOMPARE(ReadAll(f.fileName), bytes);
            QCOMPARE(FileNames(f.dir.path()), files);
            // A stopped compaction leaves the connection closed, so it is reopened before the next
            // try.
            module.Connection().OpenBudgetDatabase();
        }
        // The rename that puts the copy in place may not be stopped.
        f.dialogs.progressSteps.clear();
        // Run through to the end with the recorded steps cleared, so the list holds just the three
        // progress texts. Only the last one is marked as not stoppable.
        QVERIFY(module.Maintenance().CompactCurrentDatabase());
        const QString name = QDir::toNativeSeparators(f.fileName);
        QCOMPARE(f.dialogs.progressSteps,
                 QStringList({"Compact: Writing a compacted copy of \"" + name + "\"...",
                              "Compact: Checking the copy...", "Compact: Putting the copy in place... [no stop]"}));
    }

    // Covers setting, changing and removing a password, on a changed and an unchanged file. "-" in
    // deleteCopy means no question is expected, so none is answered. The accented letter in the
    // first case checks a non-ASCII password across the UTF-8 conversions below.
    void passwordChange_data()
    {
        QTest::addColumn<QByteArray>("oldPassword");
        QTest::addColumn<QByteArray>("newPassword");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("deleteCopy"); // the answer to the offer to delete the copy made first; "-": none
        QTest::newRow("set on an unchanged file, copy deleted")
            << QByteArray() << QByteArray("n\u00e9w pass") << false << "yes";
        QTest::newRow("set after a change, copy kept") << QByteArray() << QByteArray("new pass") << true << "no";
        QTest::newRow("changed, copy deleted") << QByteArray("old pass") << QByteArray("new pass") << false << "yes";
        // Removing a password offers nothing: there is no new password for copies to lack.
        QTest::newRow("removed") << QByteArray("old pass") << QByteArray() << true << "-";
    }

    // The scripted answer is queued only when the question is expected. A question asked without
    // an answer queued would use up an answer that is not there.
    void passwordChange()
    {
        QFETCH(QByteArray, oldPassword);
        QFETCH(QByteArray, newPassword);
        QFETCH(bool, changed);
        QFETCH(QString, deleteCopy);
        TBudgetFixture f;
        Tdm& module = *f.module;
        if (!oldPassword.isEmpty())
            Protect(f, oldPassword);
        // The rows are added and the file reopened, so it starts unchanged. `changed` then adds
        // one more row, giving 4 rows instead of 3.
        AddTransactions(f, 3);
        module.Connection().OpenBudgetDatabase();
        if (changed)
            AddTransactions(f, 1);
        if (deleteCopy != "-")
            f.dialogs.yesNo.enqueue(deleteCopy == "yes");
        // Fixes the clock so the copy made first has a known name. 2026-03-18 10:15 gives
        // budget_backup_20260318_101500.qpdt.
        module.Backups().SetClock([] { return QDateTime(QDate(2026, 3, 18), QTime(10, 15)); });

        QVERIFY(module.Maintenance().ChangeDatabasePassword(QString::fromUtf8(newPassword)));
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(OpensOnlyWith(f.fileName, newPassword));
        // The file keeps every row, including the one added just before the change.
        QCOMPARE(TransactionCount(f.fileName, newPassword), changed ? 4 : 3);
        QCOMPARE(module.Connection().DatabasePassword(), QString::fromUtf8(newPassword));

        // A copy with the old password came first, the file changed or not;
        // once a password is set, the user is told that it does not protect
        // that copy, and may delete it.
        const QString copy = f.dir.filePath(QStringLiteral("budget_backup_20260318_101500.qpdt"));
        // The backup history is read once, after the answer to the question has been carried out.
        const QStringList history = module.Backups().HistoryList(QStringLiteral("Test"));
        QCOMPARE(f.dialogs.questions.size(), deleteCopy == "-" ? 0 : 1);
        if (deleteCopy != "-") {
            const QString question = f.dialogs.questions.constFirst();
            // Counts just the copy made first, as "1.", because the fixture had no other copies.
            QVERIFY2(question.contains(QStringLiteral("the new password does not protect: 1.")), qPrintable(question));
            QVERIFY2(question.contains(QDir::toNativeSeparators(f.fileName)), qPrintable(question));
        }
        // Answered yes: the history is empty, and the folder holds only the budget file and the
        // settings file.
        if (deleteCopy == "yes") {
            QVERIFY(history.isEmpty());
            QCOMPARE(FileNames(f.dir.path()), QStringList({"budget.qpdt", "quillpurse.ini"}));
            // Deleted for good, not moved to the trash.
            QVERIFY(!QFileInfo::exists(QDir(TrashFolder()).filePath(QFileInfo(copy).fileName())));
        } else {
            QCOMPARE(history, QStringList{copy});
            // A kept copy keeps the old password, or none, and holds the rows as they were when
            // the change began.
            QVERIFY(OpensOnlyWith(copy, oldPassword));
            QCOMPARE(TransactionCount(copy, oldPassword), changed ? 4 : 3);
            QCOMPARE(FileNames(f.dir.path()),
                     QStringList({"budget.qpdt", QFileInfo(copy).fileName(), "quillpurse.ini"}));
        }
        // Neither password is written anywhere in the clear.
        for (const QByteArray& password : {oldPassword, newPassword}) {
            // An empty password has no bytes to look for, so it is skipped.
            if (!password.isEmpty())
                QCOMPARE(FilesHolding(f.dir.path(), password), QStringList());
        }

        // Reopening needs no prompt, and the file is not marked as modified after the change.
        module.Connection().OpenBudgetDatabase();
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(f.dialogs.passwordPrompts, 0);
        QVERIFY(!module.Connection().Modified());
    }

    // Allows five copies in the history so none is pruned while they are counted. Each clock
    // reading moves on one minute, so every copy gets its own name.
    void copiesThePasswordDoesNotProtectAreCountedAndNewOnesCarryIt()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        module.Storage().WriteInteger(QStringLiteral("Backup\\Histories"), 5);
        QDateTime now(QDate(2026, 3, 18), QTime(10, 15));
        module.Backups().SetClock([&now] {
            now = now.addSecs(60);
            return now;
        });
        // Two changed-and-backed-up rounds leave two copies without a password.
        for (int i = 0; i < 2; ++i) {
            AddTransactions(f, 1);
            QVERIFY(module.Backups().BackupDatabase(true));
            module.Connection().OpenBudgetDatabase();
        }

        // Two plain copies and the one made first: kept, as the user says.
        f.dialogs.yesNo.enqueue(false);
        // The count is 3: two earlier copies plus the one made just before the change. Declining
        // keeps all three.
        QVERIFY(module.Maintenance().ChangeDatabasePassword(QStringLiteral("one")));
        QCOMPARE(f.dialogs.questions.size(), 1);
        QVERIFY2(f.dialogs.questions.constLast().contains(QStringLiteral("does not protect: 3.")),
                 qPrintable(f.dialogs.questions.constLast()));
        QCOMPARE(module.Backups().HistoryList(QStringLiteral("Test")).size(), 3);

        // A copy made now carries the file's new password.
        module.Connection().OpenBudgetDatabase();
        AddTransactions(f, 1);
        QVERIFY(module.Backups().BackupDatabase(true));
        const QString protectedCopy = module.Backups().HistoryList(QStringLiteral("Test")).constLast();
        // The newest copy is protected by "one" and cannot be opened without it.
        QVERIFY(OpensOnlyWith(protectedCopy, "one"));

        // Changed again: the copies under "one" are open to whoever knew it.
        module.Connection().OpenBudgetDatabase();
        f.dialogs.yesNo.enqueue(true);
        // The count is 5 this time: the three plain copies, the copy under "one", and the copy
        // made first, still under "one". Answering yes deletes them all.
        QVERIFY(module.Maintenance().ChangeDatabasePassword(QStringLiteral("two")));
        QVERIFY2(f.dialogs.questions.constLast().contains(QStringLiteral("does not protect: 5.")),
                 qPrintable(f.dialogs.questions.constLast()));
        QVERIFY(module.Backups().HistoryList(QStringLiteral("Test")).isEmpty());
        QCOMPARE(FileNames(f.dir.path()), QStringList({"budget.qpdt", "quillpurse.ini"}));
        module.Connection().OpenBudgetDatabase();
        AddTransactions(f, 1);
        QVERIFY(module.Backups().BackupDatabase(true));
        // The copy made after this is protected by "two".
        QVERIFY(OpensOnlyWith(module.Backups().HistoryList(QStringLiteral("Test")).constLast(), "two"));

        // Taken away again: nothing is offered.
        module.Connection().OpenBudgetDatabase();
        // With the password removed, no question is asked, so the count stays at 2 and no message
        // is shown.
        QVERIFY(module.Maintenance().ChangeDatabasePassword(QString()));
        QCOMPARE(f.dialogs.questions.size(), 2);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A file with no password given none again is left alone: not closed, not rewritten and not
    // backed up.
    void noPasswordForAFileWithoutOneDoesNothing()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        f.AddCategoryRow(QStringLiteral("Food"), 1);
        const QByteArray bytes = ReadAll(f.fileName);
        QVERIFY(module.Maintenance().ChangeDatabasePassword(QString()));
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(ReadAll(f.fileName), bytes);
        QVERIFY(module.Backups().HistoryList(QStringLiteral("Test")).isEmpty());
    }

    // Two ways the change can fail before the file is touched: no backup copy can be made, or
    // another connection holds the file open.
    void aPasswordChangeThatFailsChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no backup copy can be made first") << "backup folder missing"
                                                          << "as the backup copy that comes first could not be made";
        QTest::newRow("file in use by another program") << "in use"
                                                        << "in use by another program";
    }

    // The protected file starts under "old". The fault is made either by pointing the backup
    // folder at a folder that does not exist, reloaded into the backup settings, or by holding a
    // read transaction from a second connection.
    void aPasswordChangeThatFailsChangesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TBudgetFixture f;
        Tdm& module = *f.module;
        Protect(f, "old");
        AddTransactions(f, 3);
        module.Connection().OpenBudgetDatabase();
        TDbConnection other;
        // Kept in a unique_ptr so the statement can be released before its connection closes.
        std::unique_ptr<TDbStatement> reading;
        if (fault == "backup folder missing") {
            module.Storage().WriteString(QStringLiteral("Backup\\Location"), f.dir.filePath(QStringLiteral("gone")));
            module.Backups().LoadBackupSettings(true);
        } else {
            other.Open(f.fileName, "old");
            other.BeginTransaction();
            reading = std::make_unique<TDbStatement>(other.Prepare(QStringLiteral("SELECT * FROM transactions")));
            QVERIFY(reading->Next());
        }
        f.dialogs.expectMessage(QStringLiteral("The password was not changed"));

        QVERIFY(!module.Maintenance().ChangeDatabasePassword(QStringLiteral("new")));
        QVERIFY2(f.dialogs.errors.constFirst().contains(message), qPrintable(f.dialogs.errors.constFirst()));
        // The statement goes first and then its connection, so the lock is gone before the file is
        // checked.
        reading.reset();
        other.Close();
        QVERIFY(OpensOnlyWith(f.fileName, "old"));
        QCOMPARE(module.Connection().DatabasePassword(), QStringLiteral("old"));
        // Hidden or temporary side files of the budget would match these patterns. None may be
        // left.
        QVERIFY(QDir(f.dir.path())
                    .entryList({QStringLiteral(".budget*"), QStringLiteral("budget.~*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
        // Back in shared mode: the file opens as ever, another program alongside.
        module.Connection().OpenBudgetDatabase();
        QVERIFY(module.Connection().IsConnected());
        TDbConnection alongside;
        // Opening a second connection while the module's is open shows the file is shared again.
        alongside.Open(f.fileName, "old");
    }

    // message "-" means the save is declined with no error shown. A non-empty message is the
    // reason the error must give.
    void saveAs_data()
    {
        QTest::addColumn<QString>("target");   // below the temporary folder
        QTest::addColumn<QString>("existing"); // "file", "registered" or empty
        QTest::addColumn<QString>("answer");   // to the question whether to replace; empty: none asked
        QTest::addColumn<QString>("message");  // why it was not saved; empty: saved
        QTest::newRow("a new name") << "copy.qpdt"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("over a file, agreed") << "copy.qpdt"
                                             << "file"
                                             << "yes"
                                             << "";
        QTest::newRow("over a file, declined") << "copy.qpdt"
                                               << "file"
                                               << "no"
                                               << "-";
        // The target is the file of another registered entry, which is refused without asking.
        QTest::newRow("over another registered budget") << "other.qpdt"
                                                        << "registered"
                                                        << ""
                                                        << "it is the budget file \"Other\"";
        QTest::newRow("over the open file itself") << "budget.qpdt"
                                                   << ""
                                                   << ""
                                                   << "it is the open budget file itself";
        QTest::newRow("into a missing folder") << "gone/copy.qpdt"
                                               << ""
                                               << ""
                                               << "does not exist";
        QTest::newRow("onto a folder") << "folder"
                                       << ""
                                       << ""
                                       << "it is a folder";
    }

    // Registers the open file as "Test", the default, and a second file as "Other". Both are
    // written to the settings file. The "folder" target is made as a real folder.
    void saveAs()
    {
        QFETCH(QString, target);
        QFETCH(QString, existing);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        TBudgetFixture f;
        Tdm& module = *f.module;
        TBudgetFileRegistry& registry = module.FileRegistry();
        TBudgetFile* entry = registry.BudgetFiles.Add(QStringLiteral("Test"), std::make_unique<TBudgetFile>(f.file));
        const QString otherFile = f.dir.filePath(QStringLiteral("other.qpdt"));
        TDbConnection::CreateDatabase(otherFile);
        registry.BudgetFiles.Add(QStringLiteral("Other"),
                                 std::make_unique<TBudgetFile>(TBudgetFile{otherFile, QStringLiteral("Other")}));
        registry.SaveBudgetFiles();
        registry.SetDefaultFile(entry);
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder")));
        const QString path = f.dir.filePath(target);
        // Includes the data tag so that InTrash and TrashedAs can tell this case's replaced file
        // from those of other cases.
        const QByteArray replaced = "replaced by a copy, " + QByteArray(QTest::currentDataTag());
        if (existing == "file")
            WriteAll(path, replaced);
        // Adds the rows after any target file is written, so the open file is changed when Save As
        // starts.
        AddTransactions(f, 5);
        // Read before the save so a refused save can be shown to leave the target untouched.
        const QByteArray targetBefore = ReadAll(path);
        if (!answer.isEmpty())
            f.dialogs.yesNo.enqueue(answer == "yes");
        // Only real refusals expect an error. A declined replace shows none.
        if (!message.isEmpty() && message != "-")
            f.dialogs.expectMessage(message);

        const bool saved = module.Files().SaveDatabaseAs(path);
        QCOMPARE(saved, message.isEmpty());
        QCOMPARE(f.dialogs.questions.size(), answer.isEmpty() ? 0 : 1);
        // A second module reads the settings file afresh, so the checks see what was written to
        // disk, not the first module's copy in memory. Objects(0) is "Test", added first.
        Tdm reread(f.dir.filePath(QStringLiteral("quillpurse.ini")));
        reread.FileRegistry().LoadBudgetFiles();
        // On any refusal, the open file, the entry, the saved settings and the target are all as
        // they were.
        if (!saved) {
            QCOMPARE(module.Connection().CurrentFileName(), f.fileName);
            QCOMPARE(entry->FileName, f.fileName);
            QCOMPARE(reread.FileRegistry().BudgetFiles.Objects(0)->FileName, f.fileName);
            QCOMPARE(ReadAll(path), targetBefore);
            if (message != "-")
                QVERIFY2(f.dialogs.errors.constFirst().startsWith(QStringLiteral("The budget file was not saved to")),
                         qPrintable(f.dialogs.errors.constFirst()));
            return;
        }
        QVERIFY(f.dialogs.messages.isEmpty());
        // The entry goes on with the copy, which is open; the old file stays, unregistered.
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(module.Connection().CurrentFileName(), path);
        QCOMPARE(module.Connection().CurrentFile()->Alias, QStringLiteral("Test"));
        QCOMPARE(entry->FileName, path);
        QCOMPARE(reread.FileRegistry().BudgetFiles.Objects(0)->FileName, path);
        QCOMPARE(reread.FileRegistry().BudgetFiles.Objects(1)->FileName, otherFile);
        QCOMPARE(TransactionCount(path), 5);
        // The old file is left with the same 5 rows.
        QCOMPARE(TransactionCount(f.fileName), 5);
        // The default mark goes along with the entry.
        QCOMPARE(reread.FileRegistry().DefaultFileName(), path);
        // A replaced file goes to the trash once, and is recorded under the path it had.
        QCOMPARE(InTrash(replaced), existing == "file" ? 1 : 0);
        QCOMPARE(TrashedAs(replaced), existing == "file" ? QStringList{path} : QStringList());
        // No hidden or temporary files named after the copy are left behind.
        QVERIFY(QDir(f.dir.path())
                    .entryList({QStringLiteral(".copy*"), QStringLiteral("copy.~*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
        // The file left was backed up as it closed.
        QCOMPARE(module.Backups().HistoryList(QStringLiteral("Test")).size(), 1);
    }

    // next names the file the next start must open: the copy, when this file or no file was the
    // default, or Other, when it was the default.
    void saveAsThenTheNextStart_data()
    {
        QTest::addColumn<QString>("marked");  // the default before: "this", "other" or "none"
        QTest::addColumn<bool>("registered"); // whether the open file has its entry
        QTest::addColumn<QString>("next");    // the file the next start opens: "copy" or "other"
        QTest::newRow("the default") << "this" << true << "copy";
        QTest::newRow("another file the default") << "other" << true << "other";
        QTest::newRow("no default") << "none" << true << "copy";
        QTest::newRow("entry removed, no default") << "none" << false << "copy";
    }

    // Registers Other first and, when `registered` is set, the open file as "Test". It marks the
    // default and then runs Save As, a change and a password on the copy. The module is destroyed,
    // and a fresh module is started from the same settings file.
    void saveAsThenTheNextStart()
    {
        QFETCH(QString, marked);
        QFETCH(bool, registered);
        QFETCH(QString, next);
        TBudgetFixture f;
        Tdm& module = *f.module;
        const QString settings = f.dir.filePath(QStringLiteral("quillpurse.ini"));
        TBudgetFileRegistry& registry = module.FileRegistry();
        const QString otherFile = f.dir.filePath(QStringLiteral("other.qpdt"));
        TDbConnection::CreateDatabase(otherFile);
        TBudgetFile* other = registry.BudgetFiles.Add(
            QStringLiteral("Other"), std::make_unique<TBudgetFile>(TBudgetFile{otherFile, QStringLiteral("Other")}));
        TBudgetFile* entry =
            registered ? registry.BudgetFiles.Add(QStringLiteral("Test"), std::make_unique<TBudgetFile>(f.file))
                       : nullptr;
        registry.SaveBudgetFiles();
        if (marked != "none")
            registry.SetDefaultFile(marked == "this" ? entry : other);
        AddTransactions(f, 3);
        const QString copy = f.dir.filePath(QStringLiteral("copy.qpdt"));

        // Save As, then a change and a password on the copy, then the end of the run.
        QVERIFY(module.Files().SaveDatabaseAs(copy));
        // These rows go into the copy, which is now open, so it holds 3 + 2 = 5.
        AddTransactions(f, 2);
        // The copy made before the password is not protected by it: it goes.
        f.dialogs.yesNo.enqueue(true);
        QVERIFY(module.Maintenance().ChangeDatabasePassword(QStringLiteral("s3cret")));
        QCOMPARE(f.dialogs.questions.size(), 1);
        // Ends the run the way the program does, so everything due at the end is written before
        // the restart.
        module.DataModuleDestroy();

        // The next start, through the program's start-up.
        Tdm restarted(settings);
        // New scripted dialogs for the new module, so counts and queues from the first run do not
        // carry over.
        TScriptedDialogs dialogs;
        dialogs.RegisterWith(restarted);
        // Only the protected copy needs a password. Other has none and must open without a prompt.
        if (next == "copy")
            dialogs.passwords.enqueue(QStringLiteral("s3cret"));
        QVERIFY(restarted.DataModuleCreate());
        QVERIFY(dialogs.fileManagerSelections.isEmpty());
        QVERIFY(dialogs.messages.isEmpty() && dialogs.errors.isEmpty());
        QVERIFY(restarted.Connection().IsConnected());
        // No entry for the old file: the list holds Other and the copy's entry.
        QCOMPARE(restarted.FileRegistry().BudgetFiles.Count(), 2);
        QVERIFY(!restarted.FileRegistry().FileNameUsed(f.fileName));
        if (next == "other") {
            QCOMPARE(restarted.Connection().CurrentFileName(), otherFile);
            QCOMPARE(dialogs.passwordPrompts, 0);
            return;
        }
        QCOMPARE(restarted.Connection().CurrentFileName(), copy);
        QCOMPARE(restarted.Connection().CurrentFile()->Alias, QStringLiteral("Test"));
        QCOMPARE(dialogs.passwordPrompts, 1);
        QCOMPARE(TransactionCount(copy, "s3cret"), 5);
    }

    // Save As of a protected file asks once for the copy's password. The queued "pw" answers it,
    // and the copy becomes the open file.
    void saveAsOfAProtectedFileAsksForTheCopysPassword()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        Protect(f, "pw");
        const QString path = f.dir.filePath(QStringLiteral("copy.qpdt"));
        f.dialogs.passwords.enqueue(QStringLiteral("pw"));
        QVERIFY(module.Files().SaveDatabaseAs(path));
        QCOMPARE(f.dialogs.passwordPrompts, 1);
        QVERIFY(OpensOnlyWith(path, "pw"));
        QCOMPARE(module.Connection().CurrentFileName(), path);
    }

    // An empty answer to the copy's password prompt makes Save As fail with "none was given". The
    // entry and the open file stay on the old file, though the copy already written still opens
    // only with "pw".
    void saveAsWhoseCopyIsNotOpenedKeepsTheOldFile()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        TBudgetFile* entry =
            module.FileRegistry().BudgetFiles.Add(QStringLiteral("Test"), std::make_unique<TBudgetFile>(f.file));
        Protect(f, "pw");
        const QString path = f.dir.filePath(QStringLiteral("copy.qpdt"));
        f.dialogs.passwords.enqueue(QString()); // the copy's password not given
        f.dialogs.expectMessage(QStringLiteral("none was given"));
        QVERIFY(!module.Files().SaveDatabaseAs(path));
        QCOMPARE(entry->FileName, f.fileName);
        QCOMPARE(module.Connection().CurrentFileName(), f.fileName);
        QVERIFY(OpensOnlyWith(path, "pw"));
    }

    // The clock is held at 09:00 for the copy taken, then moved on a minute. That way the copy
    // made as the changed file closes gets another name. The queued yes answers the question the
    // restore asks.
    void restoringTheOnlyCopyOfAChangedFile()
    {
        // Closing the changed file for the restore backs it up, which lets
        // the older copy go; the copy chosen is taken before that.
        TBudgetFixture f;
        Tdm& module = *f.module;
        QDateTime now(QDate(2026, 3, 18), QTime(9, 0));
        module.Backups().SetClock([&now] { return now; });
        AddTransactions(f, 2);
        QVERIFY(module.Backups().BackupDatabase(true));
        const QString copy = module.Backups().HistoryList(QStringLiteral("Test")).constFirst();
        module.Connection().OpenBudgetDatabase();
        AddTransactions(f, 5);
        now = now.addSecs(60);
        f.dialogs.yesNo.enqueue(true);

        QString reason;
        // `reason` receives why a restore failed, and is printed if it does.
        QVERIFY2(module.Maintenance().RestoreDatabase(copy, f.fileName, &reason), qPrintable(reason));
        // The file holds the copy's 2 rows again.
        QCOMPARE(TransactionCount(f.fileName), 2);
        // The state before the restore is the one copy kept now.
        const QStringList history = module.Backups().HistoryList(QStringLiteral("Test"));
        QCOMPARE(history.size(), 1);
        QVERIFY(!QFile::exists(copy));
        // The one copy left is the file as it was before the restore: 2 + 5 = 7 rows. The copy
        // restored from is gone.
        QCOMPARE(TransactionCount(history.constFirst()), 7);
    }

    // Restores a copy made under the open file's password "pw". Passing "pw" to RestoreDatabase
    // means no prompt is needed, and the connection keeps "pw".
    void restoreOfTheOpenFilesProtectedCopyAsksNothing()
    {
        TBudgetFixture f;
        Tdm& module = *f.module;
        Protect(f, "pw");
        AddTransactions(f, 2);
        QVERIFY(module.Backups().BackupDatabase(true));
        const QString copy = module.Backups().HistoryList(QStringLiteral("Test")).constFirst();
        module.Connection().OpenBudgetDatabase();
        f.dialogs.yesNo.enqueue(true);
        QVERIFY(module.Maintenance().RestoreDatabase(copy, f.fileName, nullptr, QStringLiteral("pw")));
        QCOMPARE(f.dialogs.passwordPrompts, 0);
        QCOMPARE(module.Connection().DatabasePassword(), QStringLiteral("pw"));
    }
};

// Runs the tests under a QCoreApplication, without a GUI application object.
QTEST_GUILESS_MAIN(TestFileMaintenance)
#include "tst_filemaintenance.moc"
