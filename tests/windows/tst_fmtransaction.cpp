/*
 * Qt Test cases for the transaction editor dialog, in the same pattern as the schedule tests: a
 * per-test budget fixture, a WhenModal callback that drives the dialog, then an Execute call. Here
 * Execute returns true when the dialog saved. Today is pinned to 15 March 2024 so that a new
 * record's date is known. One test runs the editor through TWindowDialogs and
 * EditTransactionDialog, with a nested WhenModal for the category editor it opens. cleanup
 * restores the US locale because one test changes the default locale.
 */
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TBudgetFixture.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "TPrompt.h"
#include "TWindowDialogs.h"
#include "TfmTransaction.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

namespace {

// Picks a category by its visible text. findText returns -1 for a missing name, and
// setCurrentIndex(-1) clears the selection.
void SelectCategory(QDialog* dialog, const QString& name)
{
    auto* combo = Child<TCategoryCombo>(dialog, "cbCategory");
    combo->setCurrentIndex(combo->findText(name));
}

} // namespace

class TestFmTransaction : public QObject
{
    Q_OBJECT

private:
    // Expense list: (no category), Groceries, Rent, Add new...; income list: (no category), Bonus, Salary, Add new...
    std::unique_ptr<TBudgetFixture> m_budget;
    QHash<QString, int> m_catids;

