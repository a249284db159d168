/*
 * Drives the main window through a TWindowFixture, whose budget holds four transactions: three in
 * the month of Today and one in the month before. The tests check the transaction grid, the
 * side-bar totals, the calendar in month and day mode, quick add, the editor and delete, menus,
 * and what the window keeps in settings. They act either through widgets and QTest input or
 * through TfmMain's public methods, replace the editor dialogs through the fixture's dialogs
 * hooks, and answer messages through TPrompt, which init resets before each test. Settings tests
 * close the window, change the fixture's storage and open it again, so what is stored on close is
 * what the next window reads.
 */
#include "ColorText.h"
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "ScheduleRules.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "TDbConnection.h"
#include "TPrompt.h"
#include "TRoundedShape.h"
#include "TSearchEdit.h"
#include "TWindowFixture.h"
#include "TfmApproveTransactions.h"
#include "TfmMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

/// Keeps every activation from the windows, as a desktop without a window
/// manager does.
class TActivationBlocker : public QObject
{
public:
    // Returns true for both activation events, so no widget is told its window became active;
    // every other event goes on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowActivate)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestFmMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    // Clears queued answers and the record of shown messages before each test, so a failed test's
    // leftovers cannot reach the next.
    void init() { TPrompt::Reset(); }

    // Every toolbar, and each of its direct buttons other than Qt's extension button, shows its
    // text beside the icon, and every icon paints at least one pixel that is not fully transparent
    // at 16 by 16.
    void toolbarsShowIconsAsTheDesktopPrefers()
    {
        TWindowFixture f;
        const QList<QToolBar*> toolbars = f.window->findChildren<QToolBar*>();
        QVERIFY(toolbars.size() >= 4);
        for (QToolBar* toolbar : toolbars) {
            // Fusion states no preference, which must not leave the words out.
            QCOMPARE(toolbar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            for (QToolButton* button : toolbar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
                // qt_toolbar_ext_button is the overflow button QToolBar adds on its own; it has no
                // caption or icon of this window.
                if (button->objectName() == QLatin1String("qt_toolbar_ext_button"))
                    continue;
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
                // Without an icon theme, as here, the program's own drawing shows.
                const QImage image = button->icon().pixmap(QSize(16, 16), QIcon::Normal).toImage();
                bool painted = false;
                // Both loops stop at the first pixel with any alpha.
                for (int y = 0; y < image.height() && !painted; ++y)
                    for (int x = 0; x < image.width() && !painted; ++x)
                        painted = qAlpha(image.pixel(x, y)) > 0;
                // The button's text names the one whose icon drew nothing.
                QVERIFY2(painted, qPrintable(button->text()));
            }
        }
    }

    // The window opens on Today with the month's three transactions; income 2,000.00 less expenses
    // 52.50 gives the net 1,947.50, and the running total 1,848.50 also takes the earlier month's
    // 99.00 of expenses.
    void opensOnTheMonthOfToday()
    {
        TWindowFixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Quillpurse - Test"));
        QCOMPARE(f.ui.mcActivityCalendar->selectedDate(), Today);
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market"}));
        QCOMPARE(f.ui.laIncome->text(), QStringLiteral("2,000.00"));
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("52.50"));
        QCOMPARE(f.ui.ShapeNetIncome->text(), QStringLiteral("1,947.50"));
        QCOMPARE(f.ui.ShapeRunningTotal->text(), QStringLiteral("1,848.50"));
        // The day bar names the day of the current transaction, the month's first.
        QCOMPARE(f.ui.laDay->text(), QStringLiteral(" 3/2/2026: "));
        // market is dated Today, so once it is the current transaction the day bar says Today
        // instead of a date.
        QVERIFY(
            f.budget.module->Transactions().tmTransactions.Locate(QStringLiteral("notes"), QStringLiteral("market")));
        QCOMPARE(f.ui.laDay->text(), QStringLiteral(" Today: "));
    }

    // Another program's change to the open file shows on the user's next
    // action, or when the window becomes active again; until then nothing
    // is read again.
    void anotherProgramsChangeShows_data()
    {
        QTest::addColumn<bool>("activation");
        QTest::addRow("on the next action") << false;
        QTest::addRow("when the window becomes active") << true;
    }

