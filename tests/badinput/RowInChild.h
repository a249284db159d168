#pragma once

// Runs each row of a test table in a child process of the test program with
// a time limit, so that a row that crashes or hangs fails as that row, with
// the child's output, instead of taking the whole table with it.
//
//     void someTable()
//     {
//         if (RunRowInChild())
//             return;
//         ... the row itself, run in the child ...
//     }

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>
#include <grp.h>
#include <unistd.h>

/// Whether this process is the child that runs one row.
inline bool InRowChild()
{
    return qEnvironmentVariableIsSet("QP_ROW_IN_CHILD");
}

/// In the test program itself: runs the current row in a child and checks
/// that it ended by itself within `seconds`, without a crash, and passed;
/// gives true. In the child: gives false, and the row goes on there.
inline bool RunRowInChild(int seconds = 60)
{
    if (InRowChild())
        return false;
    const QString row =
        QString::fromLatin1(QTest::currentTestFunction()) + u':' + QString::fromUtf8(QTest::currentDataTag());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QP_ROW_IN_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {row});
    if (!child.waitForStarted(10000)) {
        QTest::qFail("The child process did not start", __FILE__, __LINE__);
        return true;
    }
    const bool ended = child.waitForFinished(seconds * 1000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromUtf8(child.readAll());
    if (!ended)
        QTest::qFail(qPrintable(QStringLiteral("Hung: no end within %1 s.\n%2").arg(seconds).arg(output)), __FILE__,
                     __LINE__);
    else if (child.exitStatus() != QProcess::NormalExit)
        QTest::qFail(qPrintable(QStringLiteral("Crashed.\n") + output), __FILE__, __LINE__);
    else if (child.exitCode() != 0)
        QTest::qFail(qPrintable(QStringLiteral("Failed.\n") + output), __FILE__, __LINE__);
    else if (output.contains(QStringLiteral("SKIP   :")))
        QTest::qSkip(qPrintable(output.section(QStringLiteral("SKIP   :"), 1).section(u'\n', 0, 0).trimmed()), __FILE__,
                     __LINE__);
    return true;
}

/// In a child run by root: gives up root's rights for those of "nobody", so
/// that permission bits hold as they do for a user; `folder` and what it
/// holds become nobody's first. True when this process is not root's or the
/// change worked.
inline bool BecomeNobody(const QString& folder)
{
    constexpr uid_t Nobody = 65534;
    constexpr gid_t NoGroup = 65534;
    if (::geteuid() != 0)
        return true;
    QProcess chown;
    chown.start(QStringLiteral("chown"),
                {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(Nobody).arg(NoGroup), folder});
    if (!chown.waitForFinished(30000) || chown.exitCode() != 0)
        return false;
    return ::setgroups(0, nullptr) == 0 && ::setgid(NoGroup) == 0 && ::setuid(Nobody) == 0;
}
