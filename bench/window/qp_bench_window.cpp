// Times a month switch in the running main window on a budget file written
// by qp_generate_budget:
//   qp_bench_window <file> [--runs 30] [--month YYYY-MM] [--password TEXT]
// Each run moves the calendar to the other of two neighbouring months, as a
// click on the calendar's arrows does, and counts from that change to the
// end of the last paint it caused: every view the window shows is reloaded
// and painted. Run it under a display (Xvfb) or with QT_QPA_PLATFORM=offscreen.
// Prints the median and the range; exits with 1 when the median misses 15 ms.

#include "TScriptedDialogs.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double TargetMs = 15;
constexpr int WarmUpRuns = 3;

/// Counts the paint events of every widget of the program.
class TPaintWatch : public QObject
{
public:
    int paints = 0;
    const QElapsedTimer* traceClock = nullptr; // prints each paint's widget and time when set

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (traceClock)
                std::printf("  %8.3f ms paint %s %s\n", traceClock->nsecsElapsed() / 1e6,
                            watched->metaObject()->className(), qPrintable(watched->objectName()));
        }
        if (traceClock && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize ||
                           event->type() == QEvent::Move))
            std::printf("  %8.3f ms %s %s %s\n", traceClock->nsecsElapsed() / 1e6,
                        event->type() == QEvent::LayoutRequest ? "layout"
                        : event->type() == QEvent::Resize      ? "resize"
                                                               : "move",
                        watched->metaObject()->className(), qPrintable(watched->objectName()));
        return QObject::eventFilter(watched, event);
    }
};

/// Runs the event loop until it has been idle (no paint, nothing to do) for a
/// while; gives the time, on `clock`, at which the last paint had ended.
qint64 SettleNs(const QElapsedTimer& clock, const TPaintWatch& watch)
{
    qint64 lastPaintEnd = clock.nsecsElapsed();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 150) {
        const int before = watch.paints;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (watch.paints != before) {
            lastPaintEnd = clock.nsecsElapsed();
            quiet.restart();
        } else {
            QThread::usleep(200);
        }
    }
    return lastPaintEnd;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times a month switch in the main window."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A budget file from qp_generate_budget."));
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("Timed switches."), QStringLiteral("n"), QStringLiteral("30")});
    parser.addOption({QStringLiteral("month"),
                      QStringLiteral("One of the two months (default: the one before the "
                                     "last month of data)."),
                      QStringLiteral("YYYY-MM")});
    parser.addOption(
        {QStringLiteral("password"), QStringLiteral("The password of a protected file."), QStringLiteral("text")});
    parser.addOption(
        {QStringLiteral("trace"), QStringLiteral("Prints the paints of the first showing and of the last switch.")});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    QTemporaryDir settingsDir;
    TScriptedDialogs dialogs;
    Tdm module(settingsDir.filePath(QStringLiteral("quillpurse.ini")));
    dialogs.RegisterWith(module);
    dm = &module;
    TBudgetFile file{path, QStringLiteral("Benchmark")};
    module.Connection().SetCurrentFile(&file);
    module.Connection().SetDatabasePassword(parser.value(QStringLiteral("password")));
    module.Connection().OpenBudgetDatabase();
    // The switches are timed with the file's check and month sums done, as
    // they are a moment after a large file has shown.
    module.Connection().FinishBackgroundRead();
    if (!module.Connection().IsConnected()) {
        std::fprintf(stderr, "The budget file did not open: %s\n", qPrintable(dialogs.messages.join(u' ')));
        return 1;
    }
    QDate month = QDate::fromString(parser.value(QStringLiteral("month")) + QStringLiteral("-01"), Qt::ISODate);
    if (!month.isValid()) {
        const QDate last = QDate::fromString(
            module.Connection().QueryValue(QStringLiteral("select max(tdate) from transactions"), QString()).toString(),
            Qt::ISODate);
        month = (last.isValid() ? last : QDate::currentDate()).addMonths(-1);
    }
    module.Period().SetToday(QDate(month.year(), month.month(), 15));

    TfmMain window;
    window.resize(1280, 800);
    window.show();
    TPaintWatch watch;
    app.installEventFilter(&watch);
    QElapsedTimer clock;
    clock.start();
    if (parser.isSet(QStringLiteral("trace"))) {
        std::printf("First paint:\n");
        watch.traceClock = &clock;
    }
    SettleNs(clock, watch);
    watch.traceClock = nullptr;

    auto* calendar = window.findChild<QCalendarWidget*>(QStringLiteral("mcActivityCalendar"));
    if (!calendar) {
        std::fprintf(stderr, "The main window has no calendar.\n");
        return 1;
    }
    std::vector<double> times;
    for (int run = -WarmUpRuns; run < runs; ++run) {
        const QDate to = ((run + WarmUpRuns) % 2 == 0 ? month.addMonths(-1) : month).addDays((run + WarmUpRuns) % 5);
        const int paintsBefore = watch.paints;
        QElapsedTimer traceClock;
        if (run == runs - 1 && parser.isSet(QStringLiteral("trace"))) {
            traceClock.start();
            watch.traceClock = &traceClock;
        }
        const qint64 start = clock.nsecsElapsed();
        calendar->setCurrentPage(to.year(), to.month()); // the calendar's month arrows
        calendar->setSelectedDate(to);
        const qint64 end = SettleNs(clock, watch);
        watch.traceClock = nullptr;
        if (watch.paints == paintsBefore) {
            std::fprintf(stderr, "A month switch painted nothing.\n");
            return 1;
        }
        if (run >= 0)
            times.push_back((end - start) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("Month switch in the main window on %s (%s): %d transactions in the month; median %.2f ms, "
                "range %.2f-%.2f ms over %d switches (target < %.0f ms): %s\n",
                qPrintable(path), parser.isSet(QStringLiteral("password")) ? "protected" : "plain",
                module.Transactions().tmTransactions.RecordCount(), median, times.front(), times.back(), runs, TargetMs,
                median < TargetMs ? "met" : "MISSED");
    std::fflush(stdout);
    // The window keeps its placement in the module's settings as it goes: dm stays set until then.
    return median < TargetMs ? 0 : 1;
}