    // Another connection adds a 25.00 expense to the open file; processing events alone does not
    // show it, while a click on a kind button or the window becoming active again does.
    void anotherProgramsChangeShows()
    {
        QFETCH(bool, activation);
        TWindowFixture f;
        // The window's own activation, and the look it takes then, come first.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::qWait(50);
        {
            // The second connection is closed at the end of the block, before the main window is
            // looked at.
            TDbConnection other;
            other.Open(f.budget.fileName, {});
            // The raw insert stores 250000 for what the window shows as 25.00, as the expenses
            // below bear out.
            other.Execute(QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, notes) "
                                         "VALUES ('2026-03-10', 0, 250000, :catid, 1, 'elsewhere')"),
                          {{QStringLiteral("catid"), f.food}});
        }
        QApplication::processEvents();
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market"}));

        QWidget elsewhere;
        if (activation) {
            elsewhere.show();
            elsewhere.activateWindow();
            // Waits until the other window really is active, so activating the main window
            // afterwards is a change.
            QTRY_VERIFY(elsewhere.isActiveWindow());
            f.window->activateWindow();
        } else {
            f.ui.rbInFlow->click();
        }

        // QTRY_COMPARE keeps polling, since the reread comes through the event loop.
        QTRY_COMPARE(f.Notes(), QStringList({"bakery", "March pay", "elsewhere", "market"}));
        // 52.50 plus the 25.00 added elsewhere; the running total falls by the same 25.00.
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("77.50"));
        QCOMPARE(f.ui.ShapeRunningTotal->text(), QStringLiteral("1,823.50"));
    }

    // Each row names the kind button, the typeid expected in the table and the side totals after
    // adding 25: an expense takes expenses from 52.50 to 77.50, while an income and a refund both
    // take the income label from 2,000.00 to 2,025.00.
    void quickAddOfEachKind_data()
    {
        // A pointer to a TMainWidgets member, so each row picks its radio button out of the one
        // fixture.
        QTest::addColumn<QRadioButton * TMainWidgets::*>("kind");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QString>("income");
        QTest::addColumn<QString>("expenses");
        QTest::newRow("expense") << &TMainWidgets::rbOutFlow << 1 << "2,000.00"
                                 << "77.50";
        QTest::newRow("income") << &TMainWidgets::rbInFlow << 2 << "2,025.00"
                                << "52.50";
        QTest::newRow("refund") << &TMainWidgets::rbRefund << 3 << "2,025.00"
                                << "52.50";
    }

    void quickAddOfEachKind()
    {
        QFETCH(QRadioButton * TMainWidgets::*, kind);
        QFETCH(int, typeId);
        QFETCH(QString, income);
        QFETCH(QString, expenses);
        TWindowFixture f;
        (f.ui.*kind)->click();
        QCOMPARE(f.ui.cbCategory->currentIndex(), 0); // switching kinds selects "(no category)"
        // Index 1 is the first real category in that kind's list.
        f.ui.cbCategory->setCurrentIndex(1);
        f.ui.edDate->setDate(QDate(2026, 3, 10));
        f.ui.meNotes->setPlainText(QStringLiteral("quick"));
        f.ui.edAmount->SetValue(25);
        f.ui.btAddTransaction->click();

        // Emptied, not 0: a second Enter adds nothing nobody typed.
        QCOMPARE(f.ui.edAmount->Value(), std::nullopt);
        QVERIFY(f.ui.edAmount->text().isEmpty());
        QVERIFY(f.ui.meNotes->toPlainText().isEmpty());
        QCOMPARE(f.ui.edDate->date(), QDate(2026, 3, 10)); // kept for the next entry
        // The typeid stored: 1 for an expense, 2 for an income, 3 for a refund, as the data rows
        // give.
        QCOMPARE(f.budget.module->Connection()
                     .QueryValue(QStringLiteral("SELECT typeid FROM transactions WHERE notes='quick'"), {})
                     .toInt(),
                 typeId);
        QCOMPARE(f.ui.laIncome->text(), income);
        QCOMPARE(f.ui.laExpenses->text(), expenses);
        QVERIFY(f.Notes().contains(QStringLiteral("quick")));
    }

    // EditTransaction gives the current record to the editor hook; on true the record and the
    // totals change, and on false it returns false. Expenses going from 52.50 to 53.75 with the
    // new 41.25 shows market was 40.00.
    void editThroughTheEditor()
    {
        TWindowFixture f;
        TDataSet& month = f.budget.module->Transactions().tmTransactions;
        QVERIFY(month.Locate(QStringLiteral("notes"), QStringLiteral("market")));
        f.budget.dialogs.editTransaction = [](TTransaction& transaction) {
            transaction.outflow = 41.25;
            transaction.notes = QStringLiteral("farmers market");
            return true;
        };
        QVERIFY(f.window->EditTransaction(month));
        QCOMPARE(month.AsString(QStringLiteral("notes")), QStringLiteral("farmers market"));
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("53.75"));

        f.budget.dialogs.editTransaction = [](TTransaction&) { return false; };
        QVERIFY(!f.window->EditTransaction(month));
    }

    // No leaves all three rows; Yes deletes the current row, market, the last in the list, and the
    // row above it becomes current.
    void deleteReselectsTheNeighbour()
    {
        TWindowFixture f;
        TDataSet& month = f.budget.module->Transactions().tmTransactions;
        QVERIFY(month.Locate(QStringLiteral("notes"), QStringLiteral("market"))); // the last row

        TPrompt::setNextAnswer(TPrompt::TAnswer::No);
        QVERIFY(!f.window->DeleteSelectedTransactions(*f.ui.grTransactions));
        QCOMPARE(month.RecordCount(), 3);

        TPrompt::setNextAnswer(TPrompt::TAnswer::Yes);
        QVERIFY(f.window->DeleteSelectedTransactions(*f.ui.grTransactions));
        // The question counts the rows and uses the singular for one.
        QCOMPARE(TPrompt::Shown().last(), QStringLiteral("Delete 1 transaction?"));
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay"}));
        QCOMPARE(month.AsString(QStringLiteral("notes")), QStringLiteral("March pay"));
    }

    // The search field shows a placeholder until it gets focus, then filters as text is set: "12"
    // finds bakery through its amount 12.50 (52.50 less market's 40.00), "FOOD" finds both lines
    // in the Food category, and clearing brings back all three.
    void searchFiltersTheList()
    {
        TWindowFixture f;
        TSearchEdit* search = f.ui.edSearch;
        QVERIFY(search->ShowsPlaceholder());
        QCOMPARE(search->text(), QStringLiteral("Search..."));
        QCOMPARE(f.Notes().size(), 3);
        search->setFocus();
        // The FocusIn is sent directly, so the placeholder goes as it would on a real focus.
        QFocusEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(search, &focusIn);
        search->setText(QStringLiteral("12"));
        QCOMPARE(f.Notes(), QStringList({"bakery"}));
        search->setText(QStringLiteral("FOOD"));
        QCOMPARE(f.Notes(), QStringList({"bakery", "market"}));
        search->clear();
        QCOMPARE(f.Notes().size(), 3);
    }

    // Descending sort by notes stays through month changes, is stored on close, and comes back
    // from storage when the window reopens.
    void sortSurvivesMonthChangeAndRestart()
    {
        TWindowFixture f;
        f.ui.grTransactions->SetSort({{QStringLiteral("notes"), true}});
        QCOMPARE(f.Notes(), QStringList({"market", "March pay", "bakery"}));

        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 2, 10));
        QCOMPARE(f.Notes(), QStringList({"february"}));
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 3, 10));
        QCOMPARE(f.Notes(), QStringList({"market", "March pay", "bakery"}));

        f.CloseWindow();
        // Stored as the direction letter followed by the field, "D" here for descending.
        QCOMPARE(f.budget.module->Storage().ReadString(QStringLiteral("grTransactions_sort\\Item0"), {}),
                 QStringLiteral("Dnotes"));
        // Clears the module's sort, so the reopened window can only get it from storage.
        f.budget.module->Transactions().SortTransactions(QString(), false);
        f.OpenWindow();
        QCOMPARE(f.Notes(), QStringList({"market", "March pay", "bakery"}));
    }

    // In month mode a click moves only the quick-add date; a double click shows that day alone
    // while the side bar keeps the month. A click in day mode shows the other day; a double click
    // on the day shown returns to the month; a click that changes month only shows that month.
    void dayMode()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        // A click on another day of the month in month mode reloads nothing.
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 3, 5));
        QCOMPARE(f.Notes().size(), 3);
        QCOMPARE(f.ui.edDate->date(), QDate(2026, 3, 5));

        // Called directly, as a double click on the selected day does.
        w.mcActivityCalendarDblClick();
        QVERIFY(w.DayMode());
        QCOMPARE(f.Notes(), QStringList({"March pay"}));
        QCOMPARE(f.ui.laDay->text(), QStringLiteral(" 3/5/2026: "));
        // Day totals cover only the day shown: March pay's 2,000.00 and no expenses.
        QCOMPARE(f.ui.laDayTotals->text(), QStringLiteral("Income: 2,000.00, Expenses: 0.00, Refunds: 0.00"));
        QCOMPARE(f.ui.laIncome->text(), QStringLiteral("2,000.00")); // the side bar keeps the whole month

        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 3, 18)); // a click on another day in day mode
        QCOMPARE(f.Notes(), QStringList({"market"}));
        w.mcActivityCalendarDblClick(); // on the day shown: the whole month again
        QVERIFY(!w.DayMode());
        QCOMPARE(f.Notes().size(), 3);
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 3, 2));
        w.mcActivityCalendarDblClick(); // in month mode on another day: straight to that day
        QVERIFY(w.DayMode());
        QCOMPARE(f.Notes(), QStringList({"bakery"}));
        w.mcActivityCalendarDblClick();
        QVERIFY(!w.DayMode());

        // A double click whose click changed the month only selects that month.
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 2, 27));
        w.mcActivityCalendarDblClick();
        QVERIFY(!w.DayMode());
        QCOMPARE(f.Notes(), QStringList({"february"}));
    }

    // Clicking the kind already checked keeps the chosen category; clicking another kind shows
    // that kind's list at "(no category)".
    void quickAddKeepsTheCategoryWhenTheKindIsClickedAgain()
    {
        TWindowFixture f;
        f.ui.cbCategory->setCurrentIndex(1);
        f.ui.rbOutFlow->click(); // the kind already checked
        QCOMPARE(f.ui.cbCategory->currentIndex(), 1);
        f.ui.rbInFlow->click(); // another kind: its list, from "(no category)"
        QCOMPARE(f.ui.cbCategory->currentIndex(), 0);
    }

    // The amount field works out 20+5.5 as 25.5 on Enter and adds it: the count query finds it
    // stored as 255000, and expenses go from 52.50 to 78.00.
    void quickAddByKeyboard()
    {
        TWindowFixture f;
        f.ui.cbCategory->setCurrentIndex(1);
        f.ui.edAmount->setFocus();
        QTest::keyClicks(f.ui.edAmount, QStringLiteral("20+5.5"));
        QTest::keyClick(f.ui.edAmount, Qt::Key_Return);
        QCOMPARE(f.budget.module->Connection()
                     .QueryValue(QStringLiteral("SELECT count(*) FROM transactions WHERE outflow=255000"), {})
                     .toInt(),
                 1);
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("78.00"));
        QCOMPARE(f.Notes().size(), 4);
    }

    // Each row gives typed text that is no amount and part of the message shown: letters anywhere,
    // a comma as the decimal mark, a value past the range of 999,999,999.99 either way, or nothing
    // at all.
    void quickAddRefusesWhatIsNoAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "abc"
                                 << "\"abc\" is not an amount";
        QTest::newRow("a trailing letter") << "7x"
                                           << "\"7x\" is not an amount";
        QTest::newRow("comma decimals") << "15,30"
                                        << "\"15,30\" is not an amount";
        QTest::newRow("twenty nines") << "99999999999999999999"
                                      << "between -999,999,999.99 and 999,999,999.99";
        QTest::newRow("empty") << ""
                               << "The amount is empty";
    }

    // Enter with text that is no amount shows one message and adds nothing, leaving every input as
    // typed and the amount marked; once the text is corrected, Enter adds 15.30 with no further
    // message.
    void quickAddRefusesWhatIsNoAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TWindowFixture f;
        Tdm& module = *f.budget.module;
        const auto count = [&module] {
            return module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), {}).toInt();
        };
        f.ui.cbCategory->setCurrentIndex(1);
        f.ui.edDate->setDate(QDate(2026, 3, 10));
        f.ui.meNotes->setPlainText(QStringLiteral("typed"));
        // SetValue puts 25 in the field; the select-and-delete below removes it, so the value
        // Enter reads comes from the typed text alone.
        f.ui.edAmount->SetValue(25); // an earlier amount, no longer shown once the text is replaced
        f.ui.edAmount->selectAll();
        QTest::keyClick(f.ui.edAmount, Qt::Key_Delete);
        QTest::keyClicks(f.ui.edAmount, typed);

        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        QTest::keyClick(f.ui.edAmount, Qt::Key_Return);
        QCOMPARE(TPrompt::Shown().size(), 1);
        QVERIFY2(TPrompt::Shown().constLast().contains(message), qPrintable(TPrompt::Shown().constLast()));
        // Still the fixture's four rows.
        QCOMPARE(count(), 4);
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("52.50"));
        // Every input stays as typed, the amount marked.
        QCOMPARE(f.ui.edAmount->text(), typed);
        QVERIFY(f.ui.edAmount->IsMarkedInvalid());
        QCOMPARE(f.ui.meNotes->toPlainText(), QStringLiteral("typed"));
        QCOMPARE(f.ui.cbCategory->currentIndex(), 1);
        QCOMPARE(f.ui.edDate->date(), QDate(2026, 3, 10));

        // Put right, the next Enter adds what the field shows.
        f.ui.edAmount->selectAll();
        QTest::keyClicks(f.ui.edAmount, QStringLiteral("15.30"));
        QTest::keyClick(f.ui.edAmount, Qt::Key_Return);
        QCOMPARE(count(), 5);
        QCOMPARE(module.Connection()
                     .QueryValue(QStringLiteral("SELECT outflow FROM transactions WHERE notes='typed'"), {})
                     .toDouble(),
                 15.3);
        // 52.50 plus 15.30.
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("67.80"));
        QCOMPARE(TPrompt::Shown().size(), 1);
    }

    // The amount starts empty and is emptied after each entry: Enter on it
    // adds nothing; a zero typed on purpose is added as typed.
    void quickAddEnterOnAnEmptyAmountAddsNothing()
    {
        TWindowFixture f;
        Tdm& module = *f.budget.module;
        const auto count = [&module] {
            return module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), {}).toInt();
        };
        QVERIFY(f.ui.edAmount->text().isEmpty());
        f.ui.edAmount->setFocus();
        // Each empty Enter shows a message that needs an answer.
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        QTest::keyClick(f.ui.edAmount, Qt::Key_Return);
        QCOMPARE(count(), 4);
        QTest::keyClicks(f.ui.edAmount, QStringLiteral("20"));
        QTest::keyClick(f.ui.edAmount, Qt::Key_Return);
        // A typed 20 is added and empties the field, which the next Enter meets.
        QCOMPARE(count(), 5);
        f.ui.edAmount->setFocus();
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        QTest::keyClick(f.ui.edAmount, Qt::Key_Return);
        QCOMPARE(count(), 5);
        // Two messages, one for each empty Enter; the entries of 20 and 0 showed none.
        QCOMPARE(TPrompt::Shown().size(), 2);
        for (const QString& shown : TPrompt::Shown())
            QVERIFY2(shown.contains(QStringLiteral("The amount is empty")), qPrintable(shown));
        QTest::keyClicks(f.ui.edAmount, QStringLiteral("0"));
        QTest::keyClick(f.ui.edAmount, Qt::Key_Return);
        // The typed 0 is added, and the query below finds it with both amounts zero.
        QCOMPARE(count(), 6);
        QCOMPARE(module.Connection()
                     .QueryValue(QStringLiteral("SELECT count(*) FROM transactions WHERE outflow=0 AND inflow=0"), {})
                     .toInt(),
                 1);
    }

    // The schedules due are offered once the window shows, also where nothing
    // activates it (no window manager, a window opened in the background).
    void dueSchedulesAreOfferedWithoutAnActivation()
    {
        TWindowFixture f;
        f.CloseWindow();
        // A schedule added while the window is closed, so it is due when the window opens again.
        f.budget.AddScheduleRow(1, QDate(2026, 3, 11), {}, 1, 25, f.food, 0, QStringLiteral("gym"));
        // A desktop that never activates the window.
        TActivationBlocker blocker;
        qApp->installEventFilter(&blocker);
        // The guard removes the filter even when a check fails and the function leaves early.
        const auto removeBlocker = qScopeGuard([&blocker] { qApp->removeEventFilter(&blocker); });
        int offered = 0;
        WhenModalNamed(QStringLiteral("fmApproveTransactions"), [&](QDialog* dialog) {
            auto* window = qobject_cast<TfmApproveTransactions*>(dialog);
            // offered records how many lines the approval dialog lists; the QTRY below waits for
            // 2.
            offered = window->lvApprove->topLevelItemCount();
            // Cancel closes the dialog with nothing approved.
            window->btCancel->click();
        });
        f.OpenWindow();
        QTRY_COMPARE(offered, 2);
        // Once only.
        const TNoModal noWindow;
        f.window->hide();
        f.window->show();
        QTest::qWait(300);
    }

    // Each row gives the day shown first (day mode when valid), the date typed for quick add,
    // where the calendar must end, whether day mode holds, the grid's notes and expenses. A date
    // outside what is shown moves the calendar there: in day mode another day of the month stays
    // in day mode, another month ends it. For the earlier month, its 99.00 plus the new 25.00
    // gives 124.00.
    void addedTransactionIsShownWhereverItIsDated_data()
    {
        QTest::addColumn<QDate>("dayShown"); // null: the month of today in month mode
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("calendar");
        QTest::addColumn<bool>("dayMode");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QString>("expenses");

        QTest::newRow("in the month shown") << QDate() << QDate(2026, 3, 10) << Today << false
                                            << QStringList({"bakery", "March pay", "quick", "market"}) << "77.50";
        QTest::newRow("an earlier month") << QDate() << QDate(2026, 2, 14) << QDate(2026, 2, 14) << false
                                          << QStringList({"quick", "february"}) << "124.00";
        QTest::newRow("two centuries back")
            << QDate() << QDate(1826, 5, 4) << QDate(1826, 5, 4) << false << QStringList({"quick"}) << "25.00";
        QTest::newRow("day mode, the day shown") << QDate(2026, 3, 5) << QDate(2026, 3, 5) << QDate(2026, 3, 5) << true
                                                 << QStringList({"March pay", "quick"}) << "77.50";
        QTest::newRow("day mode, another day") << QDate(2026, 3, 5) << QDate(2026, 3, 10) << QDate(2026, 3, 10) << true
                                               << QStringList({"quick"}) << "77.50";
        QTest::newRow("day mode, another month") << QDate(2026, 3, 5) << QDate(2026, 4, 2) << QDate(2026, 4, 2) << false
                                                 << QStringList({"quick"}) << "25.00";
    }

    void addedTransactionIsShownWhereverItIsDated()
    {
        QFETCH(QDate, dayShown);
        QFETCH(QDate, date);
        QFETCH(QDate, calendar);
        QFETCH(bool, dayMode);
        QFETCH(QStringList, notes);
        QFETCH(QString, expenses);
        TWindowFixture f;
        TfmMain& w = *f.window;
        if (dayShown.isValid()) {
            f.ui.mcActivityCalendar->setSelectedDate(dayShown);
            w.mcActivityCalendarDblClick();
            QVERIFY(w.DayMode());
        }
        f.ui.edDate->setDate(date);
        f.ui.meNotes->setPlainText(QStringLiteral("quick"));
        f.ui.edAmount->SetValue(25);
        f.ui.btAddTransaction->click();

        // The calendar both selects the date and pages to its month and year.
        QCOMPARE(f.ui.mcActivityCalendar->selectedDate(), calendar);
        QCOMPARE(f.ui.mcActivityCalendar->yearShown(), calendar.year());
        QCOMPARE(f.ui.mcActivityCalendar->monthShown(), calendar.month());
        QCOMPARE(w.DayMode(), dayMode);
        QCOMPARE(f.Notes(), notes);
        QCOMPARE(f.budget.module->Transactions().tmTransactions.AsString(QStringLiteral("notes")),
                 QStringLiteral("quick"));
        // The new transaction is also the grid's current row.
        QCOMPARE(f.ui.grTransactions->currentIndex().row(), notes.indexOf(QStringLiteral("quick")));
        QCOMPARE(f.ui.laExpenses->text(), expenses);
        QCOMPARE(f.ui.edDate->date(), date);
    }

    // Each row either adds through New or edits market, giving the editor a date; the calendar
    // follows the saved transaction's date and the grid makes it current. Edited within the month,
    // market turns into saved; edited into another month, saved is all that shows there.
    void editorFollowsTheTransactionToItsDate_data()
    {
        QTest::addColumn<bool>("edit"); // else New
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("calendar");
        QTest::addColumn<QStringList>("notes");

        QTest::newRow("new, in the month shown")
            << false << QDate(2026, 3, 3) << Today << QStringList({"bakery", "saved", "March pay", "market"});
        QTest::newRow("new, two centuries back")
            << false << QDate(1826, 5, 4) << QDate(1826, 5, 4) << QStringList({"saved"});
        QTest::newRow("edited within the month")
            << true << QDate(2026, 3, 3) << Today << QStringList({"bakery", "saved", "March pay"});
        QTest::newRow("edited into another month")
            << true << QDate(2025, 12, 24) << QDate(2025, 12, 24) << QStringList({"saved"});
    }

    void editorFollowsTheTransactionToItsDate()
    {
        QFETCH(bool, edit);
        QFETCH(QDate, date);
        QFETCH(QDate, calendar);
        QFETCH(QStringList, notes);
        TWindowFixture f;
        TfmMain& w = *f.window;
        QVERIFY(
            f.budget.module->Transactions().tmTransactions.Locate(QStringLiteral("notes"), QStringLiteral("market")));
        // Whatever the editor was opened with, it returns a 3.00 expense named saved on the row's
        // date.
        f.budget.dialogs.editTransaction = [date](TTransaction& transaction) {
            transaction.typeId = TransactionType::Expense;
            transaction.date = date;
            transaction.outflow = 3;
            transaction.notes = QStringLiteral("saved");
            return true;
        };
        auto* action = w.findChild<QAction*>(QLatin1String(edit ? "sbEditTransaction" : "sbAddNewTransaction"));
        QVERIFY(action);
        action->trigger();

        QCOMPARE(f.ui.mcActivityCalendar->selectedDate(), calendar);
        QCOMPARE(f.ui.mcActivityCalendar->monthShown(), calendar.month());
        QCOMPARE(f.Notes(), notes);
        QCOMPARE(f.budget.module->Transactions().tmTransactions.AsString(QStringLiteral("notes")),
                 QStringLiteral("saved"));
        QCOMPARE(f.ui.grTransactions->currentIndex().row(), notes.indexOf(QStringLiteral("saved")));
    }

    void calendarByMouse()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        // The calendar's grid of days is an item view inside the widget.
        auto* days = f.ui.mcActivityCalendar->findChild<QAbstractItemView*>();
        QVERIFY(days);
        // The cell of a day of the shown month: day numbers above 14 appear once in the grid.
        const auto cellOf = [days](int day) {
            QAbstractItemModel* model = days->model();
            // Starts at row 1, past the calendar grid's header row of weekday names.
            for (int row = 1; row < model->rowCount(); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    if (model->index(row, column).data().toInt() == day)
                        return days->visualRect(model->index(row, column)).center();
            return QPoint();
        };

        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, cellOf(15)); // month mode: nothing reloads
        QCOMPARE(f.ui.mcActivityCalendar->selectedDate(), QDate(2026, 3, 15));
        QCOMPARE(f.ui.edDate->date(), QDate(2026, 3, 15));
        QCOMPARE(f.Notes().size(), 3);

        // A double click as the mouse makes it: a click, then the double click and its release.
        const auto doubleClick = [days](const QPoint& point) {
            QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, point);
            QTest::mouseDClick(days->viewport(), Qt::LeftButton, {}, point);
            QTest::mouseRelease(days->viewport(), Qt::LeftButton, {}, point);
        };
        // The same day twice: the first double click shows the day alone, the second the month.
        doubleClick(cellOf(18)); // the day alone
        QVERIFY(w.DayMode());
        QCOMPARE(f.Notes(), QStringList({"market"}));
        // The day double-clicked is Today, so the day bar says so.
        QCOMPARE(f.ui.laDay->text(), QStringLiteral(" Today: "));
        doubleClick(cellOf(18)); // the month again
        QVERIFY(!w.DayMode());
        QCOMPARE(f.Notes().size(), 3);
    }

    // The side-bar totals are cached: rows added behind the window do not show on page switches or
    // on a new date in the same month. MarkStale with StaleSchedules works out the expected totals
    // alone, StaleActualTotals the actual ones, and a month change works out both.
    void sideBarTotalsAreWorkedOutOncePerChange()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 4, 10));
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("0.00"));
        QCOMPARE(f.ui.laExpectedExpenses->text(), QStringLiteral("0.00"));

        // Changed behind the window's back: only working the totals out again shows it.
        f.budget.AddTransactionRow(QDate(2026, 4, 2), 1, 1, f.food, QStringLiteral("behind"));
        f.budget.AddScheduleRow(ScheduleRules::ScheduleKind::Monthly, QDate(2026, 4, 20), QDate(), 1, 7, f.food, 0,
                                QStringLiteral("rent"));
        f.budget.module->Schedules().ReloadSchedules(0);
        // Visits every page and returns to the first; none of this works the totals out again.
        for (const int page : {1, 2, 3, 0})
            f.ui.pcMain->setCurrentIndex(page);
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 4, 12));
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("0.00"));
        QCOMPARE(f.ui.laExpectedExpenses->text(), QStringLiteral("0.00"));

        // A change marks them again; saved schedules bring the expected totals along.
        w.MarkStale(TfmMain::StaleSchedules, true);
        // 7.00 from the monthly schedule; actual expenses are still the cached 0.00.
        QCOMPARE(f.ui.laExpectedExpenses->text(), QStringLiteral("7.00"));
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("0.00"));
        w.MarkStale(TfmMain::StaleActualTotals, true);
        // Now the 1.00 added behind the window's back.
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("1.00"));
        // And another month works both out for that month.
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 3, 1));
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("52.50"));
        QCOMPARE(f.ui.laExpectedExpenses->text(), QStringLiteral("0.00"));
    }

    // ReloadAfterDatabaseChange leaves day mode, shows the whole month and takes the bold marker
    // off the day.
    void reopeningTheFileShowsItsWholeMonth()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 3, 5));
        w.mcActivityCalendarDblClick();
        QVERIFY(w.DayMode());
        w.ReloadAfterDatabaseChange();
        QVERIFY(!w.DayMode());
        QCOMPARE(f.Notes().size(), 3);
        QCOMPARE(f.ui.mcActivityCalendar->dateTextFormat(QDate(2026, 3, 5)).fontWeight(), QFont::Normal);
    }

    void opensCentredWithinTheScreen()
    {
        // The screen is smaller than the content asks for: as large as the screen allows.
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const QRect available = f.window->screen()->availableGeometry();
        const QRect frame = f.window->frameGeometry();
        QVERIFY(available.contains(frame));
        // The frame's centre is within 2 pixels of the screen's in Manhattan distance.
        QVERIFY((frame.center() - available.center()).manhattanLength() <= 2);
    }

    // Rows made by a schedule, those with an atid, are drawn in italic, and cells of the quick
    // add's category are yellow, in the background or, on the selected row, in the text.
    void transactionsPagePaintsScheduleRowsAndTheChosenCategory()
    {
        TWindowFixture f;
        Tdm& module = *f.budget.module;
        module.Connection().dbConnection.Execute(QStringLiteral("UPDATE transactions SET atid=7 WHERE notes='bakery'"));
        f.window->ReloadAfterDatabaseChange();
        // IndexOfCategory gives the combo index of food within kind 1, the expense list.
        f.ui.cbCategory->setCurrentIndex(module.Categories().IndexOfCategory(1, f.food));
        TDataGrid& grid = *f.ui.grTransactions;
        const int nameColumn = 1;
        QHash<QString, TDataGrid::TCellParams> byNotes;
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            // RecordOfRow maps a grid row to its record, so the hash is keyed by notes whatever
            // the row order.
            const QString notes =
                module.Transactions()
                    .tmTransactions
                    .RecordValue(module.Transactions().tmTransactions.RecordOfRow(row), QStringLiteral("notes"))
                    .toString();
            byNotes.insert(notes, grid.CellParams(grid.model()->index(row, nameColumn)));
        }
        QVERIFY(byNotes.value(QStringLiteral("bakery")).Italic); // made by a schedule
        QVERIFY(!byNotes.value(QStringLiteral("market")).Italic);
        // The cells of the quick add's category are yellow (its text, on a selected row).
        const auto yellow = [](const TDataGrid::TCellParams& cell) {
            return cell.Background == Colors::clYellow || cell.FontColor == Colors::clYellow;
        };
        QVERIFY(yellow(byNotes.value(QStringLiteral("market"))));
        QVERIFY(yellow(byNotes.value(QStringLiteral("bakery"))));
        QVERIFY(!yellow(byNotes.value(QStringLiteral("March pay"))));
    }

    // A stored placement reads as left, top, right, bottom: "10,10,710,590" gives 700 by 580 at
    // 10,10. A key naming the screen size wins over the plain key; a stored pixels-per-inch other
    // than the screen's, or values that overflow or are upside down, leave the window at its
    // designed size.
    void placementByScreenSize_data()
    {
        QTest::addColumn<QString>("sizedPlacement"); // under the key naming today's screen size; empty: none
        QTest::addColumn<QString>("placement");      // under the plain key
        QTest::addColumn<int>("pixelsPerInch");      // 0: today's
        QTest::addColumn<QRect>("expected");         // null: the size the window opens at
        // The offscreen screen is 800 x 800.
        QTest::newRow("screen size key wins") << "10,10,710,590"
                                              << "20,15,720,595" << 0 << QRect(10, 10, 700, 580);
        QTest::newRow("plain key") << QString() << "20,15,720,595" << 0 << QRect(20, 15, 700, 580);
        QTest::newRow("other resolution") << QString() << "20,15,720,595" << 300 << QRect();
        // Brought inside the screen with its frame of 2 pixels, made smaller where it must.
        QTest::newRow("larger than the screen") << QString() << "0,0,60000,60000" << 0 << QRect(2, 2, 796, 796);
        QTest::newRow("on a screen that has gone")
            << QString() << "5000,5000,5700,5580" << 0 << QRect(98, 218, 700, 580);
        QTest::newRow("partly off the screen") << QString() << "-300,100,400,680" << 0 << QRect(2, 100, 700, 580);
        QTest::newRow("huge numbers") << QString() << "-2147483648,0,2147483647,100" << 0 << QRect();
        QTest::newRow("upside down") << QString() << "500,500,100,100" << 0 << QRect();
    }

    void placementByScreenSize()
    {
        QFETCH(QString, sizedPlacement);
        QFETCH(QString, placement);
        QFETCH(int, pixelsPerInch);
        QFETCH(QRect, expected);
        TWindowFixture f;
        const QSize designed = f.window->size();
        const QSize screen = f.window->screen()->geometry().size();
        f.CloseWindow();
        TIniStorage& storage = f.budget.module->Storage();
        // The size key names the screen's width and height, 800x800 on the offscreen screen.
        const QString sizedKey = QStringLiteral("fmMain\\NormPos(%1x%2)").arg(screen.width()).arg(screen.height());
        storage.WriteString(QStringLiteral("fmMain\\NormPos"), placement);
        if (sizedPlacement.isEmpty())
            storage.DeleteValue(sizedKey);
        else
            storage.WriteString(sizedKey, sizedPlacement);
        if (pixelsPerInch > 0)
            storage.WriteInteger(QStringLiteral("fmMain\\PixelsPerInch"), pixelsPerInch);

        f.OpenWindow();
        // A null rect means the stored placement was ignored, so only the designed size is
        // compared.
        if (expected.isNull()) {
            QCOMPARE(f.window->size(), designed);
        } else {
            QCOMPARE(f.window->geometry(), expected);
        }
    }

    // Ctrl+click adds the third row to the first; Delete then asks once, counting two, and removes
    // both, leaving the middle row.
    void deleteActsOnEverySelectedRow()
    {
        TWindowFixture f;
        TDataGrid& grid = *f.ui.grTransactions;
        QVERIFY(grid.MultiSelect());
        // Ctrl+click adds a row to the selection, as the user does it.
        grid.selectRow(0);
        const QPoint third = grid.visualRect(grid.model()->index(2, 1)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, third);
        QCOMPARE(grid.SelectedRecords().size(), 2);

        TPrompt::setNextAnswer(TPrompt::TAnswer::Yes);
        QTest::keyClick(&grid, Qt::Key_Delete);
        QCOMPARE(TPrompt::Shown(), QStringList({QStringLiteral("Delete 2 transactions?")}));
        QCOMPARE(f.Notes(), QStringList({"March pay"}));
    }

    // Return on the focused grid opens the editor once, on the selected row.
    void enterOnARowOpensTheEditor()
    {
        TWindowFixture f;
        TDataGrid& grid = *f.ui.grTransactions;
        int edited = 0;
        f.budget.dialogs.editTransaction = [&edited](TTransaction& transaction) {
            ++edited;
            transaction.notes = QStringLiteral("edited");
            return true;
        };
        grid.setFocus();
        grid.selectRow(1);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(edited, 1);
        QVERIFY(f.Notes().contains(QStringLiteral("edited")));
    }

    // Edit and Delete are enabled only while the grid has a row: a month without transactions, or
    // a search that matches nothing, disables both.
    void editAndDeleteNeedARow()
    {
        TWindowFixture f;
        auto* edit = f.window->findChild<QAction*>(QStringLiteral("sbEditTransaction"));
        auto* remove = f.window->findChild<QAction*>(QStringLiteral("sbDeleteTransaction"));
        QVERIFY(edit->isEnabled() && remove->isEnabled());
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 1, 10)); // a month without transactions
        QVERIFY(!edit->isEnabled() && !remove->isEnabled());
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 3, 10));
        QVERIFY(edit->isEnabled() && remove->isEnabled());
        f.ui.edSearch->setFocus();
        QFocusEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(f.ui.edSearch, &focusIn);
        f.ui.edSearch->setText(QStringLiteral("no such notes"));
        QVERIFY(!edit->isEnabled() && !remove->isEnabled());
    }

    // After a reload, each amount column is wider than its largest amount by more than 4 pixels.
    void amountColumnsFitTheLargestAmount()
    {
        TWindowFixture f;
        // A 2,500,000.00 income and a 1,234,567.89 expense, wider than any amount in the fixture.
        f.budget.AddTransactionRow(QDate(2026, 3, 20), 2, 2500000, f.salary, QStringLiteral("bonus"));
        f.budget.AddTransactionRow(QDate(2026, 3, 21), 1, 1234567.89, f.food, QStringLiteral("feast"));
        f.window->ReloadAfterDatabaseChange();
        TDataGrid& grid = *f.ui.grTransactions;
        const QFontMetrics metrics(grid.font());
        const auto fits = [&](const QString& field, const QString& text) {
            return grid.columnWidth(grid.ColumnOfField(field)) > metrics.horizontalAdvance(text) + 4;
        };
        QVERIFY(fits(QStringLiteral("inflow"), QStringLiteral("2,500,000.00")));
        QVERIFY(fits(QStringLiteral("outflow"), QStringLiteral("1,234,567.89")));
    }

    void menusAndShortcuts()
    {
        TWindowFixture f;
        QStringList titles;
        for (QAction* menu : f.window->menuBar()->actions())
            titles.append(menu->text());
        // The menu bar's titles in order, with their accelerator marks.
        QCOMPARE(titles, QStringList({"&File", "&View", "&Settings", "&Help"}));
        QStringList exits;
        for (QAction* action : f.window->FileMenu()->actions())
            if (action->text() == QStringLiteral("E&xit"))
                exits.append(action->shortcut().toString());
        // The desktop's Quit key, or Ctrl+Q where the desktop binds none.
        QCOMPARE(exits, QStringList({TfmMain::StandardKeys(QKeySequence::Quit).constFirst().toString()}));
        QVERIFY(!exits.constFirst().isEmpty());

        auto* today = f.window->findChild<QAction*>(QStringLiteral("mnToday"));
        QVERIFY(today);
        // Ctrl+T returns from a month without transactions to Today and its three rows.
        QCOMPARE(today->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2025, 7, 1));
        QCOMPARE(f.Notes(), QStringList());
        today->trigger();
        QCOMPARE(f.ui.mcActivityCalendar->selectedDate(), Today);
        QCOMPARE(f.Notes().size(), 3);
    }

    // In day mode the shown day is bold; clicking another day moves the bold to that day.
    void dayMarkerFollowsTheShownDay()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 3, 5));
        w.mcActivityCalendarDblClick();
        QCOMPARE(f.ui.mcActivityCalendar->dateTextFormat(QDate(2026, 3, 5)).fontWeight(), QFont::Bold);
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 3, 18)); // another day, still in day mode
        QCOMPARE(f.ui.mcActivityCalendar->dateTextFormat(QDate(2026, 3, 18)).fontWeight(), QFont::Bold);
        QCOMPARE(f.ui.mcActivityCalendar->dateTextFormat(QDate(2026, 3, 5)).fontWeight(), QFont::Normal);
    }

    // Each row gives income, expenses and the colour's low two bytes, red then green; the third
    // byte is 104 in every row. A surplus keeps green at 255 and lowers red more the larger it is
    // (100 against 50 gives 102, against 80 gives 164); a deficit does the same to green; an exact
    // balance, zero included, leaves both at 255.
    void balanceColor_data()
    {
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("expenses");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::newRow("surplus over a third") << 100.0 << 50.0 << 102 << 255;
        QTest::newRow("small surplus") << 100.0 << 80.0 << 164 << 255;
        QTest::newRow("balanced at zero") << 0.0 << 0.0 << 255 << 255;
        QTest::newRow("exact balance") << 80.0 << 80.0 << 255 << 255;
        // A negative income with no expenses gives the same colour as the large deficit.
        QTest::newRow("negative income") << -20.0 << 0.0 << 255 << 102;
        QTest::newRow("small deficit") << 80.0 << 100.0 << 255 << 164;
        QTest::newRow("large deficit") << 10.0 << 100.0 << 255 << 102;
    }

    void balanceColor()
    {
        QFETCH(double, income);
        QFETCH(double, expenses);
        QFETCH(int, red);
        QFETCH(int, green);
        const TColor color = TfmMain::BalanceColor(income, expenses);
        QCOMPARE(int(color & 0xFF), red);
        QCOMPARE(int((color >> 8) & 0xFF), green);
        QCOMPARE(int((color >> 16) & 0xFF), 104);
    }

    // The window filters the application's key events and takes Ctrl+F only on page 0; on page 3
    // it hands the event on. The second check needs the window active, so it is skipped where the
    // platform did not activate it.
    void ctrlFFocusesTheSearchOnTheTransactionsPage()
    {
        TWindowFixture f;
        QApplication::setActiveWindow(f.window.get());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
        f.ui.pcMain->setCurrentIndex(3);
        QObject* filter = f.window.get();                      // the window filters the application's key events
        QVERIFY(!filter->eventFilter(f.window.get(), &press)); // passed on, unhandled
        f.ui.pcMain->setCurrentIndex(0);
        if (!f.window->isActiveWindow())
            QSKIP("the offscreen platform did not activate the window");
        QVERIFY(filter->eventFilter(f.window.get(), &press));
    }

    // A column width and the alternate row colour set by hand are stored on close under the
    // window's section and restored on the next open.
    void layoutRestoredFromTheSettings()
    {
        TWindowFixture f;
        f.ui.grTransactions->setColumnWidth(1, 222);
        f.ui.grTransactions->SetAlternateRowColor(Colors::clSkyBlue);
        f.CloseWindow();
        TIniStorage& storage = f.budget.module->Storage();
        // "1,222" pairs column 1 with its width 222.
        QCOMPARE(storage.ReadString(QStringLiteral("fmMain\\TfmMaingrTransactions\\grTransactions.name"), {}),
                 QStringLiteral("1,222"));
        QCOMPARE(storage.ReadString(QStringLiteral("fmMain\\grTransactions_AlternateRowColor"), {}),
                 QStringLiteral("clSkyBlue"));
        QCOMPARE(storage.ReadInteger(QStringLiteral("fmMain\\ShowCmd"), 0), 1);
        QCOMPARE(storage.ReadInteger(QStringLiteral("fmMain\\Chart1_Width"), 0), 178);

        f.OpenWindow();
        QCOMPARE(f.ui.grTransactions->columnWidth(1), 222);
        QCOMPARE(f.ui.grTransactions->AlternateRowColor(), Colors::clSkyBlue);
    }

    // One file lists only "Open Manager..."; up to three are listed directly beneath it; four go
    // into an "Open File" submenu. The open file carries the check mark.
    void fileMenuItems_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QStringList>("menu"); // the File menu's captions, submenus as "name>[items]"
        QTest::newRow("one") << 1 << QStringList({"Open Manager..."});
        QTest::newRow("three") << 3 << QStringList({"Open Manager...", "Open Test", "Open Second", "Open Third"});
        QTest::newRow("four") << 4
                              << QStringList({"Open Manager...",
                                              "Open File>[Open Test, Open Second, Open Third, Open Fourth]"});
    }

    void fileMenuItems()
    {
        QFETCH(int, files);
        QFETCH(QStringList, menu);
        TWindowFixture f;
        Tdm& module = *f.budget.module;
        // The fixture's own file is registered first, as Test.
        module.FileRegistry().BudgetFiles.Add(QStringLiteral("Test"), std::make_unique<TBudgetFile>(f.budget.file));
        const QStringList others = {QStringLiteral("Second"), QStringLiteral("Third"), QStringLiteral("Fourth")};
        // Adds files - 1 more, named in order from others.
        for (int i = 0; i + 1 < files; ++i) {
            auto other = std::make_unique<TBudgetFile>();
            other->Alias = others.at(i);
            other->FileName = f.budget.dir.filePath(others.at(i) + QStringLiteral(".qpdt"));
            const QString alias = other->Alias;
            module.FileRegistry().BudgetFiles.Add(alias, std::move(other));
        }
        // Built twice: the second build replaces the first one's items.
        f.window->BuildFileMenu();
        f.window->BuildFileMenu();
        QStringList captions;
        QAction* current = nullptr;
        const QList<QAction*> actions = f.window->FileMenu()->actions();
        for (QAction* action : actions) {
            // Only the items above the first separator are compared.
            if (action->isSeparator())
                break;
            QString caption = action->text();
            if (QMenu* submenu = action->menu()) {
                QStringList items;
                for (QAction* item : submenu->actions()) {
                    items.append(item->text());
                    if (item->isChecked())
                        current = item;
                }
                caption += QStringLiteral(">[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
            } else if (action->isChecked()) {
                current = action;
            }
            captions.append(caption);
        }
        QCOMPARE(captions, menu);
        if (files > 1) {
            QVERIFY(current);
            QCOMPARE(current->text(), QStringLiteral("Open Test")); // the open file carries the check mark
            QCOMPARE(current->statusTip(), f.budget.fileName);
        }
    }

    void closingWritesTheSettingsOnce()
    {
        // The window keeps some thirty values; closing it is one action, and
        // the settings file is replaced once for all of them.
        TWindowFixture f;
        TIniStorage& storage = f.budget.module->Storage();
        // Lets writes queued while the window opened finish, so before counts only what closing
        // causes.
        QCoreApplication::processEvents();
        const int before = storage.WriteCount();
        const QByteArray fileBefore = [&] {
            QFile file(storage.FileName());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        f.CloseWindow();
        // Closing leaves the changes pending; the file is replaced once events are processed, and
        // only once.
        QCOMPARE(storage.WriteCount(), before);
        QVERIFY(storage.HasUnwrittenChanges());
        QCoreApplication::processEvents();
        QCOMPARE(storage.WriteCount(), before + 1);
        QVERIFY(!storage.HasUnwrittenChanges());
        QFile file(storage.FileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // The file really changed and holds the window's sections.
        QVERIFY(written != fileBefore);
        QVERIFY(written.contains("[fmMain]\n"));
        QVERIFY(written.contains("paCategoriesBottom_Height="));
        QVERIFY(written.contains("[fmMain\\TfmMaingrTransactions]\n"));
    }

    // An unreadable ShowCmd shows one message naming the value, and the window still opens with
    // its three rows.
    void damagedWindowSettingsStillOpenTheWindow()
    {
        TWindowFixture f;
        f.CloseWindow();
        f.budget.module->Storage().WriteString(QStringLiteral("fmMain\\ShowCmd"), QStringLiteral("maximised"));
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        f.OpenWindow();
        QVERIFY(f.window->isVisible());
        QCOMPARE(TPrompt::Shown().size(), 1);
        QVERIFY(TPrompt::Shown().first().contains(QStringLiteral("maximised")));
        QCOMPARE(f.Notes().size(), 3);
    }

    // With no database open and no current file, the window opens with its bare title and zero
    // totals, and Add offers the file manager, whose hook records one selection and adds nothing.
    void withoutADatabase()
    {
        TBudgetFixture budget;
        budget.module->Connection().CloseDatabase();
        budget.module->Connection().SetCurrentFile(nullptr);
        TfmMain window;
        // Registered after the window is built but before the click that needs the file manager.
        budget.dialogs.RegisterWith(*budget.module);
        window.show();
        const TMainWidgets ui(window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillpurse"));
        QCOMPARE(ui.laIncome->text(), QStringLiteral("0.00"));
        QCOMPARE(budget.module->Transactions().tmTransactions.RecordCount(), 0);
        ui.btAddTransaction->click(); // offers the file manager; closed, nothing is added
        QCOMPARE(budget.dialogs.fileManagerSelections.size(), 1);
    }
};

QTEST_MAIN(TestFmMain)
#include "tst_fmmain.moc"
