// Draws the main window for docs/: under a dark desktop theme, and at 200 %
// scaling (the window's pixels, twice as many each way).
//
// Run: QT_QPA_PLATFORM=offscreen build/tests/theme_samples docs
//      QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build/tests/theme_samples docs

#include "DesktopThemes.h"
#include "TThemeScene.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_samples <folder>\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool scaled = app.devicePixelRatio() > 1.5;
    // The dark picture shows the theme; the scaled one the desktop's usual light one.
    DesktopThemes::Use(!scaled);
    TThemeScene scene;
    scene.ShowPage(scaled ? 0 : 1);
    const QString name = scaled ? QStringLiteral("hidpi-200.png") : QStringLiteral("dark-theme.png");
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(name);
    if (!scene.f.window->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
