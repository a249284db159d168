// Times a backup copy and a compaction of a budget file written by
// qp_generate_budget:
//   qp_bench_backup <file> [--runs 9]
// Each runs next to its floor, a bare export of the same file into a new
// one through the engine alone (open, ATTACH ... KEY, sqlcipher_export,
// DETACH, close), in turns, on a copy of the file in a temporary folder.
// Target: the data module's backup (TBackups::BackupDatabase) and
// compaction (TFileMaintenance::CompactCurrentDatabase) each within 1.3
// times the floor. Also shows the parts of the module's work (its export,
// and the integrity check of the copy), a quick check for comparison, and
// whether an operation takes long enough for the progress window (half a
// second). Prints the medians (see docs/bench-backup.md) and exits with 1
// when a target is missed.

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
#include <ctime>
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

/// PRAGMA quick_check: every page read and its structure checked, but not
/// every row looked up in every index. Shown for comparison only.
bool QuickCheck(const QString& path)
{
    TDbConnection connection;
    connection.Open(path, {});
    TDbStatement check = connection.Prepare(QStringLiteral("PRAGMA quick_check"));
    return check.Next() && check.Text(0) == QLatin1String("ok");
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

/// The wall-clock and the processor time of one piece of work.
struct TTime {
    double wallMs = 0;
    double cpuMs = 0;
    TTime operator-(const TTime& other) const { return {wallMs - other.wallMs, cpuMs - other.cpuMs}; }
};

template <class F> TTime TimeOf(F&& work, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    ok = work() && ok;
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC};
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

    // Each operation of the module is timed next to a floor of its own, the
    // two in turns (each first every other run), and compared run by run:
    // other work on the machine weighs on both sides of a ratio alike.
    struct TSeries {
        std::vector<double> times, floors, ratios, cpu, cpuFloors;
    };
    TSeries backup, compaction, exportAlone, check, quickCheck;
    bool ok = true;
    const QString bare = dir.filePath(QStringLiteral("bare.qpdt"));
    const QString exported = dir.filePath(QStringLiteral("exported.qpdt"));
    const auto floor = [&] {
        QFile::remove(bare);
        return TimeOf([&] { return BareExport(budget, bare); }, ok);
    };
    const auto measure = [&](TSeries& series, int run, const std::function<TTime()>& work) {
        TTime floorTime;
        TTime workTime;
        if (run % 2 == 0) {
            floorTime = floor();
            workTime = work();
        } else {
            workTime = work();
            floorTime = floor();
        }
        if (run < 0)
            return;
        series.times.push_back(workTime.wallMs);
        series.floors.push_back(floorTime.wallMs);
        series.ratios.push_back(workTime.wallMs / floorTime.wallMs);
        series.cpu.push_back(workTime.cpuMs);
        series.cpuFloors.push_back(floorTime.cpuMs);
    };
    const auto exportCopy = [&] {
        QFile::remove(exported);
        try {
            TDbConnection::CompactDatabase(budget, exported, {});
        } catch (const TDbError& error) {
            std::fprintf(stderr, "export: %s\n", qPrintable(error.Message()));
            return false;
        }
        return true;
    };
    for (int run = -WarmUpRuns; run < runs; ++run) {
        measure(backup, run, [&] {
            module.Connection().OpenBudgetDatabase();
            return TimeOf([&] { return module.Backups().BackupDatabase(true); }, ok);
        });
        measure(compaction, run, [&] {
            module.Connection().OpenBudgetDatabase();
            return TimeOf([&] { return module.Maintenance().CompactCurrentDatabase(); }, ok);
        });
        // The parts: the check of a copy, and the module's export (a checked copy less its check).
        TTime checkTime;
        measure(check, run, [&] {
            exportCopy();
            checkTime = TimeOf([&] { return IntegrityCheck(exported); }, ok);
            return checkTime;
        });
        measure(exportAlone, run, [&] { return TimeOf(exportCopy, ok) - checkTime; });
        measure(quickCheck, run, [&] { return TimeOf([&] { return QuickCheck(exported); }, ok); });
    }
    if (!ok) {
        std::fprintf(stderr, "A run failed.\n");
        return 2;
    }

    std::printf("Backup benchmark on %s: %.1f MB; %d runs after %d warm-up run, each operation next to a bare\n"
                "sqlcipher_export of the same file (the floor). Medians; the ratio is the median of the runs'\n"
                "ratios of wall-clock time, with their range; cpu is the processor time of the same runs.\n\n",
                qPrintable(original), double(QFileInfo(original).size()) / 1e6, runs, WarmUpRuns);
    std::printf("%-36s %8s %8s %6s %13s %7s %8s %6s %8s %6s %s\n", "Operation", "ms", "floor", "ratio", "(range)",
                "cpu ms", "floor", "ratio", "target", "result", "progress window");
    std::printf("%s\n", QByteArray(128, '-').constData());
    bool met = true;
    const auto row = [&](const char* name, const TSeries& series, bool targeted) {
        const double ratio = Median(series.ratios);
        const bool pass = !targeted || ratio <= RatioTarget;
        met = met && pass;
        const auto [low, high] = std::minmax_element(series.ratios.begin(), series.ratios.end());
        const double ms = Median(series.times);
        const double cpu = Median(series.cpu);
        const double cpuFloor = Median(series.cpuFloors);
        std::printf("%-36s %8.1f %8.1f %5.2fx %13s %7.1f %8.1f %5.2fx %8s %6s %s\n", name, ms, Median(series.floors),
                    ratio, qPrintable(QStringLiteral("(%1-%2)").arg(*low, 0, 'f', 2).arg(*high, 0, 'f', 2)), cpu,
                    cpuFloor, cpu / cpuFloor, targeted ? "<= 1.3x" : "", targeted ? (pass ? "PASS" : "FAIL") : "",
                    ms > ProgressShownAfterMs ? "shown" : "not shown");
    };
    row("Backup (BackupDatabase)", backup, true);
    row("Compaction (CompactCurrentDatabase)", compaction, true);
    row("  part: the module's export", exportAlone, false);
    row("  part: PRAGMA integrity_check", check, false);
    row("  for comparison: PRAGMA quick_check", quickCheck, false);
    std::printf("\n%s\n", met ? "All targets met." : "Some targets missed.");
    dm = nullptr;
    return met ? 0 : 1;
}
