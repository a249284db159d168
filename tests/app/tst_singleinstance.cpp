#include "TSingleInstance.h"

#include <QDir>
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

    /// Starts the helper, a second start of the program, in the runtime folder `runtime`.
    static std::unique_ptr<QProcess> StartHelper(const QString& runtime)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(QP_SINGLEINSTANCE_HELPER), {});
        return process;
    }
    /// The first line the helper writes.
    static QByteArray FirstLine(QProcess& process)
    {
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        return process.readLine().trimmed();
    }
    /// Runs the helper to its end; gives its output.
    static QByteArray RunSecondStart(const QString& runtime, int& exitCode)
    {
        const std::unique_ptr<QProcess> process = StartHelper(runtime);
        process->waitForFinished(20000);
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
        QVERIFY(activated.wait(10000) || activated.size() == 1);
        QCOMPARE(activated.size(), 1);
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
        QVERIFY(activated.wait(10000) || activated.size() == 1);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
