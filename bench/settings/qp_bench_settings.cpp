// Times the settings store reading a settings file of 1 MB and of 10 MB in
// three layouts: every key in one section (a list grown long), a section per
// key (a backup history per alias), and sections of twenty keys (window
// layouts). The floor is the least any correct reader does: read the file,
// decode it, split it into lines and keep the key and value of each as text;
// the two run in turns, best of eleven each. Targets: the store within
// TargetRatio times the floor at each size (a reader that grows faster than
// the file misses it at 10 MB), and a 10 MB file read in under a second.
// Prints a table and exits with 1 when a target is missed or the store
// misses a key.
//   qp_bench_settings

#include "TIniStorage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

// The floor and the store take turns, so that a slow spell of the machine (a
// shared one drifts by a third from minute to minute) weighs on both alike.
constexpr int PairedRuns = 11;
constexpr double TargetRatio = 20.0;
constexpr double TargetTenMegabytesMs = 1000.0;

enum class TLayout { OneSection, SectionPerKey, TwentyKeysPerSection };

const char* LayoutName(TLayout layout)
{
    switch (layout) {
    case TLayout::OneSection:
        return "one section";
    case TLayout::SectionPerKey:
        return "a section per key";
    case TLayout::TwentyKeysPerSection:
        break;
    }
    return "20 keys per section";
}

struct TGenerated {
    int keys = 0;
    QString firstPath;
    QString lastPath;
    QString lastValue;
};

/// Writes a settings file of about `bytes` bytes in `layout` to `fileName`.
TGenerated WriteSettings(const QString& fileName, qint64 bytes, TLayout layout)
{
    QByteArray text;
    text.reserve(bytes + 1024);
    TGenerated generated;
    QString section;
    for (int i = 0; text.size() < bytes; ++i) {
        const QByteArray value =
            "/home/anna/Budgets/Backups/budget_backup_2026" + QByteArray::number(100000 + i) + ".qpdt";
        QByteArray key;
        switch (layout) {
        case TLayout::OneSection:
            if (i == 0) {
                section = QStringLiteral("Backup\\HistoryList\\Home");
                text += "[Backup\\HistoryList\\Home]\n";
            }
            key = "Item" + QByteArray::number(i);
            break;
        case TLayout::SectionPerKey:
            section = QStringLiteral("Backup\\HistoryList\\Budget %1").arg(i);
            text += "\n[" + section.toUtf8() + "]\n";
            key = "Item0";
            break;
        case TLayout::TwentyKeysPerSection:
            if (i % 20 == 0) {
                section = QStringLiteral("fmMain\\TfmMaingrTransactions%1").arg(i / 20);
                text += "\n[" + section.toUtf8() + "]\n";
            }
            key = "grTransactions.field" + QByteArray::number(i % 20);
            break;
        }
        text += key + '=' + value + '\n';
        const QString path = section + QLatin1Char('\\') + QString::fromUtf8(key);
        if (i == 0)
            generated.firstPath = path;
        generated.lastPath = path;
        generated.lastValue = QString::fromUtf8(value);
        ++generated.keys;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(fileName));
    return generated;
}

/// The floor: the file read, decoded and split into lines, and the key and
/// the value of each line kept as text, as any reader that keeps the file in
/// memory must. Gives the lines kept.
int ReadLinesOnly(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(file.readAll());
    QList<std::pair<QString, QString>> kept;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('[')) || equals >= 0)
            kept.append({line.left(std::max<qsizetype>(equals, 0)).toString(), line.mid(equals + 1).toString()});
    }
    return int(kept.size());
}

struct TBest {
    double floorMs = std::numeric_limits<double>::max();
    double storeMs = std::numeric_limits<double>::max();
    bool storeRead = true;
};

TBest BestOfInTurns(const QString& fileName, const TGenerated& generated)
{
    TBest best;
    const auto timeFloor = [&] {
        QElapsedTimer timer;
        timer.start();
        const int lines = ReadLinesOnly(fileName);
        best.floorMs = std::min(best.floorMs, timer.nsecsElapsed() / 1e6);
        if (lines < generated.keys)
            qFatal("the floor found %d lines of %d keys", lines, generated.keys);
    };
    const auto timeStore = [&] {
        QElapsedTimer timer;
        timer.start();
        const TIniStorage storage(fileName);
        best.storeMs = std::min(best.storeMs, timer.nsecsElapsed() / 1e6);
        best.storeRead = best.storeRead && storage.ValueStored(generated.firstPath) &&
                         storage.ReadString(generated.lastPath, QString()) == generated.lastValue &&
                         storage.Damage().isEmpty();
    };
    // One untimed run each first: the file in the page cache, the heap grown.
    timeFloor();
    timeStore();
    best = {};
    for (int run = 0; run < PairedRuns; ++run) {
        if (run % 2 == 0) {
            timeFloor();
            timeStore();
        } else {
            timeStore();
            timeFloor();
        }
    }
    return best;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    std::printf("Settings file read: best of %d runs of the floor (read, decode, split into lines, keep keys and "
                "values) and of the store, "
                "in turns, in milliseconds.\nTargets: the store within %.0f times the floor; a 10 MB file in under "
                "%.0f ms.\n\n",
                PairedRuns, TargetRatio, TargetTenMegabytesMs);
    std::printf("%-20s %8s %9s %9s %9s %7s  %s\n", "layout", "keys", "size KiB", "floor ms", "store ms", "ratio",
                "target");
    bool allMet = true;
    for (const TLayout layout : {TLayout::OneSection, TLayout::SectionPerKey, TLayout::TwentyKeysPerSection}) {
        for (const qint64 megabytes : {1, 10}) {
            const QString fileName = dir.filePath(QStringLiteral("quillpurse%1.ini").arg(megabytes));
            const TGenerated generated = WriteSettings(fileName, megabytes * 1000 * 1000, layout);
            const TBest best = BestOfInTurns(fileName, generated);
            const double ratio = best.storeMs / best.floorMs;
            const bool met =
                best.storeRead && ratio <= TargetRatio && (megabytes < 10 || best.storeMs < TargetTenMegabytesMs);
            allMet = allMet && met;
            std::printf("%-20s %8d %9lld %9.2f %9.2f %7.2f  %s\n", LayoutName(layout), generated.keys,
                        QFile(fileName).size() / 1024, best.floorMs, best.storeMs, ratio,
                        !best.storeRead ? "MISSED (keys not read)"
                        : met           ? "met"
                                        : "MISSED");
            std::fflush(stdout);
        }
    }
    return allMet ? 0 : 1;
}
