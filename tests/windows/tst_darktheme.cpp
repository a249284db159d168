#include "Contrast.h"
#include "DesktopThemes.h"
#include "TCategoryChart.h"
#include "TOverviewChart.h"
#include "TRoundedShape.h"
#include "TThemeScene.h"

#include <QChart>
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
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                if (palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)) == color)
                    return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase() { InitWindowTests(); }
    void cleanupTestCase() { DesktopThemes::Use(false); }

    void gridTextReadsOnEveryCell_data() { AddThemes(); }
    void gridTextReadsOnEveryCell()
    {
        QFETCH(bool, dark);
        DesktopThemes::Use(dark);
        TThemeScene scene;
        TfmMain& window = *scene.f.window;
        const QList<std::pair<int, TDataGrid*>> grids = {
            {0, window.grTransactions}, {1, window.grSchedule}, {2, window.grCategories}, {2, window.grTransCat}};
        int tinted = 0;
        for (const auto& [page, grid] : grids) {
            scene.ShowPage(page);
            const QPalette& palette = grid->palette();
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                for (int column = 0; column < grid->model()->columnCount(); ++column) {
                    const QModelIndex index = grid->model()->index(row, column);
                    const QColor background = grid->CellBackground(index);
                    const QColor text = grid->CellTextColor(index);
                    // The theme's own grounds come with the theme's text colours.
                    if (background == palette.color(QPalette::Active, QPalette::Base) ||
                        background == palette.color(QPalette::Active, QPalette::Highlight))
                        continue;
                    ++tinted;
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

    void totalsReadOnTheirShapes_data() { AddThemes(); }
    void totalsReadOnTheirShapes()
    {
        QFETCH(bool, dark);
        DesktopThemes::Use(dark);
        TThemeScene scene;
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
        for (int page = 0; page < scene.f.window->pcMain->count(); ++page)
            scene.ShowPage(page);
        QList<QWidget*> widgets = scene.f.window->findChildren<QWidget*>();
        widgets.append(scene.f.window.get());
        for (QWidget* widget : std::as_const(widgets)) {
            for (const QPalette::ColorRole role :
                 {QPalette::Window, QPalette::Base, QPalette::Text, QPalette::WindowText}) {
                const QColor color = widget->palette().color(QPalette::Active, role);
                QVERIFY2(FromTheme(color),
                         qPrintable(QStringLiteral("%1 (%2): %3")
                                        .arg(widget->objectName(),
                                             QString::fromLatin1(widget->metaObject()->className()), color.name())));
            }
            QVERIFY2(widget->styleSheet().isEmpty(), qPrintable(widget->objectName()));
        }
        const QColor base = QApplication::palette().color(QPalette::Base);
        for (QChart* chart : {scene.f.window->Chart1->chart(), scene.f.window->Chart2->chart()}) {
            QCOMPARE(chart->backgroundBrush().color(), base);
            QCOMPARE(chart->plotAreaBackgroundBrush().color(), base);
        }
    }
};

QTEST_MAIN(TestDarkTheme)
#include "tst_darktheme.moc"
