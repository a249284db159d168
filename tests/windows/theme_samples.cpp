// Draws the main window for docs/: under a dark desktop theme, and at 200 %
// scaling (the window's pixels, twice as many each way); and every page of it
// for docs/screens/, over a household's year, at 100 % light, 100 % dark and
// 200 %, on a desktop of 1600 x 1000.
//
// Run: QT_QPA_PLATFORM=offscreen build/tests/theme_samples docs
//      QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build/tests/theme_samples docs
//      build/tests/theme_samples --screens docs/screens
// The last runs itself once per look, each on its own offscreen desktop.

#include "DesktopThemes.h"
#include "TMainWidgets.h"
#include "TSampleBudget.h"
#include "TThemeScene.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

/// One look of the pages: its file name prefix, the desktop it needs and its scale.
struct TLook {
    const char* name;
    const char* screen; // offscreen configuration in the test screens folder
    const char* scale;
};
const TLook Looks[] = {
    {"light", "desktop-1600x1000.json", "1"},
    {"dark", "desktop-1600x1000.json", "1"},
    {"scale200", "desktop-3200x2000.json", "2"},
};

/// The pictures of docs/: the dark theme on the Recurring page, or 200 % on the Transactions page.
int DrawThemeSample(const QApplication& app, const QString& folder)
{
    const bool scaled = app.devicePixelRatio() > 1.5;
    // The dark picture shows the theme; the scaled one the desktop's usual light one.
    DesktopThemes::Use(!scaled);
    TThemeScene scene;
    scene.ShowPage(scaled ? 0 : 1);
    const QString name = scaled ? QStringLiteral("hidpi-200.png") : QStringLiteral("dark-theme.png");
    const QString path = QDir(folder).filePath(name);
    if (!scene.f.window->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}

/// Every page of the main window over the sample budget, in one look, as "<look>-<page>.png".
int DrawPages(const QString& look, const QString& folder)
{
    DesktopThemes::Use(look == QStringLiteral("dark"));
    TBudgetFixture budget;
    budget.module->Period().SetToday(TSampleBudget::Today);
    TSampleBudget::AddSchedules(budget, TSampleBudget::AddTransactions(budget));
    budget.module->Categories().LoadCategories();
    // Nothing is due; were a window to ask anyway, it is turned down rather than left waiting.
    QTimer refuse;
    QObject::connect(&refuse, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    refuse.start(200);
    TfmMain window;
    budget.dialogs.RegisterWith(*budget.module);
    const TMainWidgets ui(window);
    ui.cbCategory->setCurrentIndex(ui.cbCategory->findText(QStringLiteral("Groceries")));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents();

    const char* pages[] = {"transactions", "recurring", "categories", "overview"};
    int failed = 0;
    for (int page = 0; page < 4; ++page) {
        ui.pcMain->setCurrentIndex(page);
        QCoreApplication::processEvents();
        const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(look, QLatin1String(pages[page])));
        if (window.grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

/// Runs this program once per look, each on the offscreen desktop it needs.
int DrawAllPages(const QString& program, const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    int failed = 0;
    for (const TLook& look : Looks) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=%1/%2")
                               .arg(QStringLiteral(QP_SCREENS_DIR), QLatin1String(look.screen)));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(look.scale));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(program, {QStringLiteral("--pages"), QLatin1String(look.name), folder});
        if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            std::fprintf(stderr, "the %s pages failed\n", look.name);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The driver of --screens shows nothing itself: it needs no desktop.
    if (argc == 3 && std::strcmp(argv[1], "--screens") == 0) {
        const QCoreApplication driver(argc, argv);
        return DrawAllPages(QCoreApplication::applicationFilePath(), QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    const bool pages = argc == 4 && std::strcmp(argv[1], "--pages") == 0;
    if (argc != 2 && !pages) {
        std::fprintf(stderr, "usage: theme_samples <folder> | theme_samples --screens <folder>\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (pages)
        return DrawPages(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return DrawThemeSample(app, QString::fromLocal8Bit(argv[1]));
}
