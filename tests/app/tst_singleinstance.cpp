#include "TSingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_runtime;

    /// Starts the helper, a second start of the program (on the file
    /// `fileToOpen` when given), in the runtime folder `runtime`; it waits
    /// `answerTimeoutMs` for an answer when given, else the program's time.
    static std::unique_ptr<QProcess> StartHelper(const QString& runtime, const QString& fileToOpen = {},
                                                 int answerTimeoutMs = 0)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        if (answerTimeoutMs > 0)
            environment.insert(QStringLiteral("QP_ANSWER_TIMEOUT_MS"), QString::number(answerTimeoutMs));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(QP_SINGLEINSTANCE_HELPER),
                       fileToOpen.isEmpty() ? QStringList() : QStringList{fileToOpen});
        return process;
    }
    /// The first line the helper writes.
    static QByteArray FirstLine(QProcess& process)
    {
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        return process.readLine().trimmed();
    }
    /// Runs the helper to its end, this process answering it meanwhile; gives its output.
    static QByteArray RunSecondStart(const QString& runtime, int& exitCode, const QString& fileToOpen = {})
    {
        const std::unique_ptr<QProcess> process = StartHelper(runtime, fileToOpen);
        QSignalSpy finished(process.get(), &QProcess::finished);
        finished.wait(30000);
        exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        return process->readAllStandardOutput().trimmed();
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Each case gets a runtime folder of its own, as each user has.
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toUtf8());
    }

    void secondStartHandsOverAndEnds()
    {
        TSingleInstance first;
        QCOMPARE(TSingleInstance::RuntimeFolder(), m_runtime->path());
        QVERIFY(first.TryBecomePrimary());
        QSignalSpy activated(&first, &TSingleInstance::Activated);

        int exitCode = -1;
        QCOMPARE(RunSecondStart(m_runtime->path(), exitCode), QByteArray("secondary"));
        QCOMPARE(exitCode, 0);
        if (activated.isEmpty())
            QVERIFY(activated.wait(10000));
        QCOMPARE(activated.size(), 1);
    }

    void secondStartHandsOverItsFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/home/ann/budget.qpdt";
        QTest::newRow("blanks and accents") << "/home/ann/Haushalt für 2026.qpdt";
        // Nothing in a path may end or forge the request.
        QTest::newRow("line break") << "/home/ann/two\nlines.qpdt";
        QTest::newRow("request words and percent signs") << "/tmp/ok\nopen /etc/100%25 sure.qpdt";
    }

    void secondStartHandsOverItsFile()
    {
        QFETCH(QString, path);
        TSingleInstance first;
        QVERIFY(first.TryBecomePrimary());
        QSignalSpy activated(&first, &TSingleInstance::Activated);
        QSignalSpy opened(&first, &TSingleInstance::OpenFileRequested);

        int exitCode = -1;
        QCOMPARE(RunSecondStart(m_runtime->path(), exitCode, path), QByteArray("secondary\nhanded over"));
        QCOMPARE(exitCode, 0);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), path);
    }

    void runningProgramTakesTheFilesOfLaterStarts()
    {
        // Two real processes besides this one: the first start, then two later ones.
        const std::unique_ptr<QProcess> running = StartHelper(m_runtime->path());
        QCOMPARE(FirstLine(*running), QByteArray("primary"));
        int exitCode = -1;
        QCOMPARE(RunSecondStart(m_runtime->path(), exitCode, QStringLiteral("/home/ann/a b.qpdt")),
                 QByteArray("secondary\nhanded over"));
        QCOMPARE(RunSecondStart(m_runtime->path(), exitCode), QByteArray("secondary"));
        QCOMPARE(FirstLine(*running), QByteArray("activated"));
        QCOMPARE(FirstLine(*running), QByteArray("open %2Fhome%2Fann%2Fa%20b.qpdt"));
        QCOMPARE(FirstLine(*running), QByteArray("activated"));
        running->kill();
        running->waitForFinished();
    }

    void unansweredHandOverIsNotTakenForDone()
    {
        // A first instance that holds the lock and the socket but hangs.
        QLockFile lock(QDir(m_runtime->path()).filePath(QStringLiteral("quillpurse.lock")));
        QVERIFY(lock.tryLock(0));
        QLocalServer hung;
        QVERIFY(hung.listen(QDir(m_runtime->path()).filePath(QStringLiteral("quillpurse.socket"))));

        const std::unique_ptr<QProcess> later = StartHelper(m_runtime->path(), QStringLiteral("/home/ann/a.qpdt"), 500);
        QVERIFY(later->waitForFinished(30000)); // no event loop here: nobody answers
        QCOMPARE(later->readAllStandardOutput().trimmed(), QByteArray("secondary\nno answer"));
    }

    void otherUsersDoNotSeeTheInstance()
    {
        TSingleInstance first;
        QVERIFY(first.TryBecomePrimary());
        // Another user's session has a runtime folder of its own.
        QTemporaryDir otherUser;
        const std::unique_ptr<QProcess> other = StartHelper(otherUser.path());
        QCOMPARE(FirstLine(*other), QByteArray("primary"));
        other->kill();
        other->waitForFinished();
    }

    void crashedInstanceDoesNotBlock()
    {
        const std::unique_ptr<QProcess> crashed = StartHelper(m_runtime->path());
        QCOMPARE(FirstLine(*crashed), QByteArray("primary"));
        crashed->kill();
        QVERIFY(crashed->waitForFinished());
        // Its lock file and socket stay behind.
        QVERIFY(QFile::exists(QDir(m_runtime->path()).filePath(QStringLiteral("quillpurse.socket"))));
        QVERIFY(QFile::exists(QDir(m_runtime->path()).filePath(QStringLiteral("quillpurse.lock"))));

        TSingleInstance next;
        QVERIFY(next.TryBecomePrimary());
        QSignalSpy activated(&next, &TSingleInstance::Activated);
        int exitCode = -1;
        QCOMPARE(RunSecondStart(m_runtime->path(), exitCode), QByteArray("secondary"));
        QCOMPARE(exitCode, 0);
        if (activated.isEmpty())
            QVERIFY(activated.wait(10000));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
