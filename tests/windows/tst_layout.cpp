#include "TRoundedShape.h"
#include "TSearchEdit.h"
#include "TWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

// The main window on a desktop of 1600 x 1000 (the offscreen screen this test
// is given; its second run is at 200 %, QT_SCALE_FACTOR=2, on a screen of
// twice the pixels), in a small and a large desktop font: it opens inside the
// screen, and nothing in it is cut: no caption or amount of the side bar, no
// day of the calendar, no tool bar command, no column of a page.
class TestLayout : public QObject
{
    Q_OBJECT

private:
    /// What a widget shows of itself inside the window, in the window's coordinates.
    static QRect ShownRect(const QWidget& widget, const QWidget& window)
    {
        QRect shown(widget.mapTo(&window, QPoint()), widget.size());
        for (const QWidget* parent = widget.parentWidget(); parent != nullptr && parent != &window;
             parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(&window, QPoint()), parent->size());
        return shown & window.rect();
    }

    static void VerifyWhole(const QWidget& widget, const QWidget& window, const QString& what)
    {
        QVERIFY2(widget.isVisible(), qPrintable(what + QStringLiteral(" is hidden")));
        QVERIFY2(ShownRect(widget, window).size() == widget.size(), qPrintable(what + QStringLiteral(" is cut")));
    }

    /// Every column of `grid` inside its viewport, as wide as its title and every cell's text.
    static void VerifyColumns(const QTableView& grid)
    {
        const QHeaderView* header = grid.horizontalHeader();
        const QFontMetrics metrics(grid.font());
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QString title = grid.model()->headerData(column, Qt::Horizontal).toString();
            const QString what = grid.objectName() + QStringLiteral(" column ") + title;
            QVERIFY2(header->sectionViewportPosition(column) >= 0 &&
                         header->sectionViewportPosition(column) + header->sectionSize(column) <=
                             grid.viewport()->width(),
                     qPrintable(what + QStringLiteral(" is off the grid")));
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(what + QStringLiteral(" cuts its title")));
            if (column == header->logicalIndex(header->count() - 1))
                continue; // the last column stretches over the notes
            for (int row = 0; row < grid.model()->rowCount(); ++row) {
                const QString text = grid.model()->index(row, column).data().toString();
                QVERIFY2(metrics.horizontalAdvance(text) + 4 <= header->sectionSize(column),
                         qPrintable(what + QStringLiteral(" cuts ") + text));
            }
        }
    }

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }

    void nothingIsCut_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("14 pt") << 14;
    }
    void nothingIsCut()
    {
        QFETCH(int, pointSize);
        const QFont desktopFont = QApplication::font();
        QFont font = desktopFont;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
        const auto restoreFont = qScopeGuard([desktopFont] { QApplication::setFont(desktopFont); });

        // A month whose net income is -1,000,001,010.99, and a schedule as large.
        TWindowFixture f([](TWindowFixture& budget) {
            budget.budget.AddTransactionRow(QDate(2026, 3, 10), 1, 999999999.99, budget.food,
                                            QStringLiteral("very large"));
            budget.budget.AddTransactionRow(QDate(2026, 3, 11), 1, 2958.5, budget.food, QStringLiteral("large"));
            budget.budget.AddScheduleRow(4, QDate(2026, 3, 25), QDate(), 1, 999999999.99, budget.food, 0,
                                         QStringLiteral("rent"));
        });
        TfmMain& w = *f.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        QCOMPARE(f.ui.ShapeNetIncome->text(), QStringLiteral("-1,000,001,010.99"));

        // The window with its frame inside the screen's free area.
        const QRect available = w.screen()->availableGeometry();
        QVERIFY2(available.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(w.frameGeometry().x())
                                                                       .arg(w.frameGeometry().y())
                                                                       .arg(w.frameGeometry().width())
                                                                       .arg(w.frameGeometry().height())));

        // The side bar: every caption and amount whole, the calendar's seven days.
        const QWidget* sideBar = w.findChild<QWidget*>(QStringLiteral("paSideBar"));
        QVERIFY(sideBar);
        for (const QLabel* label : sideBar->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
                continue;
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        }
        for (const QAbstractButton* button : sideBar->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && !button->text().isEmpty())
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        }
        VerifyWhole(*f.ui.mcActivityCalendar, *sideBar, QStringLiteral("calendar"));
        const auto* days = f.ui.mcActivityCalendar->findChild<QTableView*>();
        QVERIFY(days);
        QCOMPARE(days->model()->columnCount(), 7);
        const QFontMetrics dayMetrics(days->font());
        for (int column = 0; column < 7; ++column) {
            QVERIFY2(days->columnViewportPosition(column) >= 0 &&
                         days->columnViewportPosition(column) + days->columnWidth(column) <= days->viewport()->width(),
                     qPrintable(QStringLiteral("day column %1 is off the calendar").arg(column)));
            QVERIFY2(days->columnWidth(column) >= dayMetrics.horizontalAdvance(QStringLiteral("30")),
                     qPrintable(QStringLiteral("day column %1 is cut").arg(column)));
        }

        // Each page: its tool bars whole (nothing in the overflow), the search box readable, its columns.
        for (int page = 0; page < f.ui.pcMain->count(); ++page) {
            f.ui.pcMain->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QWidget* shown = f.ui.pcMain->currentWidget();
            for (const QToolBar* toolbar : shown->findChildren<QToolBar*>()) {
                for (QAction* action : toolbar->actions()) {
                    const QWidget* item = toolbar->widgetForAction(action);
                    if (item != nullptr && !action->isSeparator())
                        VerifyWhole(*item, w, action->text());
                }
            }
            for (const TSearchEdit* search : shown->findChildren<TSearchEdit*>()) {
                VerifyWhole(*search, w, search->objectName());
                QFont italic = search->font();
                italic.setItalic(true);
                QVERIFY2(search->width() >=
                             QFontMetrics(italic).horizontalAdvance(TSearchEdit::PlaceholderText) + search->height(),
                         qPrintable(search->objectName()));
            }
            for (const TDataGrid* grid : shown->findChildren<TDataGrid*>()) {
                VerifyWhole(*grid, w, grid->objectName());
                VerifyColumns(*grid);
            }
        }
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