    int Catid(const char* name) const { return m_catids.value(QString::fromLatin1(name)); }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        FailOnUnscriptedPrompts();
    }
    void init()
    {
        m_budget = std::make_unique<TBudgetFixture>();
        m_catids = m_budget->AddEditorCategories();
        // Pins today's date, which a new record's date field defaults to (see refundGoesToInflow).
        dm->Period().SetToday(QDate(2024, 3, 15));
    }
    void cleanup()
    {
        m_budget.reset();
        TPrompt::Reset();
        // saveReadsTheLocalesDecimals sets de_DE as the default locale; this puts US English back
        // for the next test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Inspects the dialog as constructed, without Execute. The combo's item height is the larger
    // of 13 and the font height plus 2.
    void looksAsDescribed()
    {
        TfmTransaction dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Transaction"));
        QVERIFY(dialog.width() >= 299 && dialog.height() >= 224);
        QCOMPARE(Child<QRadioButton>(&dialog, "rbOutFlow")->text(), QStringLiteral("&Expense"));
        QCOMPARE(Child<QRadioButton>(&dialog, "rbInFlow")->text(), QStringLiteral("&Income"));
        QCOMPARE(Child<QRadioButton>(&dialog, "rbRefund")->text(), QStringLiteral("&Refund"));
        QVERIFY(Child<QRadioButton>(&dialog, "rbOutFlow")->isChecked());
        auto* save = Child<QPushButton>(&dialog, "btSave");
        QCOMPARE(save->text(), QStringLiteral("&Save"));
        QVERIFY(save->isDefault());
        QCOMPARE(Child<QPushButton>(&dialog, "btCancel")->text(), QStringLiteral("Cancel"));
        auto* combo = Child<TCategoryCombo>(&dialog, "cbCategory");
        QCOMPARE(combo->maxVisibleItems(), 10);
        QCOMPARE(combo->ItemHeight(), std::max(13, combo->fontMetrics().height() + 2));
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("shDecoration")));
    }

    // Each record holds 12.00 outflow and 30.00 inflow. Income and refund show the inflow. Unknown
    // type 7 and type 0 open as expenses showing the outflow, and save as type 1. The unused side
    // is zeroed on save.
    void opensOnTheRecordsKind_data()
    {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("savedType");
        QTest::addColumn<double>("savedInflow");
        QTest::addColumn<double>("savedOutflow");

        // Each record holds 12.00 in outflow and 30.00 in inflow; the kind picks one.
        QTest::newRow("expense") << 1 << "rbOutFlow"
                                 << "Groceries" << 1 << 0.0 << 12.0;
        QTest::newRow("income") << 2 << "rbInFlow"
                                << "Salary" << 2 << 30.0 << 0.0;
        QTest::newRow("refund") << 3 << "rbRefund"
                                << "Groceries" << 3 << 30.0 << 0.0;
        QTest::newRow("unknown kind 7") << 7 << "rbOutFlow"
                                        << "Groceries" << 1 << 0.0 << 12.0;
        QTest::newRow("kind 0") << 0 << "rbOutFlow"
                                << "Groceries" << 1 << 0.0 << 12.0;
    }
    void opensOnTheRecordsKind()
    {
        QFETCH(int, typeId);
        QFETCH(QString, button);
        QFETCH(QString, category);
        QFETCH(int, savedType);
        QFETCH(double, savedInflow);
        QFETCH(double, savedOutflow);

        TTransaction record;
        record.typeId = typeId;
        record.catid = m_catids.value(category);
        record.inflow = 30;
        record.outflow = 12;
        record.date = QDate(2024, 3, 2);
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog->findChild<QRadioButton*>(button)->isChecked());
            QCOMPARE(Child<TCategoryCombo>(dialog, "cbCategory")->currentText(), category);
            QCOMPARE(Child<TCalcEdit>(dialog, "edAmount")->Value(),
                     std::optional<double>(savedType == 1 ? 12.0 : 30.0));
            QCOMPARE(Child<TDateEdit>(dialog, "edDate")->date(), QDate(2024, 3, 2));
            Child<QPushButton>(dialog, "btSave")->click();
        });
        TfmTransaction editor;
        QVERIFY(editor.Execute(record));
        QCOMPARE(record.typeId, savedType);
        QCOMPARE(record.catid, m_catids.value(category));
        QCOMPARE(record.inflow, savedInflow);
        QCOMPARE(record.outflow, savedOutflow);
    }

    // ListNumber 2 is the income list and 1 the expense list. Each list remembers its own entry
    // across direction switches, and a refund uses the expense list, so Rent stays. reject closes
    // the dialog without saving, so Execute returns false.
    void eachListKeepsItsEntry()
    {
        TTransaction record;
        record.typeId = 2;
        record.catid = Catid("Salary");
        record.inflow = 1500;
        QStringList seen;
        WhenModal([&](QDialog* dialog) {
            auto* combo = Child<TCategoryCombo>(dialog, "cbCategory");
            auto note = [&] {
                seen.append(QStringLiteral("%1:%2").arg(combo->ListNumber()).arg(combo->currentText()));
            };
            note();
            Child<QRadioButton>(dialog, "rbOutFlow")->click();
            note();
            SelectCategory(dialog, QStringLiteral("Rent"));
            Child<QRadioButton>(dialog, "rbInFlow")->click();
            note();
            Child<QRadioButton>(dialog, "rbOutFlow")->click();
            note();
            Child<QRadioButton>(dialog, "rbRefund")->click(); // the same list: the entry stays
            note();
            dialog->reject();
        });
        TfmTransaction editor;
        QVERIFY(!editor.Execute(record));
        QCOMPARE(seen, QStringList({"2:Salary", "1:(no category)", "2:Salary", "1:Rent", "1:Rent"}));
    }

    void refundGoesToInflow()
    {
        // Moves the shown period to today's month, so the 15 March refund counts in the totals
        // computed below.
        dm->Period().SetMonth(dm->Period().Today());
        TTransaction record;
        record.typeId = 3;
        WhenModal([](QDialog* dialog) {
            QCOMPARE(Child<TDateEdit>(dialog, "edDate")->date(), QDate(2024, 3, 15));
            SelectCategory(dialog, QStringLiteral("Groceries"));
            auto* amount = Child<TCalcEdit>(dialog, "edAmount");
            amount->clear();
            // The amount is typed as an expression, and Save stores its value, 25.
            QTest::keyClicks(amount, QStringLiteral("20+5"));
            Child<QPushButton>(dialog, "btSave")->click();
        });
        TfmTransaction editor;
        QVERIFY(editor.Execute(record));
        QCOMPARE(record.typeId, 3);
        QCOMPARE(record.inflow, 25.0);
        QCOMPARE(record.outflow, 0.0);
        QCOMPARE(record.catid, Catid("Groceries"));
        QCOMPARE(record.date, QDate(2024, 3, 15));

        QVERIFY(dm->Transactions().AddTransaction(record));
        dm->Totals().ComputeMonthTotals();
        // A refund saved to inflow counts as actual income once the month totals are recomputed.
        QCOMPARE(dm->Totals().ActualIncome(), 25.0);
    }

    // Four ways to close the dialog: Save and Enter in the amount field save; Cancel and Escape do
    // not.
    void saveWritesCancelKeeps_data()
    {
        QTest::addColumn<QString>("close");
        QTest::newRow("Save") << "save";
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Enter in the amount") << "enter";
    }
    void saveWritesCancelKeeps()
    {
        QFETCH(QString, close);

        TTransaction record;
        record.id = 41;
        record.typeId = 1;
        record.catid = Catid("Rent");
        record.outflow = 800;
        record.date = QDate(2024, 3, 1);
        record.notes = QStringLiteral("March rent");
        record.reference = QStringLiteral("REF-1");
        // A copy made before the dialog opens, for checking that the closes that do not save leave
        // every field unchanged.
        const TTransaction before = record;
        WhenModal([&](QDialog* dialog) {
            Child<QRadioButton>(dialog, "rbInFlow")->click();
            SelectCategory(dialog, QStringLiteral("Bonus"));
            Child<TDateEdit>(dialog, "edDate")->setDate(QDate(2024, 3, 9));
            Child<QPlainTextEdit>(dialog, "edNotes")->setPlainText(QStringLiteral("Spring bonus\nthanks"));
            auto* amount = Child<TCalcEdit>(dialog, "edAmount");
            amount->clear();
            QTest::keyClicks(amount, QStringLiteral("250*2"));
            if (close == QLatin1String("save"))
                Child<QPushButton>(dialog, "btSave")->click();
            else if (close == QLatin1String("cancel"))
                Child<QPushButton>(dialog, "btCancel")->click();
            else if (close == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::keyClick(amount, Qt::Key_Return);
        });
        TfmTransaction editor;
        const bool saved = editor.Execute(record);

        QCOMPARE(saved, close == QLatin1String("save") || close == QLatin1String("enter"));
        // Id and reference are not changed on any close path.
        QCOMPARE(record.id, 41);
        QCOMPARE(record.reference, QStringLiteral("REF-1"));
        QCOMPARE(record.typeId, saved ? 2 : before.typeId);
        QCOMPARE(record.catid, saved ? Catid("Bonus") : before.catid);
        // Income stores 250*2, that is 500, in inflow and zeroes the outflow.
        QCOMPARE(record.inflow, saved ? 500.0 : before.inflow);
        QCOMPARE(record.outflow, saved ? 0.0 : before.outflow);
        QCOMPARE(record.date, saved ? QDate(2024, 3, 9) : before.date);
        QCOMPARE(record.notes, saved ? QStringLiteral("Spring bonus\nthanks") : before.notes);
    }

    // Each row holds text typed into the amount field under the US locale and a part of the prompt
    // it should raise. A comma is read as grouping here, so "15,30" is refused. The quintillion is
    // reported as out of range, and twenty nines get the range message.
    void saveRefusesWhatIsNoAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "abc"
                                 << "\"abc\" is not an amount";
        QTest::newRow("comma decimals") << "15,30"
                                        << "\"15,30\" is not an amount";
        QTest::newRow("a quintillion") << "1,000,000,000,000,000"
                                       << "1,000,000,000,000,000.00 is out of range";
        QTest::newRow("twenty nines") << "99999999999999999999"
                                      << "between -999,999,999.99 and 999,999,999.99";
        QTest::newRow("empty") << ""
                               << "The amount is empty";
    }
    // Save with a bad amount must keep the dialog open, keep the typed text and the notes, mark
    // the field, and show exactly one prompt. "15.30" then saves normally.
    void saveRefusesWhatIsNoAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);

        TTransaction record;
        record.typeId = 1;
        record.catid = Catid("Rent");
        record.outflow = 800;
        record.date = QDate(2024, 3, 1);
        bool stayedOpen = false;
        QString shownAfterSave;
        bool marked = false;
        WhenModal([&](QDialog* dialog) {
            auto* amount = Child<TCalcEdit>(dialog, "edAmount");
            Child<QPlainTextEdit>(dialog, "edNotes")->setPlainText(QStringLiteral("typed notes"));
            amount->selectAll();
            QTest::keyClick(amount, Qt::Key_Delete);
            QTest::keyClicks(amount, typed);
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
            Child<QPushButton>(dialog, "btSave")->click();
            stayedOpen = dialog->isVisible();
            shownAfterSave = amount->text();
            marked = amount->IsMarkedInvalid();
            QCOMPARE(Child<QPlainTextEdit>(dialog, "edNotes")->toPlainText(), QStringLiteral("typed notes"));

            // Put right, Save takes what the field shows.
            amount->selectAll();
            // selectAll then typing replaces the rejected text.
            QTest::keyClicks(amount, QStringLiteral("15.30"));
            Child<QPushButton>(dialog, "btSave")->click();
        });
        TfmTransaction editor;
        QVERIFY(editor.Execute(record));

        QVERIFY(stayedOpen);
        QVERIFY(marked);
        QCOMPARE(shownAfterSave, typed);
        QCOMPARE(TPrompt::Shown().size(), 1);
        QVERIFY2(TPrompt::Shown().constFirst().contains(message), qPrintable(TPrompt::Shown().constFirst()));
        QCOMPARE(record.outflow, 15.3);
        QCOMPARE(record.notes, QStringLiteral("typed notes"));
    }

    // Each row gives a locale, the text typed and the value expected. Grouping and decimal
    // separators follow the default locale, so "1.234,50" under de_DE saves as 1234.5.
    void saveReadsTheLocalesDecimals_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("saved");
        QTest::newRow("grouped, USA") << "en_US"
                                      << "1,234.50" << 1234.5;
        QTest::newRow("comma decimals, Germany") << "de_DE"
                                                 << "15,30" << 15.3;
        QTest::newRow("grouped, Germany") << "de_DE"
                                          << "1.234,50" << 1234.5;
        QTest::newRow("negative, as typed") << "de_DE"
                                            << "-2,5" << -2.5;
    }
    void saveReadsTheLocalesDecimals()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(double, saved);

        // Set before the editor is built, so the amount field reads the text with this locale's
        // separators.
        QLocale::setDefault(QLocale(locale));
        TTransaction record;
        // Type 2 is income, so the typed amount is checked in inflow.
        record.typeId = 2;
        WhenModal([&](QDialog* dialog) {
            auto* amount = Child<TCalcEdit>(dialog, "edAmount");
            amount->selectAll();
            QTest::keyClicks(amount, typed);
            Child<QPushButton>(dialog, "btSave")->click();
        });
        TfmTransaction editor;
        QVERIFY(editor.Execute(record));
        QCOMPARE(record.inflow, saved);
    }

    // Choosing "Add new..." from a refund opens the category editor set to Expense. If the user
    // makes an expense category, it is selected. If they switch it to Income, the refund cannot
    // use it and the previous entry, Rent, comes back.
    void addNewFromRefundAsksForAnExpense_data()
    {
        QTest::addColumn<bool>("madeIncome");
        QTest::addColumn<QString>("selected");
        QTest::newRow("new expense category selected") << false << "Gifts";
        QTest::newRow("income category: previous entry back") << true << "Rent";
    }
    void addNewFromRefundAsksForAnExpense()
    {
        QFETCH(bool, madeIncome);
        QFETCH(QString, selected);

        // The real editors, opened through the program's dialog seam.
        TWindowDialogs dialogs(*dm);
        int refreshed = 0;
        // Counts category-change notifications; a new category must raise exactly one, whichever
        // type it gets.
        dialogs.SetCategoriesChangedHandler([&refreshed] { ++refreshed; });

        TTransaction record;
        record.typeId = 3;
        record.catid = Catid("Rent");
        record.inflow = 9;
        bool openedOnExpense = false;
        WhenModal([&](QDialog* dialog) {
            // Registered inside the outer callback and before the End key, because the category
            // editor is modal too and would otherwise block the key press.
            WhenModal([&](QDialog* category) {
                QCOMPARE(category->objectName(), QStringLiteral("fmCategory"));
                openedOnExpense = Child<QRadioButton>(category, "rbExpense")->isChecked();
                if (madeIncome)
                    Child<QRadioButton>(category, "rbIncome")->click();
                Child<QLineEdit>(category, "edName")->setText(QStringLiteral("Gifts"));
                Child<QPushButton>(category, "btOk")->click();
            });
            // End moves to the last entry, "Add new...", which opens the category editor.
            QTest::keyClick(Child<TCategoryCombo>(dialog, "cbCategory"), Qt::Key_End); // "Add new..."
            QCOMPARE(Child<TCategoryCombo>(dialog, "cbCategory")->currentText(), selected);
            Child<QPushButton>(dialog, "btSave")->click();
        });
        // The outer dialog here is the editor that EditTransactionDialog opens; true means it
        // saved.
        QVERIFY(dm->Transactions().EditTransactionDialog(record));

        QVERIFY(openedOnExpense);
        QCOMPARE(refreshed, 1);
        const TCategory* gifts = dm->Categories().AllCategories.Find(QStringLiteral("Gifts"));
        QVERIFY(gifts);
        QCOMPARE(gifts->typeId, madeIncome ? 2 : 1);
        // The record stays a refund whichever category was made.
        QCOMPARE(record.typeId, 3);
        QCOMPARE(record.catid, madeIncome ? Catid("Rent") : gifts->catid);
    }
};

// QTEST_MAIN supplies main; the .moc include is required because the Q_OBJECT class lives in this
// .cpp file.
QTEST_MAIN(TestFmTransaction)
#include "tst_fmtransaction.moc"
