// Times a backup copy and a compaction of a budget file written by
// qp_generate_budget:
//   qp_bench_backup <file> [--runs 5]
// Each runs next to its floor, a bare export of the same file into a new
// one through the engine alone (open, ATTACH ... KEY, sqlcipher_export,
// DETACH, close), in turns, on a copy of the file in a temporary folder.
// Target: the data module's backup (TBackups::BackupDatabase) and
// compaction (TFileMaintenance::CompactCurrentDatabase) each within 1.3
// times the floor. Also shows the parts of the module's work (its export,
// and the integrity check of the copy) and whether an operation takes long
// enough for the progress window (half a second). Prints the medians and
// exits with 1 when a target is missed.

#include "TDialogs.h"
#include "Tdm.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int WarmUpRuns = 1;
constexpr double RatioTarget = 1.3;
constexpr double ProgressShownAfterMs = 500;

class TPrintedMessages final : public TMessageDialogs
{
public:
    void ShowMessage(const QString& text) override { std::printf("message: %s\n", qPrintable(text)); }
    void ShowError(const QString& text) override { std::printf("error: %s\n", qPrintable(text)); }
    bool AskYesNo(const QString& text) override
    {
        std::printf("question: %s\n", qPrintable(text));
        return false;
    }
};

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

bool Exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "engine: %s\n", message ? message : "?");
    sqlite3_free(message);
    return false;
}

/// The floor: what any program must do to export the file into a new one.
bool BareExport(const QString& source, const QString& destination)
{
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(QFile::encodeName(source).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) == SQLITE_OK;
    const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(destination) + "' AS copy KEY ''";
    done = done && Exec(db, attach.constData()) && Exec(db, "SELECT sqlcipher_export('copy')") &&
           Exec(db, "DETACH DATABASE copy");
    sqlite3_close(db);
    return done;
}

bool IntegrityCheck(const QString& path)
{
    try {
        TDbConnection::CheckDatabase(path, {});
        return true;
    } catch (const TDbError& error) {
        std::fprintf(stderr, "check: %s\n", qPrintable(error.Message()));
        return false;
    }
}

template <class F> double TimeMs(F&& work, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A budget file without password."));
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("Timed runs of each."), QStringLiteral("n"), QStringLiteral("5")});
    parser.addHelpOption();
    parser.process(application);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString original = parser.positionalArguments().constFirst();
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    QTemporaryDir dir;
    const QString budget = dir.filePath(QStringLiteral("budget.qpdt"));
    if (!QFile::copy(original, budget)) {
        std::fprintf(stderr, "Cannot copy %s\n", qPrintable(original));
        return 2;
    }
    Tdm module(dir.filePath(QStringLiteral("quillpurse.ini")));
    dm = &module;
    TPrintedMessages messages;
    module.Dialogs().Register<TMessageDialogs>(&messages);
    const TBudgetFile file{budget, QStringLiteral("Bench")};
    module.Connection().SetCurrentFile(&file);
    module.Connection().OpenBudgetDatabase();
    if (!module.Connection().IsConnected())
        return 2;
    // Every backup replaces the one before, as with the settings' defaults.
    QDateTime clock(QDate(2026, 1, 1), QTime(0, 0));
    module.Backups().SetClock([&clock] { return clock = clock.addSecs(1); });

    std::vector<double> floorTimes, backupTimes, compactTimes, exportTimes, checkTimes;
    bool ok = true;
    const QString bare = dir.filePath(QStringLiteral("bare.qpdt"));
    const QString exported = dir.filePath(QStringLiteral("exported.qpdt"));
    for (int run = -WarmUpRuns; run < runs; ++run) {
        QFile::remove(bare);
        QFile::remove(exported);
        module.Connection().OpenBudgetDatabase();
        const double floorMs = TimeMs([&] { return BareExport(budget, bare); }, ok);
        const double backupMs = TimeMs([&] { return module.Backups().BackupDatabase(true); }, ok);
        module.Connection().OpenBudgetDatabase();
        const double compactMs = TimeMs([&] { return module.Maintenance().CompactCurrentDatabase(); }, ok);
        const double exportMs = TimeMs(
            [&] {
                try {
                    TDbConnection::CompactDatabase(budget, exported, {});
                } catch (const TDbError& error) {
                    std::fprintf(stderr, "export: %s\n", qPrintable(error.Message()));
                    return false;
                }
                return true;
            },
            ok);
        const double checkMs = TimeMs([&] { return IntegrityCheck(exported); }, ok);
        if (run < 0)
            continue;
        floorTimes.push_back(floorMs);
        backupTimes.push_back(backupMs);
        compactTimes.push_back(compactMs);
        // The export alone is the compaction into a new file less its check.
        exportTimes.push_back(exportMs - checkMs);
        checkTimes.push_back(checkMs);
    }
    if (!ok) {
        std::fprintf(stderr, "A run failed.\n");
        return 2;
    }

    const double floorMs = Median(floorTimes);
    std::printf("Backup benchmark on %s: %.1f MB; median of %d runs after %d warm-up run.\n\n", qPrintable(original),
                double(QFileInfo(original).size()) / 1e6, runs, WarmUpRuns);
    std::printf("%-44s %10s %8s %9s %7s %s\n", "Operation", "ms", "Ratio", "Target", "Result", "Progress window");
    std::printf("%s\n", QByteArray(98, '-').constData());
    bool met = true;
    const auto row = [&](const char* name, double ms, bool targeted) {
        const double ratio = ms / floorMs;
        const bool pass = !targeted || ratio <= RatioTarget;
        met = met && pass;
        std::printf("%-44s %10.1f %7.2fx %9s %7s %s\n", name, ms, ratio, targeted ? "<= 1.3x" : "",
                    targeted ? (pass ? "PASS" : "FAIL") : "", ms > ProgressShownAfterMs ? "shown" : "not shown");
    };
    row("Bare sqlcipher_export (floor)", floorMs, false);
    row("Backup (BackupDatabase)", Median(backupTimes), true);
    row("Compaction (CompactCurrentDatabase)", Median(compactTimes), true);
    row("  the module's export alone", Median(exportTimes), false);
    row("  PRAGMA integrity_check of the copy", Median(checkTimes), false);
    std::printf("\n%s\n", met ? "All targets met." : "Some targets missed.");
    dm = nullptr;
    return met ? 0 : 1;
}
