/*
 * Tests the scheduled-transaction approval window through ApproveScheduledTransactions, with the
 * real schedule store behind it. Each test sets today's date and inserts schedule rows straight
 * into the fixture's database. Through WhenModal it then reads and drives the window while it is
 * modal: checking, unchecking, skipping, editing or cancelling rows. After the run returns, the
 * test compares the count returned, the transaction dates written and the schedule's stored next
 * date, and some tests run approval a second time to see what is offered again. A fresh fixture
 * with a Sport category is built for each test.
 */
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TBudgetFixture.h"
#include "TPrompt.h"
#include "TfmApproveTransactions.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

using DateList = QList<QDate>;

namespace {

// A short form that keeps the data rows readable.
QDate D(int year, int month, int day)
{
    return QDate(year, month, day);
}

/// An expense schedule of 25.00 for "gym" in category Sport; gives its atid.
int AddScheduleRow(TBudgetFixture& fixture, int stype, const QDate& tnext, const QDate& tend = {}, int hold = 0,
                   int catid = 0, double outflow = 25, const QString& notes = QStringLiteral("gym"))
{
    // Dates and money go through StoredValues so the row is stored the way the program stores it;
    // a default tend of QDate() stands for no end date in these tests.
    fixture.module->Connection().dbConnection.Execute(
        QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, typeid, notes, hold) "
                       "VALUES (:tnext, :tend, :stype, 0, :outflow, :catid, 1, :notes, :hold)"),
        {{QStringLiteral("tnext"), StoredValues::DateToStored(tnext)},
         {QStringLiteral("tend"), StoredValues::DateToStored(tend)},
         {QStringLiteral("stype"), stype},
         {QStringLiteral("outflow"), StoredValues::MoneyToStored(outflow)},
         {QStringLiteral("catid"), catid},
         {QStringLiteral("notes"), notes},
         {QStringLiteral("hold"), hold}});
    // The new row's atid, used later to read its next date back after a run.
    return static_cast<int>(fixture.module->Connection().dbConnection.LastInsertId());
}

QDate StoredNext(Tdm& module, int atid)
{
    // Reads the schedule's tnext after a run and converts it back to a date.
    return StoredValues::DateFromStored(
        module.Connection().QueryValue(QStringLiteral("SELECT tnext FROM schedule WHERE atid=%1").arg(atid), {}));
}

DateList TransactionDates(Tdm& module)
{
    // Sorted by date, so expected lists are written in date order whatever order the rows were
    // inserted in.
    TQuery query(&module.Connection().dbConnection, QStringLiteral("SELECT tdate FROM transactions ORDER BY tdate"));
    query.Open();
    DateList dates;
    for (query.First(); !query.Eof(); query.Next())
        dates.append(query.AsDate(QStringLiteral("tdate")));
    return dates;
}

/// The texts of every row of a list, the columns joined by "|".
QStringList Rows(const QTreeWidget* list)
{
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList columns;
        for (int column = 0; column < list->columnCount(); ++column)
            columns.append(list->topLevelItem(row)->text(column));
        rows.append(columns.join(QLatin1Char('|')));
    }
    return rows;
}

/// The approval window over the real schedules store, as the program runs it.
int RunApproval(int atid = 0)
{
    // Passes the store's approve, collect and skip calls as callbacks, each going through dm; the
    // default key is 0, and nothingDueShowsNoWindow also passes a single schedule's atid.
    return ApproveScheduledTransactions(
        nullptr, atid, [](TTransaction& occurrence) { dm->Schedules().ApproveOccurrence(occurrence); },
        [](int key, const TScheduleStore::TOccurrenceSink& sink) {
            return dm->Schedules().CollectDueOccurrences(key, sink);
        },
        [](TTransaction& occurrence) { dm->Schedules().SkipOccurrence(occurrence); });
}

TfmApproveTransactions* Window(QDialog* dialog)
{
    // Null if the modal dialog is some other window; approval checks for this before using it.
    return qobject_cast<TfmApproveTransactions*>(dialog);
}

} // namespace

