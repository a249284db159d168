/*
 * Qt Test cases for the schedule editor dialog. Each test builds a TSchedule and queues a
 * WhenModal callback that inspects and operates the dialog's named children. It then calls
 * TfmSchedule::Execute and checks the returned result and the fields written back into the record.
 * The callback is queued before Execute because the dialog runs modally, and Execute returns only
 * after the callback has closed it. init gives every test a fresh budget fixture with the editor
 * categories and pins today's date, so date expectations stay fixed. Tests that expect a prompt
 * script its answer with TPrompt::setNextAnswer before the click that raises it.
 */
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TBudgetFixture.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "TPrompt.h"
#include "TfmSchedule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

namespace {

// init passes this to SetToday, so "today" in every row means 10 March 2024; for example, the
// "tomorrow" row starts on 11 March.
const QDate Today(2024, 3, 10);

QDate D(int year, int month, int day)
{
    return QDate(year, month, day);
}

/// Edits the end of the field's text: `backspaces` characters removed, then `typed` typed.
void TypeDateEnd(TDateEdit* edit, int backspaces, const QString& typed)
{
    // The focus-in event makes the edit behave as if tabbed into before any key arrives. End puts
    // the cursor after the last character, so the backspaces strip the tail: on "1/1/2024", 2
    // backspaces and "23" give "1/1/2023".
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &focusIn);
    QTest::keyClick(edit, Qt::Key_End);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
}

} // namespace

class TestFmSchedule : public QObject
{
    Q_OBJECT

private:
    // Expense list: (no category), Groceries, Rent, Add new...; income list: (no category), Bonus, Salary, Add new...
    std::unique_ptr<TBudgetFixture> m_budget;
    // Maps each category name to its id, filled from AddEditorCategories in init, so it matches
    // the fixture of the current test only.
    QHash<QString, int> m_catids;

    // A name not in the map yields 0, the default of QHash::value.
    int Catid(const char* name) const { return m_catids.value(QString::fromLatin1(name)); }

private Q_SLOTS:
    void initTestCase()
    {
        // Redirects QStandardPaths to test locations, so the fixture's files stay out of the
        // user's own directories.
        QStandardPaths::setTestModeEnabled(true);
        // Fixes month/day/year date text such as "1/1/2024" and the "1,234.50" number format that
        // the rows below type and compare.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        FailOnUnscriptedPrompts();
    }
    void init()
    {
        // A new fixture for every test function and data row, so edits from one row cannot leak
        // into the next.
        m_budget = std::make_unique<TBudgetFixture>();
        m_catids = m_budget->AddEditorCategories();
        // Set after the fixture is built, because it goes through dm, which the fixture provides.
        dm->Period().SetToday(Today);
    }
    void cleanup()
    {
        m_budget.reset();
        // Clears the scripted answers and the shown-prompt record, so each test's count from
        // TPrompt::Shown() starts at zero.
        TPrompt::Reset();
    }

