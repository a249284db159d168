// Backups, compaction, save-as and the password change under faults made in
// a second process: a full disk (a limit on the size of the files it may
// write), a backup folder its user may not write to, and a kill at any
// moment. The budget file and its last good backup copy survive each.

#include "TBudgetFixture.h"
#include "TDbTransaction.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

struct THelperRun {
    bool finished = false;
    bool result = false;
    QStringList messages;
};

THelperRun RunHelper(const QString& folder, const QStringList& arguments)
{
    QProcess helper;
    helper.start(QStringLiteral(QP_MAINTENANCE_HELPER), QStringList{folder} + arguments);
    THelperRun run;
    run.finished =
        helper.waitForFinished(60000) && helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0;
    const QStringList lines = QString::fromUtf8(helper.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("message: ")))
            run.messages.append(line.mid(9));
        else if (line == QStringLiteral("result: 1"))
            run.result = true;
    }
    return run;
}

void AddTransactions(TBudgetFixture& fixture, int count)
{
    TDbTransaction transaction(fixture.module->Connection().dbConnection);
    for (int i = 0; i < count; ++i)
        fixture.AddTransactionRow(QDate(2025, 1, 1).addDays(i % 400), TransactionType::Expense, 1 + i % 70, 0,
                                  QStringLiteral("groceries and such, row %1").arg(i));
    transaction.commit();
}

int TransactionCount(const QString& path, const QByteArray& password = {})
{
    TDbConnection connection;
    connection.Open(path, password);
    TDbStatement count = connection.Prepare(QStringLiteral("SELECT count(*) FROM transactions"));
    return count.Next() ? int(count.Int64(0)) : -1;
}

} // namespace

class TestMaintenanceFaults : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
    }

    void fullDisk_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup") << "backup"
                                << "No backup copy";
        QTest::newRow("compaction") << "compact"
                                    << "The budget file was not compacted.";
        QTest::newRow("save as") << "saveas"
                                 << "The budget file was not saved to";
        QTest::newRow("password change") << "password"
                                         << "The password was not changed";
    }

    void fullDisk()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        // A budget well above the limit, and its one good backup copy.
        TBudgetFixture f;
        AddTransactions(f, 3000);
        QVERIFY(f.module->Backups().BackupDatabase(true));
        const QStringList history = f.module->Backups().HistoryList(QStringLiteral("Test"));
        f.module.reset();
        const QByteArray budget = ReadAll(f.fileName);
        const QByteArray goodCopy = ReadAll(history.constFirst());
        QVERIFY(budget.size() > 4 * 65536);
        const QStringList files = FileNames(f.dir.path());

        const THelperRun run = RunHelper(f.dir.path(), {operation, QStringLiteral("--fsize"), QStringLiteral("65536")});
        QVERIFY(run.finished);
        QVERIFY(!run.result);
        QCOMPARE(run.messages.size(), 1);
        QVERIFY2(run.messages.constFirst().contains(message), qPrintable(run.messages.constFirst()));

        QCOMPARE(ReadAll(f.fileName), budget);
        QCOMPARE(ReadAll(history.constFirst()), goodCopy);
        QCOMPARE(FileNames(f.dir.path()), files);
        Tdm reread(f.dir.filePath(QStringLiteral("quillpurse.ini")));
        QCOMPARE(reread.Backups().HistoryList(QStringLiteral("Test")), history);
        TDbConnection::CheckDatabase(f.fileName, {});
    }

    void backupFolderNotWritable()
    {
        TBudgetFixture f;
        AddTransactions(f, 10);
        f.module->Connection().CloseDatabase();
        const QString copies = f.dir.filePath(QStringLiteral("copies"));
        QVERIFY(QDir().mkpath(copies));
        f.module->Storage().WriteString(QStringLiteral("Backup\\Location"), copies);
        f.module.reset();
        // The helper acts as another user where the tests run as root: the
        // budget and its folder are open to it, the backup folder is not.
        QVERIFY(::chmod(QFile::encodeName(f.dir.path()).constData(), 0777) == 0);
        for (const QString& name : FileNames(f.dir.path()))
            QVERIFY(::chmod(QFile::encodeName(f.dir.filePath(name)).constData(), 0666) == 0);
        QVERIFY(::chmod(QFile::encodeName(copies).constData(), 0555) == 0);
        const QByteArray budget = ReadAll(f.fileName);

        const THelperRun run = RunHelper(f.dir.path(), {QStringLiteral("backup"), QStringLiteral("--as-nobody")});
        ::chmod(QFile::encodeName(copies).constData(), 0755);
        QVERIFY(run.finished);
        QVERIFY(!run.result);
        QCOMPARE(run.messages.size(), 1);
        QVERIFY2(run.messages.constFirst().contains(QStringLiteral("is read-only")) &&
                     run.messages.constFirst().contains(QDir::toNativeSeparators(copies)),
                 qPrintable(run.messages.constFirst()));
        QVERIFY(FileNames(copies).isEmpty());
        QCOMPARE(ReadAll(f.fileName), budget);
    }

    void killedAtAnyMoment_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("compaction") << "compact-loop";
        QTest::newRow("backup") << "backup-loop";
    }

    void killedAtAnyMoment()
    {
        QFETCH(QString, operation);
        TBudgetFixture f;
        AddTransactions(f, 4000);
        f.module->Connection().CloseDatabase();
        f.module.reset();

        // Killed at a different moment each round, the budget is whole
        // every time, and so is every backup copy under its own name.
        for (int round = 0; round < 6; ++round) {
            QProcess helper;
            helper.start(QStringLiteral(QP_MAINTENANCE_HELPER), {f.dir.path(), operation});
            QVERIFY(helper.waitForReadyRead(30000));
            QTest::qWait(20 + QRandomGenerator::global()->bounded(400));
            helper.kill();
            QVERIFY(helper.waitForFinished(30000));

            TDbConnection::CheckDatabase(f.fileName, {});
            QCOMPARE(TransactionCount(f.fileName), 4000);
            for (const QString& name : QDir(f.dir.path()).entryList({QStringLiteral("budget_backup_*.qpdt")}))
                TDbConnection::CheckDatabase(f.dir.filePath(name), {});
        }
        // What the last kill left beside the files is cleared by the next
        // operation: the next open for the budget, the next backup for the copies.
        Tdm module(f.dir.filePath(QStringLiteral("quillpurse.ini")));
        f.dialogs.RegisterWith(module);
        module.Connection().SetCurrentFile(&f.file);
        module.Connection().OpenBudgetDatabase();
        QVERIFY(module.Connection().IsConnected());
        QVERIFY(module.Backups().BackupDatabase(true));
        for (const QString& name : FileNames(f.dir.path()))
            QVERIFY2(!name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('~')), qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceFaults)
#include "tst_maintenancefaults.moc"
