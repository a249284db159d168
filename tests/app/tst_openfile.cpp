// The program itself, started the way the desktop's launcher starts it on a
// budget file: the first start opens its file, a later start hands its file
// to the running program and ends, and a later plain start only brings the
// running program forward.

#include "FileOps.h"
#include "TDbConnection.h"
#include "Tdm.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestOpenFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    QString SettingsFile() const { return m_home.filePath(QStringLiteral("config/quillpurse/quillpurse.ini")); }
    QString SettingsText() const { return QString::fromUtf8(ReadAll(SettingsFile())); }
    std::unique_ptr<QProcess> Start(const QString& fileToOpen) const
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program->setProcessEnvironment(environment);
        program->setWorkingDirectory(m_home.path());
        program->start(QStringLiteral(QP_PROGRAM), fileToOpen.isEmpty() ? QStringList() : QStringList{fileToOpen});
        return program;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(QDir(m_home.path()).mkdir(QStringLiteral("runtime")));
        QVERIFY(QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void laterStartHandsItsFileToTheRunningProgram()
    {
        TDbConnection::CreateDatabase(m_home.filePath(QStringLiteral("home.qpdt")));
        TDbConnection::CreateDatabase(m_home.filePath(QStringLiteral("Holiday 2026.qpdt")));

        // A relative path, as typed in a terminal in that folder.
        const std::unique_ptr<QProcess> first = Start(QStringLiteral("home.qpdt"));
        QVERIFY(first->waitForStarted());
        // No settings file before: the file is registered once it has opened.
        QTRY_VERIFY_WITH_TIMEOUT(SettingsText().contains(QStringLiteral("Alias=home\n")), 60000);
        QCOMPARE(first->state(), QProcess::Running);

        const std::unique_ptr<QProcess> later = Start(m_home.filePath(QStringLiteral("Holiday 2026.qpdt")));
        QVERIFY(later->waitForFinished(60000));
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(SettingsText().contains(QStringLiteral("Alias=Holiday 2026\n")), 60000);
        QVERIFY(SettingsText().contains(QStringLiteral("Count=2\n")));
        QCOMPARE(first->state(), QProcess::Running);

        first->kill();
        first->waitForFinished();
    }

    void laterPlainStartOpensNoFileOfItsOwn()
    {
        // The default file has a password and a copy an interrupted restore
        // left beside it: opening it would ask for the password and send
        // the copy to the trash.
        const QString defaultFile = m_home.filePath(QStringLiteral("locked.qpdt"));
        TDbConnection::CreateDatabase(defaultFile);
        TDbConnection::ChangePassword(defaultFile, {}, "pw");
        {
            Tdm module(SettingsFile());
            TBudgetFileRegistry& registry = module.FileRegistry();
            QVERIFY(registry.LoadBudgetFiles());
            registry.SetDefaultFile(registry.BudgetFiles.Add(
                QStringLiteral("Locked"),
                std::make_unique<TBudgetFile>(TBudgetFile{defaultFile, QStringLiteral("Locked")})));
            QVERIFY(registry.SaveBudgetFiles());
        }
        const QString running = m_home.filePath(QStringLiteral("running.qpdt"));
        TDbConnection::CreateDatabase(running);
        const std::unique_ptr<QProcess> first = Start(running);
        QVERIFY(first->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(SettingsText().contains(QStringLiteral("Alias=running\n")), 60000);
        const QString side = FileOps::TildeName(defaultFile);
        const QByteArray sideBytes = "the file before an interrupted restore";
        WriteAll(side, sideBytes);

        const std::unique_ptr<QProcess> later = Start(QString());
        // A password prompt nobody answers would keep it running.
        QVERIFY(later->waitForFinished(60000));
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(ReadAll(side), sideBytes);
        QCOMPARE(first->state(), QProcess::Running);

        first->kill();
        first->waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestOpenFile)
#include "tst_openfile.moc"
