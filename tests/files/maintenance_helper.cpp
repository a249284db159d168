// A second process for the tests of the file operations under faults that a
// test cannot make in its own process: a limit on the size of files written
// (a full disk), the permissions of another user, and a kill at any moment.
//
//   maintenance_helper <folder> <operation> [--changed] [--password <pw>]
//                      [--fsize <bytes>] [--as-nobody]
//
// <folder> holds quillpurse.ini and budget.qpdt, which is opened as the
// budget "Test". <operation> is backup, compact, saveas (to copy.qpdt),
// password (to "new"), or compact-loop / backup-loop, which print "ready"
// and repeat the operation until the process is killed. Every message the
// program gives is printed as "message: <text>", the outcome as "result: 1"
// or "result: 0".

#include "TPrintingDialogs.h"
#include "Tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Leaves root's rights for those of the user "nobody", so that permissions
// hold for the process as they do for a user.
bool BecomeNobody()
{
    constexpr uid_t Nobody = 65534;
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

void LimitFileSize(rlim_t bytes)
{
    // Past the limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    const QDir folder(arguments.at(1));
    const QString operation = arguments.at(2);
    const auto option = [&arguments](const QString& name) {
        const qsizetype at = arguments.indexOf(name);
        return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    if (arguments.contains(QStringLiteral("--as-nobody")) && !BecomeNobody())
        return 3;
    QStandardPaths::setTestModeEnabled(true);

    Tdm module(folder.filePath(QStringLiteral("quillpurse.ini")));
    dm = &module;
    TPrintingDialogs dialogs;
    dialogs.password = option(QStringLiteral("--password"));
    dialogs.RegisterWith(module);
    const TBudgetFile file{folder.filePath(QStringLiteral("budget.qpdt")), QStringLiteral("Test")};
    module.Connection().SetCurrentFile(&file);
    module.Connection().SetDatabasePassword(dialogs.password);
    module.Connection().OpenBudgetDatabase();
    if (!module.Connection().IsConnected()) {
        TPrintingDialogs::Print(QStringLiteral("result: 0"));
        return 0;
    }
    if (arguments.contains(QStringLiteral("--changed")))
        module.Connection().dbConnection.Execute(
            QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Changed', 1)"));
    if (const QString size = option(QStringLiteral("--fsize")); !size.isEmpty())
        LimitFileSize(size.toULongLong());

    const auto run = [&]() -> bool {
        if (operation.startsWith(QStringLiteral("backup")))
            return module.Backups().BackupDatabase(true);
        if (operation.startsWith(QStringLiteral("compact")))
            return module.Maintenance().CompactCurrentDatabase();
        if (operation == QStringLiteral("saveas"))
            return module.Files().SaveDatabaseAs(folder.filePath(QStringLiteral("copy.qpdt")));
        if (operation == QStringLiteral("password"))
            return module.Maintenance().ChangeDatabasePassword(QStringLiteral("new"));
        return false;
    };
    if (operation.endsWith(QStringLiteral("-loop"))) {
        TPrintingDialogs::Print(QStringLiteral("ready"));
        for (;;) {
            run();
            module.Connection().OpenBudgetDatabase();
        }
    }
    const bool result = run();
    TPrintingDialogs::Print(QStringLiteral("result: %1").arg(result ? 1 : 0));
    module.Connection().SetModified(false);
    dm = nullptr;
    return 0;
}
