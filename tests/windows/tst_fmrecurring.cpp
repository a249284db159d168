/*
 * Qt Test cases for the main window's Recurring page and for processing due schedules into
 * transactions. Most tests store schedule or transaction rows straight through the fixture's
 * budget, reload or reopen the window, and drive the schedule editor (fmSchedule) and the approval
 * window (fmApproveTransactions) through WhenModalNamed callbacks. Each callback must be
 * registered before the action that opens its dialog, and a nested callback is registered inside
 * the outer one before the click that opens it. TNoModal guards are kept alive wherever the test
 * expects no approval window to appear. Checks then read the database directly, the grid's text
 * and cell parameters, and the totals labels; TPrompt is reset before each test so Shown() lists
 * only that test's prompts.
 */
#include "ModalDriver.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "TPrompt.h"
#include "TSearchEdit.h"
#include "TWindowFixture.h"
#include "TfmApproveTransactions.h"
#include "TfmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <optional>

using DateList = QList<QDate>;

namespace {

// Short form for the many dates in the data rows.
QDate D(int year, int month, int day)
{
    return QDate(year, month, day);
}

/// A schedule row stored directly; the amount goes where its type puts it. Gives its atid.
int AddSchedule(TWindowFixture& f, int stype, const QDate& tnext, const QString& notes, int typeId = 1,
                double amount = 25, int catid = 0, int hold = 0, const QDate& tend = {})
{
    // AddScheduleRow takes the end date third, ahead of the type, so the defaulted tend moves
    // forward here; an omitted end stays a null QDate.
    return f.budget.AddScheduleRow(stype, tnext, tend, typeId, amount, catid, hold, notes);
}

// Reads tnext from the schedule table itself rather than from the grid, so a test can compare what
// was stored with what the grid shows.
QDate StoredNext(TWindowFixture& f, int atid)
{
    // The empty second argument is passed to QueryValue alongside the SQL; the stored value is
    // turned back into a QDate by DateFromStored.
    return StoredValues::DateFromStored(f.budget.module->Connection().QueryValue(
        QStringLiteral("SELECT tnext FROM schedule WHERE atid=%1").arg(atid), {}));
}

// Dates of the transactions linked to schedule `atid`, oldest first, so comparisons with a
// DateList depend on order; a schedule with no transactions gives an empty list.
DateList TransactionDates(TWindowFixture& f, int atid)
{
    TQuery query(&f.budget.module->Connection().dbConnection,
                 QStringLiteral("SELECT tdate FROM transactions WHERE atid=%1 ORDER BY tdate").arg(atid));
    query.Open();
    DateList dates;
    for (query.First(); !query.Eof(); query.Next())
        dates.append(query.AsDate(QStringLiteral("tdate")));
    return dates;
}

/// The notes of the Recurring grid's rows, in the order shown.
QStringList ScheduleNotes(TWindowFixture& f)
{
    QStringList notes;
    TDataSet& schedules = f.budget.module->Schedules().quSchedule;
    // Rows are walked by display index and mapped to records through RecordOfRow, so the result
    // follows the grid's current sort and search filter.
    for (int row = 0; row < schedules.RecordCount(); ++row)
        notes.append(schedules.RecordValue(schedules.RecordOfRow(row), QStringLiteral("notes")).toString());
    return notes;
}

/// The text the Recurring grid shows for `field` on the row with `notes`.
QString ScheduleText(TWindowFixture& f, const QString& notes, const QString& field)
{
    TDataGrid& grid = *f.ui.grSchedule;
    const int row = ScheduleNotes(f).indexOf(notes);
    // A missing row yields "<no row>" instead of asking the model for row -1, so a failed compare
    // prints a readable value.
    return row < 0 ? QStringLiteral("<no row>") : grid.model()->index(row, grid.ColumnOfField(field)).data().toString();
}

/// Reopens the window on a budget with the schedules `add` stores, today
/// being `today`, so that its first activation sees them.
void ReopenWith(TWindowFixture& f, const QDate& today, const std::function<void()>& add)
{
    // The window is closed first and not reopened here: the caller registers its modal handlers
    // and then calls OpenWindow, so that opening is a fresh first activation. Today is set before
    // `add` runs so the stored dates are judged against it.
    f.CloseWindow();
    f.budget.module->Period().SetToday(today);
    add();
}

/// Lets the window's first activation run, with nothing due, so that the
/// schedules a test adds afterwards are not offered.
void LetFirstActivationPass(TWindowFixture& f)
{
    // Waits until the window is active and then drains the event queue, so work queued by the
    // activation finishes before the test stores anything.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QCoreApplication::processEvents();
}

void TriggerAction(TWindowFixture& f, const char* name)
{
    // Looks the action up by object name; `name` doubles as the failure message for both checks.
    auto* action = f.window->findChild<QAction*>(QLatin1String(name));
    QVERIFY2(action, name);
    QVERIFY2(action->isEnabled(), name);
    action->trigger();
}

void SelectCategory(QDialog* dialog, const QString& name)
{
    // If `name` is not in the list, findText gives -1 and setCurrentIndex(-1) leaves the combo
    // with no selection.
    auto* combo = Child<TCategoryCombo>(dialog, "cbCategory");
    combo->setCurrentIndex(combo->findText(name));
}

} // namespace