class TestFmApprove : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and dropped in cleanup.
    std::unique_ptr<TBudgetFixture> m_budget;
    // catid of the Sport category made in init; the test schedules are booked to it.
    int m_sport = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // US English fixes the date and amount texts compared below, such as 3/1/2024 and
        // 2,000.00.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        FailOnUnscriptedPrompts();
    }
    void init()
    {
        m_budget = std::make_unique<TBudgetFixture>();
        m_sport = m_budget->AddCategoryRow(QStringLiteral("Sport"), TransactionType::Expense);
        // Reloaded after the insert so the window can name the category; rowsShowTheOccurrences
        // does the same after adding Salary.
        dm->Categories().LoadCategories();
    }
    void cleanup()
    {
        m_budget.reset();
        // Clears the prompts recorded during the test.
        TPrompt::Reset();
    }

    void approval_data()
    {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("tnext");
        QTest::addColumn<QDate>("tend");
        QTest::addColumn<int>("hold");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<DateList>("listed");
        QTest::addColumn<QList<int>>("unchecked"); // rows the user unchecks
        QTest::addColumn<QList<int>>("skipped");   // rows the user skips
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("result");
        QTest::addColumn<DateList>("written");
        QTest::addColumn<QDate>("next");

        // A monthly series from 31 January keeps to month ends, giving 28 February and then 31
        // March; opened on 1 April, its next date afterwards is 30 April.
        const DateList threeMonths{D(2023, 1, 31), D(2023, 2, 28), D(2023, 3, 31)};
        const QDate april(2023, 4, 1);
        QTest::newRow("monthly from 31 January, all approved on 1 April")
            << 4 << D(2023, 1, 31) << QDate() << 0 << april << threeMonths << QList<int>{} << QList<int>{} << false << 3
            << threeMonths << D(2023, 4, 30);
        // Unchecking rows 0 and 2 writes only 28 February; the last row, unchecked, stays due, so
        // the next date is 31 March.
        QTest::newRow("only the second of three")
            << 4 << D(2023, 1, 31) << QDate() << 0 << april << threeMonths << QList<int>{0, 2} << QList<int>{} << false
            << 1 << DateList{D(2023, 2, 28)} << D(2023, 3, 31);
        // With nothing written or skipped, the schedule stays where it was.
        QTest::newRow("every row unchecked")
            << 4 << D(2023, 1, 31) << QDate() << 0 << april << threeMonths << QList<int>{0, 1, 2} << QList<int>{}
            << false << 0 << DateList{} << D(2023, 1, 31);
        QTest::newRow("cancelled") << 4 << D(2023, 1, 31) << QDate() << 0 << april << threeMonths << QList<int>{}
                                   << QList<int>{} << true << 0 << DateList{} << D(2023, 1, 31);
        // Weekly from 1 March with an end on 10 March, opened on 30 March: only 1 and 8 March are
        // listed, and after both are written the next date is 15 March.
        QTest::newRow("an end date cuts the series")
            << 1 << D(2024, 3, 1) << D(2024, 3, 10) << 0 << D(2024, 3, 30) << DateList{D(2024, 3, 1), D(2024, 3, 8)}
            << QList<int>{} << QList<int>{} << false << 2 << DateList{D(2024, 3, 1), D(2024, 3, 8)} << D(2024, 3, 15);
        // Skipping every row writes nothing, yet it still moves the next date past them to 30
        // April.
        QTest::newRow("every row skipped")
            << 4 << D(2023, 1, 31) << QDate() << 0 << april << threeMonths << QList<int>{} << QList<int>{0, 1, 2}
            << false << 0 << DateList{} << D(2023, 4, 30);
        QTest::newRow("the first skipped, the rest approved")
            << 4 << D(2023, 1, 31) << QDate() << 0 << april << threeMonths << QList<int>{} << QList<int>{0} << false
            << 2 << DateList{D(2023, 2, 28), D(2023, 3, 31)} << D(2023, 4, 30);
        // Skips take effect only on Proceed: after Cancel the next date stays 31 January.
        QTest::newRow("skipped, then cancelled")
            << 4 << D(2023, 1, 31) << QDate() << 0 << april << threeMonths << QList<int>{} << QList<int>{0, 1, 2}
            << true << 0 << DateList{} << D(2023, 1, 31);
    }

    void approval()
    {
        QFETCH(int, stype);
        QFETCH(QDate, tnext);
        QFETCH(QDate, tend);
        QFETCH(int, hold);
        QFETCH(QDate, today);
        QFETCH(DateList, listed);
        QFETCH(QList<int>, unchecked);
        QFETCH(QList<int>, skipped);
        QFETCH(bool, cancel);
        QFETCH(int, result);
        QFETCH(DateList, written);
        QFETCH(QDate, next);

        // Set before the insert and the run, so occurrences are due up to this date.
        dm->Period().SetToday(today);
        const int atid = AddScheduleRow(*m_budget, stype, tnext, tend, hold, m_sport);
        DateList shown;
        // Every row starts checked, and its dates are gathered before anything is changed.
        WhenModal([&](QDialog* dialog) {
            TfmApproveTransactions* window = Window(dialog);
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), QStringLiteral("Approve Scheduled Transactions"));
            QTreeWidget* list = window->lvApprove;
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                QCOMPARE(list->topLevelItem(row)->checkState(0), Qt::Checked);
                shown.append(window->Occurrence(list->topLevelItem(row))->date);
            }
            // Skipping a row also unchecks it and marks it as skipped.
            for (const int row : skipped) {
                list->setCurrentItem(list->topLevelItem(row));
                window->btSkip->click();
                QVERIFY(window->IsSkipped(list->topLevelItem(row)));
                QCOMPARE(list->topLevelItem(row)->checkState(0), Qt::Unchecked);
            }
            for (const int row : unchecked)
                list->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
            (cancel ? window->btCancel : window->btProceed)->click();
        });
        // The returned count equals the number of dates written in every data row.
        QCOMPARE(RunApproval(), result);
        QCOMPARE(shown, listed);
        QCOMPARE(TransactionDates(*m_budget->module), written);
        QCOMPARE(StoredNext(*m_budget->module, atid), next);
    }

    void nothingDueShowsNoWindow_data()
    {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("tnext");
        QTest::addColumn<QDate>("tend");
        QTest::addColumn<int>("hold");

        // Today is 10 March, so 11 March is not due yet.
        QTest::newRow("next date tomorrow") << 4 << D(2024, 3, 11) << QDate() << 0;
        // hold=1 keeps a schedule out even when its next date is long past.
        QTest::newRow("held for years") << 4 << D(2020, 1, 1) << QDate() << 1;
        // A row of stype 6 starting 1 March is not listed either.
        QTest::newRow("random") << 6 << D(2024, 3, 1) << QDate() << 0;
        // The next date, 8 March, lies after the end date of 7 March.
        QTest::newRow("ended") << 1 << D(2024, 3, 8) << D(2024, 3, 7) << 0;
    }

    void nothingDueShowsNoWindow()
    {
        QFETCH(int, stype);
        QFETCH(QDate, tnext);
        QFETCH(QDate, tend);
        QFETCH(int, hold);
        dm->Period().SetToday(D(2024, 3, 10));
        const int atid = AddScheduleRow(*m_budget, stype, tnext, tend, hold, m_sport);
        // Held over both runs, since neither of them may open a window.
        const TNoModal noWindow;
        QCOMPARE(RunApproval(), 0);
        // Asking for this one schedule by its atid gives nothing as well.
        QCOMPARE(RunApproval(atid), 0);
        QCOMPARE(TransactionDates(*m_budget->module), DateList{});
    }

    void rowsShowTheOccurrences()
    {
        dm->Period().SetToday(D(2024, 3, 20));
        const int salary = m_budget->AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
        dm->Categories().LoadCategories();
        // A monthly club schedule from 15 March with an outflow of 1234.50.
        AddScheduleRow(*m_budget, 4, D(2024, 3, 15), {}, 0, m_sport, 1234.5, QStringLiteral("club"));
        // A weekly gym schedule from 6 March: 6, 13 and 20 March are all due by 20 March.
        AddScheduleRow(*m_budget, 1, D(2024, 3, 6), {}, 0, m_sport);
        // Raw SQL adds a monthly income row in Salary; its stored inflow is expected to show as
        // 2,000.00.
        m_budget->module->Connection().dbConnection.Execute(
            QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, notes, hold) "
                           "VALUES ('2024-03-01', 4, 20000000, 0, %1, 2, 'pay', 0)")
                .arg(salary));
        QStringList rows;
        QStringList totals;
        WhenModal([&](QDialog* dialog) {
            TfmApproveTransactions* window = Window(dialog);
            rows = Rows(window->lvApprove);
            totals = Rows(window->lvSchedules);
            window->btCancel->click();
        });
        QCOMPARE(RunApproval(), 0);
        // By kind name, then by date.
        // A zero amount shows blank.
        QCOMPARE(rows, QStringList({"Monthly|3/1/2024|Salary|2,000.00| |pay", "Monthly|3/15/2024|Sport| |1,234.50|club",
                                    "Weekly|3/6/2024|Sport| |25.00|gym", "Weekly|3/13/2024|Sport| |25.00|gym",
                                    "Weekly|3/20/2024|Sport| |25.00|gym"}));
        // One total per schedule: kind, category, notes, count, inflow and outflow; the weekly gym
        // schedule sums three rows of 25.00 to 75.00.
        QCOMPARE(totals, QStringList({"Monthly|Salary|pay|1|2,000.00| ", "Monthly|Sport|club|1| |1,234.50",
                                      "Weekly|Sport|gym|3| |75.00"}));
    }

    void oddRowsArePaleGreen()
    {
        dm->Period().SetToday(D(2024, 3, 22));
        // Weekly from 1 March up to 22 March gives four rows: 1, 8, 15 and 22 March.
        AddScheduleRow(*m_budget, 1, D(2024, 3, 1), {}, 0, m_sport);
        QList<QColor> colours;
        WhenModal([&](QDialog* dialog) {
            QTreeWidget* list = Window(dialog)->lvApprove;
            // The selection and current-row highlight would cover the row colour, so both are
            // cleared before the grab.
            list->clearSelection();
            list->setCurrentItem(nullptr);
            const QImage image = list->viewport()->grab().toImage();
            for (int row = 0; row < 4; ++row) {
                const QRect rect = list->visualItemRect(list->topLevelItem(row));
                // Within the notes column, where no text is drawn.
                colours.append(image.pixelColor(rect.right() - 2, rect.center().y()));
            }
            Window(dialog)->btCancel->click();
        });
        RunApproval();
        QCOMPARE(colours.size(), 4);
        const QColor paleGreen(0xCC, 0xFF, 0xCC);
        // Rows 1 and 3, the second and fourth, are pale green; rows 0 and 2 are not.
        QCOMPARE(colours.at(1), paleGreen);
        QCOMPARE(colours.at(3), paleGreen);
        QVERIFY(colours.at(0) != paleGreen);
        QVERIFY(colours.at(2) != paleGreen);
    }

    void selectAllAndCheckingASkippedRow()
    {
        dm->Period().SetToday(D(2023, 4, 1));
        const int atid = AddScheduleRow(*m_budget, 4, D(2023, 1, 31), {}, 0, m_sport);
        WhenModal([&](QDialog* dialog) {
            TfmApproveTransactions* window = Window(dialog);
            QTreeWidget* list = window->lvApprove;
            QVERIFY(window->ckSelectAll->isChecked());
            // Clicking the checked Select all box unchecks every row.
            window->ckSelectAll->click();
            for (int row = 0; row < 3; ++row)
                QCOMPARE(list->topLevelItem(row)->checkState(0), Qt::Unchecked);
            list->setCurrentItem(list->topLevelItem(2));
            // Row 2 is skipped and then checked again, which clears the skip.
            window->btSkip->click();
            // Checked again, the skipped row is written after all.
            list->topLevelItem(2)->setCheckState(0, Qt::Checked);
            QVERIFY(!window->IsSkipped(list->topLevelItem(2)));
            window->btProceed->click();
        });
        // Only 31 March is written; rows 0 and 1 before it are passed over, and the next date
        // moves to 30 April.
        QCOMPARE(RunApproval(), 1);
        QCOMPARE(TransactionDates(*m_budget->module), DateList{D(2023, 3, 31)});
        QCOMPARE(StoredNext(*m_budget->module, atid), D(2023, 4, 30));
    }

    // Proceed moves a schedule past every row before the last one written or
    // skipped: the window says which rows that loses for good, and the totals
    // leave them out.
    void rowsLeftBehindAreSkippedForGood_data()
    {
        QTest::addColumn<QList<int>>("unchecked");
        QTest::addColumn<QList<int>>("skipped");
        QTest::addColumn<QList<int>>("lost");
        QTest::addColumn<QString>("totals");
        QTest::addColumn<DateList>("written");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<DateList>("offeredAgain");

        // Monthly from 31 January 2023, opened on 1 April: three rows.
        QTest::newRow("the first unchecked")
            << QList<int>{0} << QList<int>{} << QList<int>{0} << "Monthly|Sport|gym|2| |50.00"
            << DateList{D(2023, 2, 28), D(2023, 3, 31)} << D(2023, 4, 30) << DateList{};
        // With the last row approved, the earlier unchecked rows are lost, so only one row of
        // 25.00 remains in the totals.
        QTest::newRow("the first two unchecked, the last approved")
            << QList<int>{0, 1} << QList<int>{} << QList<int>{0, 1} << "Monthly|Sport|gym|1| |25.00"
            << DateList{D(2023, 3, 31)} << D(2023, 4, 30) << DateList{};
        // An unchecked last row is not lost: the next date stays on it, 31 March, and it is
        // offered again.
        QTest::newRow("the last unchecked stays due")
            << QList<int>{2} << QList<int>{} << QList<int>{} << "Monthly|Sport|gym|3| |75.00"
            << DateList{D(2023, 1, 31), D(2023, 2, 28)} << D(2023, 3, 31) << DateList{D(2023, 3, 31)};
        QTest::newRow("every row unchecked stays due")
            << QList<int>{0, 1, 2} << QList<int>{} << QList<int>{} << "Monthly|Sport|gym|3| |75.00" << DateList{}
            << D(2023, 1, 31) << DateList{D(2023, 1, 31), D(2023, 2, 28), D(2023, 3, 31)};
        // A skipped row counts as lost too and is left out of the totals.
        QTest::newRow("a skipped row is not due")
            << QList<int>{} << QList<int>{1} << QList<int>{1} << "Monthly|Sport|gym|2| |50.00"
            << DateList{D(2023, 1, 31), D(2023, 3, 31)} << D(2023, 4, 30) << DateList{};
        // Skipped row 1 is the last one acted on, so row 0 before it is lost; row 2, unchecked
        // after it, stays due and the next date is 31 March.
        QTest::newRow("unchecked before a skipped one")
            << QList<int>{0, 2} << QList<int>{1} << QList<int>{0, 1} << "Monthly|Sport|gym|1| |25.00" << DateList{}
            << D(2023, 3, 31) << DateList{D(2023, 3, 31)};
    }

    void rowsLeftBehindAreSkippedForGood()
    {
        QFETCH(QList<int>, unchecked);
        QFETCH(QList<int>, skipped);
        QFETCH(QList<int>, lost);
        QFETCH(QString, totals);
        QFETCH(DateList, written);
        QFETCH(QDate, next);
        QFETCH(DateList, offeredAgain);
        dm->Period().SetToday(D(2023, 4, 1));
        const int atid = AddScheduleRow(*m_budget, 4, D(2023, 1, 31), {}, 0, m_sport);
        QList<int> shownLost;
        QStringList summary;
        QString said;
        bool saidShown = false;
        WhenModal([&](QDialog* dialog) {
            TfmApproveTransactions* window = Window(dialog);
            QTreeWidget* list = window->lvApprove;
            // The lost-rows label starts out hidden.
            QVERIFY(!window->laSkipped->isVisibleTo(window));
            for (const int row : skipped) {
                list->setCurrentItem(list->topLevelItem(row));
                window->btSkip->click();
            }
            for (const int row : unchecked)
                list->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = list->topLevelItem(row);
                // Lost rows are drawn struck out in the date column; the other rows are not.
                if (window->SkippedForGood(item)) {
                    shownLost.append(row);
                    QVERIFY(item->font(1).strikeOut());
                } else {
                    QVERIFY(!item->font(1).strikeOut());
                }
            }
            summary = Rows(window->lvSchedules);
            saidShown = window->laSkipped->isVisibleTo(window);
            said = window->laSkipped->text();
            window->btProceed->click();
        });
        RunApproval();
        QCOMPARE(shownLost, lost);
        QCOMPARE(summary, QStringList{totals});
        QCOMPARE(saidShown, !lost.isEmpty());
        // The label must name the date of each lost row and of no other row.
        const QStringList lostDates{QStringLiteral("1/31/2023"), QStringLiteral("2/28/2023"),
                                    QStringLiteral("3/31/2023")};
        for (int row = 0; row < 3; ++row)
            QCOMPARE(said.contains(lostDates.at(row)), saidShown && lost.contains(row));
        QCOMPARE(TransactionDates(*m_budget->module), written);
        QCOMPARE(StoredNext(*m_budget->module, atid), next);
        // What the window did not call lost is offered again.
        DateList again;
        // With nothing left due, a second run must open no window.
        if (offeredAgain.isEmpty()) {
            const TNoModal noWindow;
            QCOMPARE(RunApproval(), 0);
        } else {
            WhenModal([&](QDialog* dialog) {
                TfmApproveTransactions* window = Window(dialog);
                for (int row = 0; row < window->lvApprove->topLevelItemCount(); ++row)
                    again.append(window->Occurrence(window->lvApprove->topLevelItem(row))->date);
                window->btCancel->click();
            });
            RunApproval();
        }
        QCOMPARE(again, offeredAgain);
    }

    void anOccurrenceEditedBeforeProceed_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<DateList>("written");
        QTest::addColumn<QDate>("next");
        QTest::newRow("saved in the editor") << true << DateList{D(2023, 1, 31), D(2023, 3, 10)} << D(2023, 4, 10);
        QTest::newRow("editor cancelled") << false << DateList{D(2023, 1, 31), D(2023, 2, 28)} << D(2023, 3, 31);
    }

    void anOccurrenceEditedBeforeProceed()
    {
        QFETCH(bool, saved);
        QFETCH(DateList, written);
        QFETCH(QDate, next);
        dm->Period().SetToday(D(2023, 3, 1));
        const int atid = AddScheduleRow(*m_budget, 4, D(2023, 1, 31), {}, 0, m_sport);
        // The editor moves the occurrence to 10 March at 30.00 and returns whether it was saved.
        m_budget->dialogs.editTransaction = [saved](TTransaction& transaction) {
            transaction.date = D(2023, 3, 10);
            transaction.outflow = 30;
            return saved;
        };
        QString shown;
        WhenModal([&](QDialog* dialog) {
            TfmApproveTransactions* window = Window(dialog);
            QTreeWidget* list = window->lvApprove;
            // Today is 1 March, so 31 January and 28 February are due.
            QCOMPARE(list->topLevelItemCount(), 2);
            QTreeWidgetItem* second = list->topLevelItem(1);
            const QRect rect = list->visualItemRect(second);
            // A double click as the mouse makes it: a click, then the double click and its release.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rect.center());
            shown = Rows(list).join(QLatin1Char(';'));
            window->btProceed->click();
        });
        // Both rows are written either way; only the second date differs.
        QCOMPARE(RunApproval(), 2);
        QCOMPARE(shown,
                 saved ? QStringLiteral("Monthly|1/31/2023|Sport| |25.00|gym;Monthly|3/10/2023|Sport| |30.00|gym")
                       : QStringLiteral("Monthly|1/31/2023|Sport| |25.00|gym;Monthly|2/28/2023|Sport| |25.00|gym"));
        QCOMPARE(TransactionDates(*m_budget->module), written);
        // The schedule goes on from the date written.
        QCOMPARE(StoredNext(*m_budget->module, atid), next);
    }

    void aFailedWriteEndsTheRunKeepingTheEarlierOnes()
    {
        dm->Period().SetToday(D(2023, 4, 1));
        const int atid = AddScheduleRow(*m_budget, 4, D(2023, 1, 31), {}, 0, m_sport);
        // The trigger refuses only the 28 February insert, so the second write fails.
        m_budget->module->Connection().dbConnection.Execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON transactions WHEN NEW.tdate='2023-02-28' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        WhenModal([](QDialog* dialog) { Window(dialog)->btProceed->click(); });
        // The database error leaves RunApproval as an exception.
        QVERIFY_THROWS_EXCEPTION(TDbError, RunApproval());
        // The 31 January row written before the failure stays, and the next date stops at the
        // refused 28 February.
        QCOMPARE(TransactionDates(*m_budget->module), DateList{D(2023, 1, 31)});
        QCOMPARE(StoredNext(*m_budget->module, atid), D(2023, 2, 28));
        // No modal window is left open after the exception.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestFmApprove)
#include "tst_fmapprove.moc"