    // A default-constructed schedule must open as a daily expense that starts today, has no end
    // and has no category. Save must write back stype 0, today, a null end, Expense and catid 0.
    void aNewScheduleOpensAsDescribed()
    {
        TfmSchedule editor;
        TSchedule schedule;
        WhenModal([&](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Schedule"));
            QVERIFY(dialog->width() >= 305 && dialog->height() >= 312);
            QVERIFY(Child<QRadioButton>(dialog, "rbOutFlow")->isChecked());
            QCOMPARE(Child<QComboBox>(dialog, "cbScheduleType")->currentText(), QStringLiteral("Daily"));
            QCOMPARE(Child<QComboBox>(dialog, "cbScheduleType")->count(), 12);
            QCOMPARE(Child<QComboBox>(dialog, "cbScheduleType")->maxVisibleItems(), 12);
            QCOMPARE(Child<TDateEdit>(dialog, "edDate")->date(), Today);
            QVERIFY(Child<TDateEdit>(dialog, "edDateEnd")->IsEmpty());
            QCOMPARE(Child<TDateEdit>(dialog, "edDateEnd")->text(), QStringLiteral("no end date"));
            QCOMPARE(Child<TCategoryCombo>(dialog, "cbCategory")->currentText(), QStringLiteral("(no category)"));
            QCOMPARE(Child<TCalcEdit>(dialog, "edAmount")->Value(), std::optional<double>(0.0));
            QVERIFY(!Child<QCheckBox>(dialog, "ckScheduleHold")->isChecked());
            auto* process = Child<QPushButton>(dialog, "btProcess");
            // "&&" is a literal ampersand in a Qt button label, and "&P" makes P the mnemonic.
            QCOMPARE(process->text(), QStringLiteral("Save && &Process"));
            QCOMPARE(process->toolTip(), QStringLiteral("Enabled for schedules until today"));
            QVERIFY(process->isEnabled());
            // The start is today, so Process is enabled and is the default button.
            QVERIFY(process->isDefault());
            QCOMPARE(Child<QPushButton>(dialog, "btSave")->text(), QStringLiteral("&Save"));
            QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("shDecoration")));
            Child<QPushButton>(dialog, "btSave")->click();
        });
        QCOMPARE(editor.Execute(schedule), TfmSchedule::TResult::Save);
        QCOMPARE(schedule.stype, 0);
        QCOMPARE(schedule.date, Today);
        QVERIFY(!schedule.tend.isValid());
        QCOMPARE(schedule.typeId, TransactionType::Expense);
        QCOMPARE(schedule.catid, 0);
    }

    // Each row sets a start and an optional end, and says whether Save & Process should be
    // offered. Only a start after today (tomorrow) blocks it; an end date, even one already past,
    // does not.
    void saveAndProcessOnlyWhileTheStartHasCome_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end"); // null: no end date
        QTest::addColumn<bool>("allowed");

        QTest::newRow("today, no end date") << Today << QDate() << true;
        QTest::newRow("last year") << D(2023, 3, 10) << QDate() << true;
        QTest::newRow("tomorrow") << Today.addDays(1) << QDate() << false;
        QTest::newRow("end date on the start") << D(2024, 3, 1) << D(2024, 3, 1) << true;
        QTest::newRow("end date already past") << D(2024, 3, 1) << D(2024, 3, 5) << true;
    }

    void saveAndProcessOnlyWhileTheStartHasCome()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, allowed);
        TfmSchedule editor;
        TSchedule schedule;
        // stype 4 shows as Monthly, as the opensTheRecordAndWritesTheInputsBack rows show.
        schedule.stype = 4;
        WhenModal([&](QDialog* dialog) {
            auto* process = Child<QPushButton>(dialog, "btProcess");
            auto* save = Child<QPushButton>(dialog, "btSave");
            Child<TDateEdit>(dialog, "edDate")->setDate(start);
            // A null QDate leaves the end field empty, meaning no end date.
            Child<TDateEdit>(dialog, "edDateEnd")->SetNullableDate(end);
            QCOMPARE(process->isEnabled(), allowed);
            QCOMPARE(process->isDefault(), allowed);
            QCOMPARE(save->isDefault(), !allowed);
            // Enter presses the default button.
            QTest::keyClick(Child<TCalcEdit>(dialog, "edAmount"), Qt::Key_Return);
        });
        // Enter pressed whichever button was default, so the result tells which one it was:
        // SaveAndProcess when allowed, otherwise Save.
        QCOMPARE(editor.Execute(schedule), allowed ? TfmSchedule::TResult::SaveAndProcess : TfmSchedule::TResult::Save);
        QCOMPARE(schedule.date, start);
        QCOMPARE(schedule.tend, end);
    }

    // openedStart and openedEnd are loaded into the record; end is then set in the dialog. Refusal
    // depends on the end being changed to before the start, not on the stored pair: the ended
    // schedule (end 10 March, start 15 March) saves unchanged.
    void anEndDateBeforeTheStartIsRefused_data()
    {
        QTest::addColumn<QDate>("openedStart");
        QTest::addColumn<QDate>("openedEnd"); // null: no end date
        QTest::addColumn<QDate>("end");       // the end date set; null: left as opened
        QTest::addColumn<bool>("refused");

        QTest::newRow("a day before the start") << D(2024, 3, 1) << QDate() << D(2024, 2, 29) << true;
        QTest::newRow("on the start") << D(2024, 3, 1) << QDate() << D(2024, 3, 1) << false;
        // An ended schedule has moved past its end date: saved as it is, it stays ended.
        QTest::newRow("an ended schedule as it is") << D(2024, 3, 15) << D(2024, 3, 10) << QDate() << false;
        QTest::newRow("an ended schedule's end moved") << D(2024, 3, 15) << D(2024, 3, 10) << D(2024, 3, 1) << true;
    }

    // Sets the end and notes whether Process is enabled, then clicks Save. If the dialog stays
    // open, the end is cleared and Save is clicked again. Every row therefore ends in Save, and a
    // refused row is saved with a null end.
    void anEndDateBeforeTheStartIsRefused()
    {
        QFETCH(QDate, openedStart);
        QFETCH(QDate, openedEnd);
        QFETCH(QDate, end);
        QFETCH(bool, refused);
        TSchedule schedule;
        schedule.stype = 4;
        schedule.date = openedStart;
        schedule.tend = openedEnd;
        bool stayedOpen = false;
        bool processOffered = true;
        WhenModal([&](QDialog* dialog) {
            auto* endDate = Child<TDateEdit>(dialog, "edDateEnd");
            if (end.isValid())
                endDate->SetNullableDate(end);
            processOffered = Child<QPushButton>(dialog, "btProcess")->isEnabled();
            // The answer is queued only when a refusal prompt is expected; any other prompt would
            // be unscripted.
            if (refused)
                TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
            Child<QPushButton>(dialog, "btSave")->click();
            // Checked right after the click: a refused Save leaves the dialog visible, an accepted
            // one closes it.
            stayedOpen = dialog->isVisible();
            if (stayedOpen) {
                // Put right, it is saved.
                endDate->SetNullableDate(QDate());
                Child<QPushButton>(dialog, "btSave")->click();
            }
        });
        TfmSchedule editor;
        QCOMPARE(editor.Execute(schedule), TfmSchedule::TResult::Save);
        QCOMPARE(stayedOpen, refused);
        // Whenever the end lies before the start, Process was already disabled before Save was
        // clicked.
        QVERIFY(!processOffered || !refused);
        QCOMPARE(TPrompt::Shown().size(), refused ? 1 : 0);
        if (refused) {
            QVERIFY2(TPrompt::Shown().constFirst().contains(QStringLiteral("lies before the start date")),
                     qPrintable(TPrompt::Shown().constFirst()));
            QCOMPARE(schedule.tend, QDate());
        } else {
            QCOMPARE(schedule.tend, end.isValid() ? end : openedEnd);
        }
        // Neither path changes the start date.
        QCOMPARE(schedule.date, openedStart);
    }

    // repeated is the transaction's date. shown is the start the editor shows after the kind is
    // chosen, and seriesStart is what lands in schedule.start. Monthly from 10 March gives 10
    // April, which is after today, so Process is not offered. Weekly from 1 March gives 8 March.
    // Semi-monthly from 31 January gives 16 February. Random gives today.
    void aScheduleRepeatingATransactionStartsAfterIt_data()
    {
        QTest::addColumn<QDate>("repeated"); // the transaction's date
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("byHand"); // a start date the user sets first; null: none
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<bool>("processOffered");
        QTest::addColumn<QDate>("seriesStart");

        QTest::newRow("monthly, from today's") << Today << "Monthly" << QDate() << D(2024, 4, 10) << false << Today;
        QTest::newRow("weekly, from 1 March")
            << D(2024, 3, 1) << "Weekly" << QDate() << D(2024, 3, 8) << true << D(2024, 3, 1);
        QTest::newRow("semi-monthly, from 31 January")
            << D(2024, 1, 31) << "Semi-Monthly" << QDate() << D(2024, 2, 16) << true << D(2024, 1, 31);
        QTest::newRow("random: today") << D(2024, 3, 1) << "Random" << QDate() << Today << true << D(2024, 3, 1);
        QTest::newRow("a start of the user's own stays")
            << D(2024, 3, 1) << "Weekly" << D(2024, 3, 5) << D(2024, 3, 5) << true << D(2024, 3, 5);
    }

    // The schedule is made from a 40.00 expense, and SetRepeatedDate hands the editor the repeated
    // date. The dialog opens on today; choosing a kind moves the start to the next occurrence
    // after the repeated date. A start set by hand beforehand is kept, and it also becomes the
    // series start.
    void aScheduleRepeatingATransactionStartsAfterIt()
    {
        QFETCH(QDate, repeated);
        QFETCH(QString, kind);
        QFETCH(QDate, byHand);
        QFETCH(QDate, shown);
        QFETCH(bool, processOffered);
        QFETCH(QDate, seriesStart);
        TTransaction transaction;
        transaction.date = repeated;
        transaction.typeId = TransactionType::Expense;
        transaction.outflow = 40;
        TSchedule schedule;
        TScheduleStore::NewScheduleFrom(transaction, schedule);
        schedule.date = Today; // a "Random" schedule opens on today
        QDate opened;
        QDate afterKind;
        bool offered = false;
        WhenModal([&](QDialog* dialog) {
            auto* start = Child<TDateEdit>(dialog, "edDate");
            opened = start->date();
            if (byHand.isValid())
                start->setDate(byHand);
            auto* kinds = Child<QComboBox>(dialog, "cbScheduleType");
            // Selecting Daily first makes the next setCurrentIndex a real change. QComboBox emits
            // no index-change signal when the same index is set again, so a kind already selected
            // would otherwise trigger nothing.
            kinds->setCurrentIndex(kinds->findText(QStringLiteral("Daily")));
            kinds->setCurrentIndex(kinds->findText(kind));
            afterKind = start->date();
            offered = Child<QPushButton>(dialog, "btProcess")->isEnabled();
            Child<QPushButton>(dialog, "btSave")->click();
        });
        TfmSchedule editor;
        editor.SetRepeatedDate(repeated);
        QCOMPARE(editor.Execute(schedule), TfmSchedule::TResult::Save);
        // The opening start is today for every row; only the kind change moves it.
        QCOMPARE(opened, Today);
        QCOMPARE(afterKind, shown);
        QCOMPARE(offered, processOffered);
        QCOMPARE(schedule.date, shown);
        QCOMPARE(schedule.start, seriesStart);
    }

    // Each row gives the stored type and kind, the radio button, category, kind name and amount
    // the dialog should show, and what Save writes back. A refund (3) and type 0 open as expenses
    // and save as 1. The refund shows the 30.00 inflow. Stored kind 30 shows as Monthly and saves
    // as 4.
    void opensTheRecordAndWritesTheInputsBack_data()
    {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<int>("stype");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("savedType");
        QTest::addColumn<int>("savedKind");

        // Each record holds 12.00 in outflow and 30.00 in inflow; the type picks one.
        QTest::newRow("monthly expense") << 1 << 4 << "rbOutFlow"
                                         << "Rent"
                                         << "Monthly" << 12.0 << 1 << 4;
        QTest::newRow("weekly income") << 2 << 1 << "rbInFlow"
                                       << "Salary"
                                       << "Weekly" << 30.0 << 2 << 1;
        QTest::newRow("a refund opens as an expense") << 3 << 11 << "rbOutFlow"
                                                      << "Rent"
                                                      << "Every four weeks" << 30.0 << 1 << 11;
        QTest::newRow("stored kind 30 shows Monthly") << 1 << 30 << "rbOutFlow"
                                                      << "Rent"
                                                      << "Monthly" << 12.0 << 1 << 4;
        QTest::newRow("type 0 opens as an expense") << 0 << 6 << "rbOutFlow"
                                                    << "(no category)"
                                                    << "Random" << 12.0 << 1 << 6;
    }

    // Opens a fully populated record, checks that each field is shown, and saves without changes.
    // Only the type and kind may be normalised, and the amount goes to the side the saved type
    // selects.
    void opensTheRecordAndWritesTheInputsBack()
    {
        QFETCH(int, typeId);
        QFETCH(int, stype);
        QFETCH(QString, button);
        QFETCH(QString, category);
        QFETCH(QString, kindName);
        QFETCH(double, amount);
        QFETCH(int, savedType);
        QFETCH(int, savedKind);

        TSchedule schedule;
        schedule.id = 7;
        schedule.typeId = typeId;
        schedule.stype = stype;
        schedule.catid = m_catids.value(category);
        schedule.outflow = 12;
        schedule.inflow = 30;
        schedule.date = D(2024, 3, 2);
        schedule.tend = D(2024, 12, 31);
        schedule.hold = true;
        schedule.notes = QStringLiteral("kept");
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog->findChild<QRadioButton*>(button)->isChecked());
            QCOMPARE(Child<TCategoryCombo>(dialog, "cbCategory")->currentText(), category);
            QCOMPARE(Child<QComboBox>(dialog, "cbScheduleType")->currentText(), kindName);
            QCOMPARE(Child<TCalcEdit>(dialog, "edAmount")->Value(), std::optional<double>(amount));
            QCOMPARE(Child<TDateEdit>(dialog, "edDate")->date(), D(2024, 3, 2));
            QCOMPARE(Child<TDateEdit>(dialog, "edDateEnd")->NullableDate(), D(2024, 12, 31));
            QVERIFY(Child<QCheckBox>(dialog, "ckScheduleHold")->isChecked());
            QCOMPARE(Child<QPlainTextEdit>(dialog, "edNotes")->toPlainText(), QStringLiteral("kept"));
            Child<QPushButton>(dialog, "btSave")->click();
        });
        TfmSchedule editor;
        QCOMPARE(editor.Execute(schedule), TfmSchedule::TResult::Save);
        QCOMPARE(schedule.id, 7);
        QCOMPARE(schedule.typeId, savedType);
        QCOMPARE(schedule.stype, savedKind);
        QCOMPARE(schedule.catid, m_catids.value(category));
        // For an expense (1) the amount is in outflow and inflow is zeroed; for income the sides
        // are swapped.
        QCOMPARE(savedType == 1 ? schedule.outflow : schedule.inflow, amount);
        QCOMPARE(savedType == 1 ? schedule.inflow : schedule.outflow, 0.0);
        QCOMPARE(schedule.date, D(2024, 3, 2));
        QCOMPARE(schedule.tend, D(2024, 12, 31));
        QVERIFY(schedule.hold);
        QCOMPARE(schedule.notes, QStringLiteral("kept"));
    }

    // Opens on an expense with Rent. Switching to income shows "(no category)" because Rent is not
    // an income category. After Salary is picked there, switching back shows Rent again and
    // returning to income shows Salary. Save writes the income type with Salary.
    void eachDirectionKeepsItsCategory()
    {
        TSchedule schedule;
        schedule.typeId = 1;
        schedule.catid = Catid("Rent");
        QStringList seen;
        WhenModal([&](QDialog* dialog) {
            auto* combo = Child<TCategoryCombo>(dialog, "cbCategory");
            const auto note = [&] { seen.append(combo->currentText()); };
            Child<QRadioButton>(dialog, "rbInFlow")->click();
            note();
            combo->setCurrentIndex(combo->findText(QStringLiteral("Salary")));
            Child<QRadioButton>(dialog, "rbOutFlow")->click();
            note();
            Child<QRadioButton>(dialog, "rbInFlow")->click();
            note();
            Child<QPushButton>(dialog, "btSave")->click();
        });
        TfmSchedule editor;
        QCOMPARE(editor.Execute(schedule), TfmSchedule::TResult::Save);
        QCOMPARE(seen, QStringList({"(no category)", "Rent", "Salary"}));
        QCOMPARE(schedule.typeId, TransactionType::Income);
        QCOMPARE(schedule.catid, Catid("Salary"));
    }

    // Cancel must leave every field as it was, including the odd stored type 7 and kind 30, even
    // after several edits in the dialog.
    void cancelLeavesTheRecord()
    {
        TSchedule schedule;
        schedule.id = 3;
        schedule.typeId = 7;
        schedule.stype = 30;
        schedule.date = D(2024, 1, 5);
        schedule.outflow = 9;
        WhenModal([&](QDialog* dialog) {
            Child<QRadioButton>(dialog, "rbInFlow")->click();
            Child<TDateEdit>(dialog, "edDate")->setDate(D(2024, 2, 2));
            Child<TCalcEdit>(dialog, "edAmount")->SetValue(99);
            Child<QCheckBox>(dialog, "ckScheduleHold")->setChecked(true);
            Child<QPushButton>(dialog, "btCancel")->click();
        });
        TfmSchedule editor;
        QCOMPARE(editor.Execute(schedule), TfmSchedule::TResult::Cancel);
        QCOMPARE(schedule.typeId, 7);
        QCOMPARE(schedule.stype, 30);
        QCOMPARE(schedule.date, D(2024, 1, 5));
        QCOMPARE(schedule.outflow, 9.0);
        QVERIFY(!schedule.hold);
    }

    // Both fields open as "1/1/2024" and "1/1/2025". Two backspaces with nothing typed leave
    // "1/1/20", and four leave "1/1/". These are not dates: an unreadable start saves as today and
    // an unreadable end saves as no end date.
    void typedDatesThatAreNoDates_data()
    {
        // The start date shows 1/1/2024, the end date 1/1/2025; the keys edit their ends.
        QTest::addColumn<int>("startBackspaces");
        QTest::addColumn<QString>("startTyped");
        QTest::addColumn<int>("endBackspaces");
        QTest::addColumn<QString>("endTyped");
        QTest::addColumn<QDate>("savedStart");
        QTest::addColumn<QDate>("savedEnd");

        QTest::newRow("both dates") << 2 << "23" << 2 << "26" << D(2023, 1, 1) << D(2026, 1, 1);
        QTest::newRow("no start date: today") << 2 << "" << 2 << "26" << Today << D(2026, 1, 1);
        QTest::newRow("no end date: none") << 2 << "23" << 2 << "" << D(2023, 1, 1) << QDate();
        QTest::newRow("year removed from both") << 4 << "" << 4 << "" << Today << QDate();
    }

    // Save is clicked while the cursor is still in the date fields, so the saved dates must come
    // from the pending text.
    void typedDatesThatAreNoDates()
    {
        QFETCH(int, startBackspaces);
        QFETCH(QString, startTyped);
        QFETCH(int, endBackspaces);
        QFETCH(QString, endTyped);
        QFETCH(QDate, savedStart);
        QFETCH(QDate, savedEnd);
        TSchedule schedule;
        schedule.date = D(2024, 1, 1);
        schedule.tend = D(2025, 1, 1);
        schedule.stype = 4;
        WhenModal([&](QDialog* dialog) {
            TypeDateEnd(Child<TDateEdit>(dialog, "edDate"), startBackspaces, startTyped);
            TypeDateEnd(Child<TDateEdit>(dialog, "edDateEnd"), endBackspaces, endTyped);
            // Saved while the text is still in the field.
            Child<QPushButton>(dialog, "btSave")->click();
        });
        TfmSchedule editor;
        QCOMPARE(editor.Execute(schedule), TfmSchedule::TResult::Save);
        QCOMPARE(schedule.date, savedStart);
        QCOMPARE(schedule.tend, savedEnd);
    }

    void anAmountThatIsNoneKeepsTheEditorOpen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a sum") << "12x"
                                   << "\"12x\" is not an amount";
        QTest::newRow("empty") << ""
                               << "The amount is empty";
    }

    // Empties the amount, types an invalid entry, and clicks Save with the prompt answered Ok. The
    // dialog must stay open with the field marked invalid. "12+3" typed over the selection then
    // evaluates to 15, saved as outflow because a new schedule is an expense. Only the one prompt
    // may appear.
    void anAmountThatIsNoneKeepsTheEditorOpen()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TSchedule schedule;
        schedule.stype = 4;
        WhenModal([&](QDialog* dialog) {
            auto* amount = Child<TCalcEdit>(dialog, "edAmount");
            amount->setFocus();
            amount->selectAll();
            // selectAll followed by Delete empties the field before the row's text is typed.
            QTest::keyClick(amount, Qt::Key_Delete);
            QTest::keyClicks(amount, typed);
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
            Child<QPushButton>(dialog, "btSave")->click();
            QVERIFY(dialog->isVisible());
            QVERIFY(amount->IsMarkedInvalid());
            amount->selectAll();
            QTest::keyClicks(amount, QStringLiteral("12+3"));
            Child<QPushButton>(dialog, "btSave")->click();
        });
        TfmSchedule editor;
        QCOMPARE(editor.Execute(schedule), TfmSchedule::TResult::Save);
        QCOMPARE(TPrompt::Shown().size(), 1);
        QVERIFY2(TPrompt::Shown().constFirst().contains(message), qPrintable(TPrompt::Shown().constFirst()));
        QCOMPARE(schedule.outflow, 15.0);
    }
};

// QTEST_MAIN supplies main and runs every private slot as a test. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFmSchedule)
#include "tst_fmschedule.moc"