// Test class for the Recurring page, the schedule editor and approval of due occurrences; every
// test builds its own TWindowFixture.
class TestFmRecurring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    // Clears the prompts recorded by earlier tests, so Shown() counts and texts belong to the
    // current test alone.
    void init() { TPrompt::Reset(); }

    // Rows use stype 1 for weekly, 4 for monthly and 6 for random schedules, as their names show.
    // "listed" is what the approval window should list and what must then be written; "nextShown"
    // and "expectedExpenses" are read from the grid and totals afterwards. Worked example: weekly
    // from 4 March with today 18 March lists 4, 11 and 18 March, leaving 25 March next and one
    // 25.00 occurrence still expected this month.
    void firstActivationOffersWhatIsDue_data()
    {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("tnext");
        QTest::addColumn<int>("hold");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<DateList>("listed"); // empty: no window
        QTest::addColumn<QString>("nextShown");
        QTest::addColumn<QString>("expectedExpenses");

        QTest::newRow("nothing due") << 1 << D(2026, 3, 19) << 0 << Today << DateList{} << "3/19/2026"
                                     << "50.00";
        QTest::newRow("held however long overdue") << 4 << D(2025, 1, 1) << 1 << Today << DateList{} << "1/1/2025"
                                                   << "25.00";
        QTest::newRow("weekly, three due this month")
            << 1 << D(2026, 3, 4) << 0 << Today << DateList{D(2026, 3, 4), D(2026, 3, 11), D(2026, 3, 18)}
            << "3/25/2026"
            << "25.00";
        // Monthly from 31 January: February clamps to the 28th, yet March returns to the 31st and
        // April to the 30th, so each step keeps the schedule's own day rather than the last
        // clamped one.
        QTest::newRow("monthly from 31 January, opened 1 April")
            << 4 << D(2026, 1, 31) << 0 << D(2026, 4, 1) << DateList{D(2026, 1, 31), D(2026, 2, 28), D(2026, 3, 31)}
            << "4/30/2026"
            << "25.00";
    }

    void firstActivationOffersWhatIsDue()
    {
        QFETCH(int, stype);
        QFETCH(QDate, tnext);
        QFETCH(int, hold);
        QFETCH(QDate, today);
        QFETCH(DateList, listed);
        QFETCH(QString, nextShown);
        QFETCH(QString, expectedExpenses);
        TWindowFixture f;
        int atid = 0;
        // The schedule is stored between closing and reopening, with today from the data row, so
        // the reopen's first activation is what finds it due.
        ReopenWith(f, today, [&] { atid = AddSchedule(f, stype, tnext, QStringLiteral("gym"), 1, 25, f.food, hold); });
        bool approved = false;
        DateList shown;
        // Made only when no approval window may open; otherwise the handler below is registered
        // instead, before OpenWindow triggers the activation.
        std::optional<TNoModal> noWindow;
        if (listed.isEmpty()) {
            noWindow.emplace();
        } else {
            WhenModalNamed(QStringLiteral("fmApproveTransactions"), [&](QDialog* dialog) {
                auto* window = qobject_cast<TfmApproveTransactions*>(dialog);
                for (int row = 0; row < window->lvApprove->topLevelItemCount(); ++row)
                    shown.append(window->Occurrence(window->lvApprove->topLevelItem(row))->date);
                window->btProceed->click();
                approved = true;
            });
        }
        f.OpenWindow();
        // With nothing to approve there is no event to wait for, so the test waits a fixed time
        // for a window that must not appear.
        if (listed.isEmpty())
            QTest::qWait(600);
        else
            QTRY_VERIFY(approved);

        QCOMPARE(shown, listed);
        QCOMPARE(TransactionDates(f, atid), listed);
        // The views follow at once: the month's list, the schedule's next date, the totals.
        const QStringList month = f.Notes();
        DateList inMonth;
        for (const QDate& date : listed)
            if (date.month() == today.month())
                inMonth.append(date);
        QCOMPARE(month.count(QStringLiteral("gym")), inMonth.size());
        QCOMPARE(ScheduleText(f, QStringLiteral("gym"), QStringLiteral("tnext")), nextShown);
        QCOMPARE(f.ui.laExpectedExpenses->text(), expectedExpenses);

        // Once per run: a later activation, or another file opened, offers nothing.
        AddSchedule(f, 1, D(2026, 3, 1), QStringLiteral("later"));
        noWindow.emplace();
        f.window->ReloadAfterDatabaseChange();
        QApplication::setActiveWindow(nullptr);
        f.window->activateWindow();
        QTest::qWait(600);
    }

    // A SQLite trigger aborts the insert dated 11 March; weekly from 4 March makes 4, 11 and 18
    // March due. The 4 March transaction stays, 18 March is not written, and the stored and shown
    // next date stop at 11 March.
    void aFailedApprovalIsReportedAndKeepsTheEarlierOnes()
    {
        TWindowFixture f;
        int atid = 0;
        ReopenWith(f, Today, [&] {
            atid = AddSchedule(f, 1, D(2026, 3, 4), QStringLiteral("gym"), 1, 25, f.food);
            f.budget.module->Connection().dbConnection.Execute(
                QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON transactions WHEN NEW.tdate='2026-03-11' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        });
        bool approved = false;
        WhenModalNamed(QStringLiteral("fmApproveTransactions"), [&](QDialog* dialog) {
            // The answer is queued before Proceed is clicked, because the error prompt comes up
            // during that click's processing.
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
            qobject_cast<TfmApproveTransactions*>(dialog)->btProceed->click();
            approved = true;
        });
        f.OpenWindow();
        QTRY_VERIFY(approved);
        QTRY_COMPARE(TPrompt::Shown().size(), 1);
        // The message shown must carry the text given to RAISE, i.e. the database error is passed
        // through to the prompt.
        QVERIFY2(TPrompt::Shown().constFirst().contains(QStringLiteral("refused")),
                 qPrintable(TPrompt::Shown().constFirst()));
        QCOMPARE(TransactionDates(f, atid), DateList{D(2026, 3, 4)});
        QCOMPARE(StoredNext(f, atid), D(2026, 3, 11));
        QCOMPARE(f.Notes().count(QStringLiteral("gym")), 1);
        QCOMPARE(ScheduleText(f, QStringLiteral("gym"), QStringLiteral("tnext")), QStringLiteral("3/11/2026"));
    }

    // A held schedule is processed in one step from the editor; one not held goes through the
    // approval window first.
    void saveAndProcessFromTheEditor_data()
    {
        QTest::addColumn<bool>("hold");
        QTest::addColumn<bool>("approvalWindow");
        QTest::newRow("held: one step, no approval window") << true << false;
        QTest::newRow("not held: the approval window") << false << true;
    }

    void saveAndProcessFromTheEditor()
    {
        QFETCH(bool, hold);
        QFETCH(bool, approvalWindow);
        TWindowFixture f;
        LetFirstActivationPass(f);
        // Page 1 of pcMain is the Recurring page whose grid and commands these tests use.
        f.ui.pcMain->setCurrentIndex(1);
        DateList listed;
        std::optional<TNoModal> noApproval;
        // With hold set the approval window must not open, so a guard is armed for the duration of
        // the editor's handler.
        if (!approvalWindow)
            noApproval.emplace(QStringLiteral("fmSchedule"));
        WhenModalNamed(QStringLiteral("fmSchedule"), [&](QDialog* dialog) {
            Child<TDateEdit>(dialog, "edDate")->setDate(D(2026, 3, 1));
            auto* kind = Child<QComboBox>(dialog, "cbScheduleType");
            kind->setCurrentIndex(kind->findText(QStringLiteral("Monthly")));
            SelectCategory(dialog, QStringLiteral("Food"));
            Child<QPlainTextEdit>(dialog, "edNotes")->setPlainText(QStringLiteral("rent"));
            Child<TCalcEdit>(dialog, "edAmount")->SetValue(30);
            Child<QCheckBox>(dialog, "ckScheduleHold")->setChecked(hold);
            if (approvalWindow) {
                // Registered inside the editor's handler because the approval window opens from
                // the Process click below.
                WhenModalNamed(QStringLiteral("fmApproveTransactions"), [&](QDialog* approval) {
                    auto* window = qobject_cast<TfmApproveTransactions*>(approval);
                    for (int row = 0; row < window->lvApprove->topLevelItemCount(); ++row)
                        listed.append(window->Occurrence(window->lvApprove->topLevelItem(row))->date);
                    window->btProceed->click();
                });
            }
            Child<QPushButton>(dialog, "btProcess")->click();
        });
        TriggerAction(f, "sbAddNewSchedule");

        if (approvalWindow)
            QCOMPARE(listed, DateList{D(2026, 3, 1)});
        // The saved schedule is taken to be the current record of quSchedule after the editor
        // closes.
        const int atid = static_cast<int>(f.budget.module->Schedules().quSchedule.AsInteger(QStringLiteral("atid")));
        QCOMPARE(TransactionDates(f, atid), DateList{D(2026, 3, 1)});
        // Monthly from 1 March: the one processed occurrence moves the next date to 1 April.
        QCOMPARE(StoredNext(f, atid), D(2026, 4, 1));
        QCOMPARE(ScheduleText(f, QStringLiteral("rent"), QStringLiteral("tnext")), QStringLiteral("4/1/2026"));
        // The Hold column shows a check mark for a held schedule and nothing otherwise.
        QCOMPARE(ScheduleText(f, QStringLiteral("rent"), QStringLiteral("hold")),
                 hold ? QStringLiteral("\u2713") : QString());
        f.ui.pcMain->setCurrentIndex(0);
        QVERIFY(f.Notes().contains(QStringLiteral("rent")));
        // The month's expenses include the 30 written on 1 March by processing.
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("82.50"));
        if (!hold)
            QTest::qWait(50); // the approval window has gone
        QVERIFY(!QApplication::activeModalWidget());
    }

    // stype 6 is the random schedule. The editor opens on today's date, not the stored 5 January;
    // processing at 10 March writes a transaction that day and stores 10 March as tnext without
    // advancing it. The grid shows no next date and the schedule adds nothing to expected
    // expenses.
    void aRandomScheduleIsProcessedOnTheDayShown()
    {
        TWindowFixture f;
        LetFirstActivationPass(f);
        TfmMain& w = *f.window;
        const int atid = AddSchedule(f, 6, D(2026, 1, 5), QStringLiteral("taxi"), 1, 18, f.food);
        w.ReloadAfterDatabaseChange();
        f.ui.pcMain->setCurrentIndex(1);
        // Makes the new schedule the current record, which sbEditSchedule edits.
        QVERIFY(f.budget.module->Schedules().quSchedule.Locate(QStringLiteral("atid"), atid));
        QDate opened;
        const TNoModal noApproval(QStringLiteral("fmSchedule"));
        WhenModalNamed(QStringLiteral("fmSchedule"), [&](QDialog* dialog) {
            auto* start = Child<TDateEdit>(dialog, "edDate");
            opened = start->date();
            start->setDate(D(2026, 3, 10));
            Child<QPushButton>(dialog, "btProcess")->click();
        });
        TriggerAction(f, "sbEditSchedule");
        QCOMPARE(opened, Today);
        QCOMPARE(TransactionDates(f, atid), DateList{D(2026, 3, 10)});
        QCOMPARE(StoredNext(f, atid), D(2026, 3, 10));
        // Its next date is not shown, and it expects nothing.
        QCOMPARE(ScheduleText(f, QStringLiteral("taxi"), QStringLiteral("tnext")), QString());
        QCOMPARE(f.ui.laExpectedExpenses->text(), QStringLiteral("0.00"));
    }

    // The same editor is reached from the page's New command and from the side bar's Add Recurring
    // button.
    void saveStoresAndShowsTheSchedule_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("New on the page") << "sbAddNewSchedule";
        QTest::newRow("Add Recurring in the side bar") << "btAddRecurring";
    }

    void saveStoresAndShowsTheSchedule()
    {
        QFETCH(QString, command);
        TWindowFixture f;
        LetFirstActivationPass(f);
        TfmMain& w = *f.window;
        f.ui.pcMain->setCurrentIndex(1);
        WhenModalNamed(QStringLiteral("fmSchedule"), [&](QDialog* dialog) {
            Child<TDateEdit>(dialog, "edDate")->setDate(D(2026, 3, 20));
            auto* kind = Child<QComboBox>(dialog, "cbScheduleType");
            kind->setCurrentIndex(kind->findText(QStringLiteral("Weekly")));
            SelectCategory(dialog, QStringLiteral("Food"));
            Child<QPlainTextEdit>(dialog, "edNotes")->setPlainText(QStringLiteral("box"));
            Child<TCalcEdit>(dialog, "edAmount")->SetValue(12);
            Child<QPushButton>(dialog, "btSave")->click();
        });
        // A command name that is a push button is clicked, after checking it is visible; otherwise
        // it is taken to be an action and triggered.
        if (auto* button = w.findChild<QPushButton*>(command)) {
            QVERIFY(button->isVisible());
            button->click();
        } else {
            TriggerAction(f, qPrintable(command));
        }
        QCOMPARE(ScheduleNotes(f), QStringList{"box"});
        QCOMPARE(ScheduleText(f, QStringLiteral("box"), QStringLiteral("name")), QStringLiteral("Food"));
        QCOMPARE(ScheduleText(f, QStringLiteral("box"), QStringLiteral("stype")), QStringLiteral("Weekly"));
        // 20 and 27 March.
        QCOMPARE(f.ui.laExpectedExpenses->text(), QStringLiteral("24.00"));
        // Save only stores the schedule, so the transaction table keeps the count it had before.
        QCOMPARE(
            f.budget.module->Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), {}).toInt(),
            4);
    }

    // "savedType" is the schedule type expected after Save: 2 for the income row, 1 for the
    // others. The refund row shows a Refund transaction is offered with the outflow button and
    // stored as an expense.
    void recurFromATransaction_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("category");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("savedType");

        QTest::newRow("income") << "March pay"
                                << "rbInFlow"
                                << "Salary" << 2000.0 << 2;
        QTest::newRow("expense") << "bakery"
                                 << "rbOutFlow"
                                 << "Food" << 12.5 << 1;
        QTest::newRow("refund, as an expense") << "money back"
                                               << "rbOutFlow"
                                               << "Food" << 7.25 << 1;
    }

    void recurFromATransaction()
    {
        QFETCH(QString, notes);
        QFETCH(QString, button);
        QFETCH(QString, category);
        QFETCH(double, amount);
        QFETCH(int, savedType);
        TWindowFixture f;
        LetFirstActivationPass(f);
        TfmMain& w = *f.window;
        // Only the refund row's transaction is added here; the other rows locate transactions the
        // fixture already holds.
        f.budget.AddTransactionRow(D(2026, 3, 9), TransactionType::Refund, 7.25, f.food, QStringLiteral("money back"));
        w.ReloadAfterDatabaseChange();
        // Locating by notes makes that transaction current, which sbMakeRecurring starts from.
        QVERIFY(f.budget.module->Transactions().tmTransactions.Locate(QStringLiteral("notes"), notes));
        WhenModalNamed(QStringLiteral("fmSchedule"), [&](QDialog* dialog) {
            QVERIFY(dialog->findChild<QRadioButton*>(button)->isChecked());
            QCOMPARE(Child<QComboBox>(dialog, "cbScheduleType")->currentText(), QStringLiteral("Random"));
            // The editor starts on today, not on the transaction's date, and with no end date.
            QCOMPARE(Child<TDateEdit>(dialog, "edDate")->date(), Today);
            QVERIFY(Child<TDateEdit>(dialog, "edDateEnd")->IsEmpty());
            QCOMPARE(Child<TCategoryCombo>(dialog, "cbCategory")->currentText(), category);
            QCOMPARE(Child<TCalcEdit>(dialog, "edAmount")->Value(), std::optional<double>(amount));
            QCOMPARE(Child<QPlainTextEdit>(dialog, "edNotes")->toPlainText(), notes);
            Child<QPushButton>(dialog, "btSave")->click();
        });
        TriggerAction(f, "sbMakeRecurring");
        TSchedule stored;
        QVERIFY(f.budget.module->Schedules().quSchedule.Locate(QStringLiteral("notes"), notes));
        QVERIFY(f.budget.module->Schedules().ReadSchedule(stored));
        QCOMPARE(stored.stype, 6);
        QCOMPARE(stored.typeId, savedType);
        QCOMPARE(stored.date, Today);
        // Type 1 keeps the amount in outflow; the income type keeps it in inflow.
        QCOMPARE(savedType == 1 ? stored.outflow : stored.inflow, amount);
        QCOMPARE(stored.catid, category == QStringLiteral("Food") ? f.food : f.salary);
    }

    // The transaction "Recur" starts from is written already: the schedule
    // starts at the occurrence after it, so nothing writes it a second time.
    void recurStartsAfterTheTransaction_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("startShown");
        QTest::addColumn<bool>("process");
        QTest::addColumn<DateList>("approved");
        QTest::addColumn<DateList>("written"); // every transaction with the notes, by date

        // Today is 18 March 2026.
        QTest::newRow("monthly, from today's") << Today << "Monthly"
                                               << "4/18/2026" << false << DateList{} << DateList{Today};
        QTest::newRow("weekly, from 4 March") << D(2026, 3, 4) << "Weekly"
                                              << "3/11/2026" << true << DateList{D(2026, 3, 11), D(2026, 3, 18)}
                                              << DateList{D(2026, 3, 4), D(2026, 3, 11), D(2026, 3, 18)};
    }

    void recurStartsAfterTheTransaction()
    {
        QFETCH(QDate, date);
        QFETCH(QString, kind);
        QFETCH(QString, startShown);
        QFETCH(bool, process);
        QFETCH(DateList, approved);
        QFETCH(DateList, written);
        TWindowFixture f;
        LetFirstActivationPass(f);
        TfmMain& w = *f.window;
        f.budget.AddTransactionRow(date, TransactionType::Expense, 30, f.food, QStringLiteral("club"));
        w.ReloadAfterDatabaseChange();
        QVERIFY(f.budget.module->Transactions().tmTransactions.Locate(QStringLiteral("notes"), QStringLiteral("club")));
        QString shown;
        bool processOffered = false;
        DateList listed;
        std::optional<TNoModal> noApproval;
        if (!process)
            noApproval.emplace(QStringLiteral("fmSchedule"));
        WhenModalNamed(QStringLiteral("fmSchedule"), [&](QDialog* dialog) {
            auto* kinds = Child<QComboBox>(dialog, "cbScheduleType");
            kinds->setCurrentIndex(kinds->findText(kind));
            shown = Child<TDateEdit>(dialog, "edDate")->text();
            auto* processButton = Child<QPushButton>(dialog, "btProcess");
            processOffered = processButton->isEnabled();
            // When Process is disabled the schedule is saved and the handler returns before
            // registering the approval handler, leaving "listed" empty.
            if (!processOffered) {
                Child<QPushButton>(dialog, "btSave")->click();
                return;
            }
            WhenModalNamed(QStringLiteral("fmApproveTransactions"), [&](QDialog* approval) {
                auto* window = qobject_cast<TfmApproveTransactions*>(approval);
                for (int row = 0; row < window->lvApprove->topLevelItemCount(); ++row)
                    listed.append(window->Occurrence(window->lvApprove->topLevelItem(row))->date);
                window->btProceed->click();
            });
            processButton->click();
        });
        TriggerAction(f, "sbMakeRecurring");
        QCOMPARE(shown, startShown);
        QCOMPARE(processOffered, process);
        QCOMPARE(listed, approved);
        // Queried by notes rather than atid so the transaction Recur started from is counted with
        // those processing writes.
        TQuery query(&f.budget.module->Connection().dbConnection,
                     QStringLiteral("SELECT tdate FROM transactions WHERE notes='club' ORDER BY tdate"));
        query.Open();
        DateList dates;
        for (query.First(); !query.Eof(); query.Next())
            dates.append(query.AsDate(QStringLiteral("tdate")));
        QCOMPARE(dates, written);
        if (!process)
            QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Today is 18 March 2026. A held schedule whose next date is today or earlier colours the row
    // fuchsia; when its row is current only the Hold cell keeps that colour. An end date before
    // the next date greys the font, and greying wins over magenta. A monthly schedule due in the
    // shown month colours its amount cell, yellow for outflow and lime for inflow, and that wins
    // over magenta; random schedules and dates outside March get no colour.
    void cellColours_data()
    {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("tnext");
        QTest::addColumn<QDate>("tend");
        QTest::addColumn<int>("hold");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("field");
        QTest::addColumn<TColor>("background");
        QTest::addColumn<TColor>("font");

        // clDefault stands for "no colour set" in both background and font columns.
        const TColor none = Colors::clDefault;
        const QDate yesterday = Today.addDays(-1);
        // Today is 18 March 2026 and March is shown.
        QTest::newRow("held and due: the row")
            << 1 << yesterday << QDate() << 1 << 1 << false << "notes" << Colors::clFuchsia << Colors::clWindowText;
        QTest::newRow("held and due, selected: the Hold cell")
            << 1 << yesterday << QDate() << 1 << 1 << true << "hold" << Colors::clFuchsia << Colors::clWindowText;
        QTest::newRow("held and due, selected: no other cell")
            << 1 << yesterday << QDate() << 1 << 1 << true << "notes" << none << none;
        QTest::newRow("held, due today") << 1 << Today << QDate() << 1 << 1 << false << "typeid" << Colors::clFuchsia
                                         << Colors::clWindowText;
        QTest::newRow("held, due tomorrow")
            << 1 << Today.addDays(1) << QDate() << 1 << 1 << false << "notes" << none << none;
        QTest::newRow("not held") << 1 << yesterday << QDate() << 0 << 1 << false << "notes" << none << none;
        QTest::newRow("held random") << 6 << yesterday << QDate() << 1 << 1 << false << "notes" << none << none;
        QTest::newRow("ended: grey") << 1 << D(2026, 3, 8) << D(2026, 3, 1) << 0 << 1 << false << "notes" << none
                                     << Colors::clGrayText;
        QTest::newRow("ended, selected") << 1 << D(2026, 3, 8) << D(2026, 3, 1) << 0 << 1 << true << "notes" << none
                                         << none;
        QTest::newRow("ended and held: grey, not magenta")
            << 1 << D(2026, 3, 8) << D(2026, 3, 1) << 1 << 1 << false << "notes" << none << Colors::clGrayText;
        QTest::newRow("expense due this month: Out yellow") << 4 << D(2026, 3, 15) << QDate() << 0 << 1 << false
                                                            << "outflow" << Colors::clYellow << Colors::clWindowText;
        QTest::newRow("expense due this month, selected: Out yellow")
            << 4 << D(2026, 3, 15) << QDate() << 0 << 1 << true << "outflow" << Colors::clYellow
            << Colors::clWindowText;
        QTest::newRow("expense due this month: In, which is 0, not coloured")
            << 4 << D(2026, 3, 15) << QDate() << 0 << 1 << false << "inflow" << none << none;
        QTest::newRow("income on 31 March: In green")
            << 4 << D(2026, 3, 31) << QDate() << 0 << 2 << false << "inflow" << Colors::clLime << Colors::clWindowText;
        QTest::newRow("next date 1 April: no colour")
            << 4 << D(2026, 4, 1) << QDate() << 0 << 1 << false << "outflow" << none << none;
        QTest::newRow("random this month: no colour")
            << 6 << D(2026, 3, 15) << QDate() << 0 << 1 << false << "outflow" << none << none;
        QTest::newRow("held and due this month: Out yellow over magenta")
            << 4 << D(2026, 3, 15) << QDate() << 1 << 1 << false << "outflow" << Colors::clYellow
            << Colors::clWindowText;
    }

    void cellColours()
    {
        QFETCH(int, stype);
        QFETCH(QDate, tnext);
        QFETCH(QDate, tend);
        QFETCH(int, hold);
        QFETCH(int, typeId);
        QFETCH(bool, selected);
        QFETCH(QString, field);
        QFETCH(TColor, background);
        QFETCH(TColor, font);
        TWindowFixture f;
        LetFirstActivationPass(f);
        TfmMain& w = *f.window;
        // The amount is 40 with no category; typeId decides whether it lands in Out or In.
        const int atid = AddSchedule(f, stype, tnext, QStringLiteral("tested"), typeId, 40, 0, hold, tend);
        // A second, random schedule far in the future gives the grid another row to make current
        // when "tested" must not be selected.
        const int other = AddSchedule(f, 6, D(2026, 6, 1), QStringLiteral("other"));
        // Reloading counts as opening the file; the guard fails if that offers an approval window.
        const TNoModal noApproval; // reopening the file offers nothing
        w.ReloadAfterDatabaseChange();
        f.ui.pcMain->setCurrentIndex(1);
        TDataSet& schedules = f.budget.module->Schedules().quSchedule;
        // Selection here is the current record: either "tested" itself or the other row.
        QVERIFY(schedules.Locate(QStringLiteral("atid"), selected ? atid : other));
        TDataGrid& grid = *f.ui.grSchedule;
        const TDataGrid::TCellParams cell = grid.CellParams(
            grid.model()->index(ScheduleNotes(f).indexOf(QStringLiteral("tested")), grid.ColumnOfField(field)));
        QCOMPARE(cell.Highlighted, selected);
        QCOMPARE(cell.Background, background);
        QCOMPARE(cell.FontColor, font);
    }

    // Each schedule is monthly at 10.00 due 25 March, so expected expenses are 10.00 per remaining
    // row: three give 30.00, two give 20.00. After deletion the row after the deleted ones becomes
    // current, or the one before when none follows, e.g. deleting d and c leaves b current. One
    // question is asked for any number of rows.
    void deleteReselectsTheNeighbour_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("selected"); // the last one is the current row
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expectedExpenses");

        const QStringList three{"a", "b", "c"};
        QTest::newRow("the last row") << three << QStringList{"c"} << true << QStringList{"a", "b"} << "b"
                                      << "20.00";
        QTest::newRow("a middle row") << three << QStringList{"b"} << true << QStringList{"a", "c"} << "c"
                                      << "20.00";
        QTest::newRow("the only row") << QStringList{"a"} << QStringList{"a"} << true << QStringList{} << ""
                                      << "0.00";
        QTest::newRow("several rows, one question")
            << QStringList{"a", "b", "c", "d"} << QStringList{"a", "b"} << true << QStringList{"c", "d"} << "c"
            << "20.00";
        QTest::newRow("several, the neighbour among them")
            << QStringList{"a", "b", "c", "d"} << QStringList{"d", "c"} << true << QStringList{"a", "b"} << "b"
            << "20.00";
        QTest::newRow("answered No") << three << QStringList{"b"} << false << three << "b"
                                     << "30.00";
    }

    void deleteReselectsTheNeighbour()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, selected);
        QFETCH(bool, yes);
        QFETCH(QStringList, left);
        QFETCH(QString, current);
        QFETCH(QString, expectedExpenses);
        TWindowFixture f;
        LetFirstActivationPass(f);
        TfmMain& w = *f.window;
        for (const QString& notes : rows)
            AddSchedule(f, 4, D(2026, 3, 25), notes, 1, 10);
        w.ReloadAfterDatabaseChange();
        f.ui.pcMain->setCurrentIndex(1);
        TDataGrid& grid = *f.ui.grSchedule;
        QItemSelectionModel* selection = grid.selectionModel();
        selection->clearSelection();
        for (const QString& notes : selected) {
            const QModelIndex index = grid.model()->index(ScheduleNotes(f).indexOf(notes), 0);
            // Select|Rows adds each row to the selection and moves the current index, so the last
            // listed row ends up current.
            selection->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }

        TPrompt::setNextAnswer(yes ? TPrompt::TAnswer::Yes : TPrompt::TAnswer::No);
        TriggerAction(f, "sbDeleteSchedule");
        // The question uses the singular only for one row and puts the count in the plural text.
        const QString question = selected.size() == 1
                                     ? QStringLiteral("Delete 1 recurring transaction?")
                                     : QStringLiteral("Delete %1 recurring transactions?").arg(selected.size());
        QCOMPARE(TPrompt::Shown(), QStringList{question});
        QCOMPARE(ScheduleNotes(f), left);
        QCOMPARE(f.budget.module->Schedules().quSchedule.AsString(QStringLiteral("notes")), current);
        // After a deletion exactly one row stays selected, the new current one; none when the grid
        // is empty.
        QCOMPARE(grid.SelectedRecords().size(), left.isEmpty() ? 0 : 1);
        QCOMPARE(f.ui.laExpectedExpenses->text(), expectedExpenses);
        // The transactions made from them stay.
        QCOMPARE(f.Notes().size(), 3);

        if (left.isEmpty()) {
            // Nothing left: the Delete key asks nothing.
            QVERIFY(!w.DeleteSelectedSchedules(grid));
            QTest::keyClick(&grid, Qt::Key_Delete);
            QCOMPARE(TPrompt::Shown().size(), 1);
            QVERIFY(!w.findChild<QAction*>(QStringLiteral("sbDeleteSchedule"))->isEnabled());
        }
    }

    // Searching matches the category name in any letter case, the notes and the amounts, e.g. "12"
    // finds 12.5 and 120. An empty search shows all four rows.
    void searchFiltersTheSchedules_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");

        const QStringList all{"weekly shop", "pay", "club_@_fee", "market"};
        QTest::newRow("empty") << "" << all;
        QTest::newRow("a category in any letter case") << "fOOd" << QStringList{"weekly shop", "market"};
        QTest::newRow("notes") << "PAY" << QStringList{"pay"};
        QTest::newRow("an amount") << "12" << QStringList{"weekly shop", "club_@_fee"};
        // Names and notes are searched apart, as on every page.
        QTest::newRow("_@_ finds what holds it") << "_@_" << QStringList{"club_@_fee"};
        QTest::newRow("nothing") << "rent" << QStringList{};
    }

    void searchFiltersTheSchedules()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        TWindowFixture f;
        LetFirstActivationPass(f);
        TfmMain& w = *f.window;
        AddSchedule(f, 1, D(2026, 4, 1), QStringLiteral("weekly shop"), 1, 12.5, f.food);
        AddSchedule(f, 4, D(2026, 4, 1), QStringLiteral("pay"), 2, 2000, f.salary);
        AddSchedule(f, 4, D(2026, 4, 1), QStringLiteral("club_@_fee"), 1, 120);
        AddSchedule(f, 4, D(2026, 4, 1), QStringLiteral("market"), 1, 30, f.food);
        w.ReloadAfterDatabaseChange();
        f.ui.pcMain->setCurrentIndex(1);
        TSearchEdit* box = f.ui.edSearchSchedule;
        // The box must show its placeholder before it has focus and text.
        QVERIFY(box->ShowsPlaceholder());
        box->setFocus();
        // A FocusIn event is sent by hand as well as calling setFocus, so the box handles focus
        // arriving before text is set.
        QFocusEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(box, &focusIn);
        box->setText(search);
        QCOMPARE(ScheduleNotes(f), shown);
        // Clearing the box must bring back all four schedules.
        box->clear();
        QCOMPARE(ScheduleNotes(f).size(), 4);
    }

    void gridKeepsItsLayoutColourAndSort()
    {
        TWindowFixture f;
        LetFirstActivationPass(f);
        AddSchedule(f, 4, D(2026, 4, 2), QStringLiteral("b"));
        AddSchedule(f, 4, D(2026, 4, 1), QStringLiteral("a"));
        f.window->ReloadAfterDatabaseChange();
        // Sorts by tnext ascending, stored below as "Atnext"; "a" is due on 1 April and comes
        // first although it was added second.
        f.ui.grSchedule->SetSort({{QStringLiteral("tnext"), false}});
        f.ui.grSchedule->SetAlternateRowColor(Colors::clSkyBlue);
        f.ui.grSchedule->setColumnWidth(f.ui.grSchedule->ColumnOfField(QStringLiteral("stype")), 140);
        QCOMPARE(ScheduleNotes(f), QStringList({"a", "b"}));
        // Closing the window writes the sort and column layout to the budget's storage, read back
        // just below.
        f.CloseWindow();
        TIniStorage& storage = f.budget.module->Storage();
        QCOMPARE(storage.ReadString(QStringLiteral("grSchedule_sort\\Item0"), {}), QStringLiteral("Atnext"));
        QCOMPARE(storage.ReadString(QStringLiteral("fmMain\\TfmMaingrSchedule\\grSchedule.stype"), {}),
                 QStringLiteral("3,140"));
        // The dataset's sort is dropped before reopening, so the a-before-b order after OpenWindow
        // can only come from the stored setting.
        f.budget.module->Schedules().quSchedule.Sort(QString(), false);
        f.OpenWindow();
        QCOMPARE(f.ui.grSchedule->AlternateRowColor(), Colors::clSkyBlue);
        QCOMPARE(ScheduleNotes(f), QStringList({"a", "b"}));
        QCOMPARE(f.ui.grSchedule->columnWidth(f.ui.grSchedule->ColumnOfField(QStringLiteral("stype"))), 140);
    }
};

// Runs the test class with a QApplication, needed for the windows and dialogs these tests open.
QTEST_MAIN(TestFmRecurring)
#include "tst_fmrecurring.moc"
