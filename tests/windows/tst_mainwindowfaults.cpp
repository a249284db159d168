// The main window when the database fails under it: every action reports
// the error through the one error path, stores nothing half, and leaves the
// window usable and showing what the file holds.

#include "PromptChecks.h"
#include "ReportError.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TPrompt.h"
#include "TWindowFixture.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

namespace {

enum class TAction { QuickAdd, Edit, Delete, AddCategory };

void Trigger(TfmMain& window, const char* actionName)
{
    auto* action = window.findChild<QAction*>(QString::fromLatin1(actionName));
    QVERIFY(action);
    action->trigger();
}

} // namespace

Q_DECLARE_METATYPE(TAction)

class TestMainWindowFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    void init()
    {
        TPrompt::Reset();
        // A file problem is no fault of the program: the report window would
        // fail the test.
        SetErrorReportHandler(
            [](QWidget*, const QString& text) { QFAIL(qPrintable(QStringLiteral("report window for: ") + text)); });
    }
    void cleanup() { SetErrorReportHandler({}); }

    void budgetFileRemovedUnderTheWindow_data()
    {
        QTest::addColumn<TAction>("action");
        QTest::newRow("quick add") << TAction::QuickAdd;
        QTest::newRow("edit") << TAction::Edit;
        QTest::newRow("delete") << TAction::Delete;
        QTest::newRow("category add") << TAction::AddCategory;
    }

    void budgetFileRemovedUnderTheWindow()
    {
        QFETCH(TAction, action);
        TWindowFixture f;
        TfmMain& w = *f.window;
        Tdm& module = *f.budget.module;
        const int categories = module.Categories().AllCategories.Count();
        QVERIFY(module.Transactions().tmTransactions.Locate(QStringLiteral("notes"), QStringLiteral("market")));
        QVERIFY(QFile::remove(f.budget.fileName));

        f.budget.dialogs.editTransaction = [](TTransaction& transaction) {
            transaction.notes = QStringLiteral("changed");
            return true;
        };
        f.budget.dialogs.editCategory = [](TCategory& category) {
            category.name = QStringLiteral("Travel");
            return true;
        };
        switch (action) {
        case TAction::QuickAdd:
            f.ui.edAmount->SetValue(25);
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
            f.ui.btAddTransaction->click();
            break;
        case TAction::Edit:
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
            Trigger(w, "sbEditTransaction");
            break;
        case TAction::Delete:
            TPrompt::setNextAnswer(TPrompt::TAnswer::Yes);
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
            Trigger(w, "sbDeleteTransaction");
            break;
        case TAction::AddCategory:
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
            Q_EMIT f.ui.cbCategory->activated(f.ui.cbCategory->count() - 1); // "Add new..."
            break;
        }

        // Reported once, in words that name the file and what happened.
        QVERIFY(!TPrompt::Shown().isEmpty());
        const QString error = TPrompt::Shown().last();
        QVERIFY2(error.contains(QStringLiteral("moved or deleted")), qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(f.budget.fileName)), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("Check that the file is still where it was opened from")),
                 qPrintable(error));
        // Nothing half done: the views show what the file holds.
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market"}));
        QCOMPARE(module.Categories().AllCategories.Count(), categories);
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("52.50"));
        QCOMPARE(f.ui.cbCategory->currentIndex(), 0);
        // And the window goes on working.
        f.ui.pcMain->setCurrentIndex(2);
        f.ui.pcMain->setCurrentIndex(0);
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 2, 10));
        QCOMPARE(f.Notes(), QStringList({"february"}));
        // Closing the changed file at the end cannot back it up, and says so.
        f.budget.dialogs.expectMessage(QStringLiteral("No backup copy"));
    }

    void programFaultStillOpensTheReportWindow()
    {
        TWindowFixture f;
        QStringList reported;
        SetErrorReportHandler([&reported](QWidget*, const QString& text) { reported.append(text); });
        QVERIFY(
            f.budget.module->Transactions().tmTransactions.Locate(QStringLiteral("notes"), QStringLiteral("market")));
        // A table gone from a file that is still there: nothing the user can mend.
        f.budget.module->Connection().dbConnection.Execute(QStringLiteral("DROP TABLE transactions"));
        f.budget.dialogs.editTransaction = [](TTransaction& transaction) {
            transaction.notes = QStringLiteral("changed");
            return true;
        };
        Trigger(*f.window, "sbEditTransaction");
        QVERIFY(!reported.isEmpty());
        QVERIFY2(reported.constFirst().contains(QStringLiteral("no such table")), qPrintable(reported.join('\n')));
        QVERIFY(TPrompt::Shown().isEmpty());
    }
};

QTEST_MAIN(TestMainWindowFaults)
#include "tst_mainwindowfaults.moc"
