/*
 * Checks the main window's colours under a dark and a light desktop theme. Each test picks the
 * theme with DesktopThemes::Use, then measures colour pairs with Contrast::Ratio. Text colours are
 * held to MinimumRatio and chart series to GraphicRatio. AddThemes supplies the dark and light
 * rows that four of the tests share, and FromTheme decides whether a colour belongs to the
 * application palette. cleanupTestCase goes back to the light theme at the end of the run.
 */
#include "Contrast.h"
#include "DesktopThemes.h"
#include "TCategoryChart.h"
#include "TOverviewChart.h"
#include "TRoundedShape.h"
#include "TThemeScene.h"

#include <QChart>
#include <QLineSeries>
#include <QTest>
#include <QWidget>

// The main window under a dark desktop theme (and, for comparison, a light
// one): every text it draws on its own colours reads, and no widget paints a
// window or field ground of its own.
class TestDarkTheme : public QObject
{
    Q_OBJECT

private:
    static void AddThemes()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark theme") << true;
        QTest::newRow("light theme") << false;
    }

    // Whether a colour is one of the theme's own.
    static bool FromTheme(const QColor& color)
    {
        const QPalette palette = QApplication::palette();
        // The loops cover every colour group and role. A colour counts as the theme's if it
        // appears anywhere in the application palette, even under a different role.
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                if (palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)) == color)
                    return true;
            }
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    void cleanupTestCase() { DesktopThemes::Use(false); }

    void gridTextReadsOnEveryCell_data() { AddThemes(); }
    void gridTextReadsOnEveryCell()
    {
        QFETCH(bool, dark);
        DesktopThemes::Use(dark);
        TThemeScene scene;
        // Each grid is paired with the page index shown before its cells are read; two grids share
        // index 2.
        const QList<std::pair<int, TDataGrid*>> grids = {{0, scene.f.ui.grTransactions},
                                                         {1, scene.f.ui.grSchedule},
                                                         {2, scene.f.ui.grCategories},
                                                         {2, scene.f.ui.grTransCat}};
        int tinted = 0;
        for (const auto& [page, grid] : grids) {
            scene.ShowPage(page);
            const QPalette& palette = grid->palette();
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                for (int column = 0; column < grid->model()->columnCount(); ++column) {
                    const QModelIndex index = grid->model()->index(row, column);
                    // The colours come from the grid's own per-cell methods, so the check sees
                    // what the grid chooses for each cell, not just its palette.
                    const QColor background = grid->CellBackground(index);
                    const QColor text = grid->CellTextColor(index);
                    // The theme's own grounds come with the theme's text colours.
                    if (background == palette.color(QPalette::Active, QPalette::Base) ||
                        background == palette.color(QPalette::Active, QPalette::Highlight))
                        continue;
                    // Only cells whose ground the grid picks itself are counted here and held to
                    // the text contrast minimum.
                    ++tinted;
                    // On failure the message names the grid, the cell, both colours and the ratio
                    // to two decimals.
                    QVERIFY2(Contrast::Ratio(background, text) >= Contrast::MinimumRatio,
                             qPrintable(QStringLiteral("%1 row %2 column %3: %4 on %5 (%6:1)")
                                            .arg(grid->objectName())
                                            .arg(row)
                                            .arg(column)
                                            .arg(text.name(), background.name())
                                            .arg(Contrast::Ratio(background, text), 0, 'f', 2)));
                }
            }
        }
        // The scene has tinted rows and cells to check: alternate rows, yellow, magenta, green.
        QVERIFY2(tinted > 10, qPrintable(QString::number(tinted)));
    }

    void alternateRowsStayQuiet_data() { AddThemes(); }
    void alternateRowsStayQuiet()
    {
        QFETCH(bool, dark);
        DesktopThemes::Use(dark);
        TThemeScene scene;
        for (TDataGrid* grid :
             {scene.f.ui.grTransactions, scene.f.ui.grSchedule, scene.f.ui.grCategories, scene.f.ui.grTransCat}) {
            const QPalette& palette = grid->palette();
            // All three colours come from each grid's own palette, the one it paints its rows
            // with, rather than the application's.
            const QColor base = palette.color(QPalette::Base);
            const QColor alternate = palette.color(QPalette::AlternateBase);
            const QColor text = palette.color(QPalette::Text);
            // The theme's own text reads on the rows as it stands.
            QVERIFY2(Contrast::Ratio(alternate, text) >= Contrast::MinimumRatio,
                     qPrintable(QStringLiteral("%1: %2 on %3").arg(grid->objectName(), text.name(), alternate.name())));
            // The two themes differ here: dark alternate rows are measured against the base
            // colour, while light ones must match a fixed value.
            if (dark) {
                // A trace of green, hardly further from the field than the theme's own alternate rows.
                QVERIFY2(Contrast::Ratio(alternate, base) < 1.6, qPrintable(alternate.name()));
                QVERIFY2(alternate.green() > alternate.red() && alternate.green() > alternate.blue(),
                         qPrintable(alternate.name()));
            } else {
                // The light theme keeps the exact pale green that the theme-switch test also
                // expects before and after switching.
                QCOMPARE(alternate, QColor(204, 255, 204));
            }
        }
    }

    void chartSeriesStandOutOnTheGround_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("overview");  // else the category chart
        QTest::addColumn<QString>("series"); // its title, or the category whose line is drawn
        QTest::addColumn<QColor>("design");
        // Each theme gets six rows, named by theme and series, such as "dark: Income".
        for (const bool dark : {true, false}) {
            const QString theme = dark ? QStringLiteral("dark: ") : QStringLiteral("light: ");
            const auto row = [&](bool overview, const QString& series, const QColor& design) {
                QTest::newRow(qPrintable(theme + series)) << dark << overview << series << design;
            };
            // The design colour is what a series shows when contrast allows; the test expects it
            // unchanged wherever it already meets GraphicRatio on the ground.
            row(true, QStringLiteral("Income"), QColor(0, 128, 0));
            row(true, QStringLiteral("Expenses"), QColor(255, 0, 0));
            row(true, QStringLiteral("Net Income"), QColor(0, 0, 255));
            row(true, QStringLiteral("Running Total"), QColor(128, 0, 128));
            // The category's strong colour, its text colour.
            row(false, QStringLiteral("Food"), QColor(0x99, 0, 0));
            // Only a pale back colour: a stronger shade of it.
            row(false, QStringLiteral("Salary"), QColor(0x99, 0xFF, 0x99));
        }
    }
    void chartSeriesStandOutOnTheGround()
    {
        QFETCH(bool, dark);
        QFETCH(bool, overview);
        QFETCH(QString, series);
        QFETCH(QColor, design);
        DesktopThemes::Use(dark);
        TThemeScene scene;
        QColor color;
        QColor ground;
        if (overview) {
            scene.ShowPage(3);
            color = scene.f.ui.chOverview->SeriesColor(series);
            ground = scene.f.ui.chOverview->chart()->plotAreaBackgroundBrush().color();
        } else {
            scene.ShowPage(2);
            // The category chart's series is read right after Locate finds the named row in the
            // grid's data set, so the chart must follow that row.
            QVERIFY(scene.f.ui.grCategories->DataSet()->Locate(QStringLiteral("name"), series));
            QVERIFY(scene.f.ui.chCategory->Series());
            color = scene.f.ui.chCategory->Series()->color();
            ground = scene.f.ui.chCategory->chart()->plotAreaBackgroundBrush().color();
        }
        QVERIFY(color.isValid());
        const double ratio = Contrast::Ratio(color, ground);
        QVERIFY2(ratio >= Contrast::GraphicRatio,
                 qPrintable(QStringLiteral("%1 on %2").arg(color.name(), ground.name())));
        // A design colour that falls short must be moved only just past the threshold, to less
        // than GraphicRatio + 0.2.
        if (Contrast::Ratio(design, ground) >= Contrast::GraphicRatio)
            QCOMPARE(color, design);
        else // moved no further than needed
            QVERIFY2(ratio < Contrast::GraphicRatio + 0.2, qPrintable(color.name()));
    }

    void aThemeSwitchReachesRowsAndCharts()
    {
        DesktopThemes::Use(false);
        TDataGrid grid;
        TOverviewChart chart;
        // One month whose net is 2,000 − 52.5 = 1,947.5 gives every series a value to colour.
        chart.ShowMonths({{QDate(2026, 3, 1), 2000, 52.5, 1947.5, 1947.5}});
        const QColor paleGreen(204, 255, 204);
        QCOMPARE(grid.palette().color(QPalette::AlternateBase), paleGreen);
        QCOMPARE(chart.SeriesColor(QStringLiteral("Net Income")), QColor(0, 0, 255));

        // The desktop turns dark while the program runs.
        DesktopThemes::Use(true);
        // processEvents delivers the theme change, so the grid and chart that already exist must
        // react without being rebuilt.
        QCoreApplication::processEvents();
        const QColor ground = QApplication::palette().color(QPalette::Base);
        QVERIFY(Contrast::Ratio(grid.palette().color(QPalette::AlternateBase), ground) < 1.6);
        // After the switch the plot ground follows the application's Base colour, and the Net
        // Income line is recoloured until it reads on that ground.
        QCOMPARE(chart.chart()->plotAreaBackgroundBrush().color(), ground);
        QVERIFY(Contrast::Ratio(chart.SeriesColor(QStringLiteral("Net Income")), ground) >= Contrast::GraphicRatio);
        // Recolouring must not touch the data: Income still holds its single 2,000.
        QCOMPARE(chart.Values(QStringLiteral("Income")), QList<double>{2000});

        DesktopThemes::Use(false);
        QCoreApplication::processEvents();
        // Going back to light restores the exact light colours, so the change works both ways.
        QCOMPARE(grid.palette().color(QPalette::AlternateBase), paleGreen);
        QCOMPARE(chart.SeriesColor(QStringLiteral("Net Income")), QColor(0, 0, 255));
    }

    void totalsReadOnTheirShapes_data() { AddThemes(); }
    void totalsReadOnTheirShapes()
    {
        QFETCH(bool, dark);
        DesktopThemes::Use(dark);
        TThemeScene scene;
        // findChildren searches all descendants, so every rounded shape in the window is checked
        // wherever it sits.
        for (TRoundedShape* shape : scene.f.window->findChildren<TRoundedShape*>()) {
            QVERIFY2(Contrast::Ratio(shape->FillColor(), shape->TextColor()) >= Contrast::MinimumRatio,
                     qPrintable(shape->objectName()));
        }
    }

    void noWidgetPaintsAGroundOfItsOwn_data() { AddThemes(); }
    void noWidgetPaintsAGroundOfItsOwn()
    {
        QFETCH(bool, dark);
        DesktopThemes::Use(dark);
        TThemeScene scene;
        // Each page is shown in turn before the widgets are collected.
        for (int page = 0; page < scene.f.ui.pcMain->count(); ++page)
            scene.ShowPage(page);
        QList<QWidget*> widgets = scene.f.window->findChildren<QWidget*>();
        // findChildren leaves out the window itself, so it is added to be checked as well.
        widgets.append(scene.f.window.get());
        for (QWidget* widget : std::as_const(widgets)) {
            for (const QPalette::ColorRole role :
                 {QPalette::Window, QPalette::Base, QPalette::Text, QPalette::WindowText}) {
                // For each of four roles, the active colour must be found somewhere in the
                // application palette.
                const QColor color = widget->palette().color(QPalette::Active, role);
                QVERIFY2(FromTheme(color),
                         qPrintable(QStringLiteral("%1 (%2): %3")
                                        .arg(widget->objectName(),
                                             QString::fromLatin1(widget->metaObject()->className()), color.name())));
            }
            // A style sheet set on any widget fails the test, and the message names that widget.
            QVERIFY2(widget->styleSheet().isEmpty(), qPrintable(widget->objectName()));
        }
        const QColor base = QApplication::palette().color(QPalette::Base);
        // Both chart grounds, the whole chart and its plot area, must equal the application's Base
        // colour.
        for (QChart* chart : {scene.f.ui.chCategory->chart(), scene.f.ui.chOverview->chart()}) {
            QCOMPARE(chart->backgroundBrush().color(), base);
            QCOMPARE(chart->plotAreaBackgroundBrush().color(), base);
        }
    }
};

QTEST_MAIN(TestDarkTheme)
#include "tst_darktheme.moc"
