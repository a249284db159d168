/*
 * Drives the import window and the learned-patterns dialog through their widgets and checks what
 * the user sees and what gets stored. It covers which statement lines start checked, how lines
 * already imported, possible duplicates and unreadable amounts are shown, how a category given to
 * one line spreads through learned patterns, and which rows reach the tables. TImportWindow wraps
 * a window whose writer is Write, so checked lines go through dm's import part, and Count reads
 * the tables back. The modal tests queue the file name TPrompt will answer, then use WhenModal and
 * WhenLoaded to act only once the lines are in the list.
 */
#include "BudgetColumns.h"
#include "DisplayFormat.h"
#include "ModalDriver.h"
#include "StatementLines.h"
#include "TFileNameEdit.h"
#include "TPrompt.h"
#include "TWindowFixture.h"
#include "TestFiles.h"
#include "TfmImportPatterns.h"
#include "TfmImportTransactions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

// Runs the query through dm's connection with no parameters and converts the value to an int;
// every caller in this file passes a count(*), so the result is a row count.
int Count(const QString& sql)
{
    return dm->Connection().QueryValue(sql, {}).toInt();
}

// The writer every import window here is given: it hands the lines to dm's import part, so
// ProcessChecked and Proceed store real rows that Count can then see.
TImportWriteResult Write(const std::vector<TTransaction*>& lines)
{
    return dm->Imports().WriteLines(lines);
}

/// The import window over the real import part, with a file loaded.
struct TImportWindow {
    // Lives as long as the wrapper; tests reach its widgets directly, and leaving the block that
    // holds a wrapper destroys the window, which is how a test ends one import before starting the
    // next.
    TfmImportTransactions window;

    // With an empty fixture name no file is loaded, so a test can set options such as ckLearn
    // before calling LoadFile itself.
    explicit TImportWindow(const QString& fixture = {})
    {
        // Set before any load, so whatever file comes in next can be written.
        window.SetWriter(Write);
        if (!fixture.isEmpty())
            window.LoadFile(Fixture(fixture));
    }

    // As the helpers and tests read the list, column 0 carries the check box, column 2 the
    // category name and column 5 the line's notes.
    QTreeWidget* List() const { return window.lvImport; }
    int Rows() const { return List()->topLevelItemCount(); }
    QTreeWidgetItem* Row(int row) const { return List()->topLevelItem(row); }
    /// The row whose notes are `notes`.
    QTreeWidgetItem* RowOf(const QString& notes) const
    {
        for (int row = 0; row < Rows(); ++row) {
            // The notes must match exactly, case included: "ACME STORE: POS 123" and "acme store:
            // pos 123 london" are two different lines.
            if (Row(row)->text(5) == notes)
                return Row(row);
        }
        // qFail marks the test failed and returns, so the caller gets nullptr.
        QTest::qFail(qPrintable(QStringLiteral("No line ") + notes), __FILE__, __LINE__);
        return nullptr;
    }
    // Looks the line up through RowOf, so unknown notes fail the test.
    bool Checked(const QString& notes) const { return RowOf(notes)->checkState(0) == Qt::Checked; }
    // Keeps list order, so comparing with a QStringList also checks the order of the checked
    // lines.
    QStringList CheckedNotes() const
    {
        QStringList notes;
        for (int row = 0; row < Rows(); ++row) {
            if (Row(row)->checkState(0) == Qt::Checked)
                notes.append(Row(row)->text(5));
        }
        return notes;
    }
    // Makes the line current; SetLineCategory, the menu's Add New Category and the editor act on
    // the current line.
    void Select(const QString& notes) { List()->setCurrentItem(RowOf(notes)); }
};

/// Runs `action` once the window shows `rows` lines. It polls rather than waits: the
/// window lets events through while it loads, so a wait here could run inside the load.
void WhenLoaded(TfmImportTransactions* window, int rows, std::function<void(TfmImportTransactions*)> action)
{
    // Parented to the window, so the timer is destroyed with it even if the row count never
    // matches.
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, rows, action = std::move(action)] {
        // Waits for the exact count; a file that yields any other number of lines leaves the
        // action unrun.
        if (window->lvImport->topLevelItemCount() != rows)
            return;
        // Stopped before the action, so the action runs once even if it lets events through while
        // it works.
        poll->stop();
        action(window);
    });
    // Fires every 10 ms for as long as an event loop runs, including the modal window's own loop.
    poll->start(10);
}

} // namespace

/// "Import Transactions", its learned patterns and the Transactions page's "Import".
class TestFmImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    // Runs after each test, clearing queued answers and file names and the record of shown
    // messages, so one test's Shown() never holds another's.
    void cleanup() { TPrompt::Reset(); }

    // Imports a statement, then loads the same file again: every line is recognised as imported,
    // drawn in the disabled text colour with a tooltip, left unchecked, and select-all cannot
    // check any of them.
    void theSameStatementTwice()
    {
        TBudgetFixture budget;
        {
            // The inner block destroys the first window before the second one opens.
            TImportWindow first(QStringLiteral("ofx/checking.ofx"));
            QCOMPARE(first.Rows(), 3);
            QCOMPARE(first.CheckedNotes().size(), 3);
            QCOMPARE(first.window.ProcessChecked(), 3);
        }
        TImportWindow again(QStringLiteral("ofx/checking.ofx"));
        QCOMPARE(again.Rows(), 3);
        // The grey expected is the list palette's disabled text colour, compared for each line's
        // notes column.
        const QColor grey = again.List()->palette().color(QPalette::Disabled, QPalette::Text);
        for (int row = 0; row < again.Rows(); ++row) {
            QCOMPARE(again.Row(row)->checkState(0), Qt::Unchecked);
            QCOMPARE(again.Row(row)->foreground(5).color(), grey);
            QCOMPARE(again.Row(row)->toolTip(2), QStringLiteral("This transaction was already imported"));
        }
        // Select-all starts checked, so the first click unchecks every line and the second checks
        // every line that may be checked; here the box ends checked while no line is.
        again.window.ckSelectAll->click();
        again.window.ckSelectAll->click();
        QVERIFY(again.window.ckSelectAll->isChecked());
        QCOMPARE(again.CheckedNotes(), QStringList());
        QCOMPARE(again.window.ProcessChecked(), 0);
        // Still the three rows from the first import; the second ProcessChecked wrote nothing.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM transactions")), 3);
    }

    // A card payment starts unchecked while a purchase starts checked, yet select-all does check
    // the payment: for such a line the unchecked state is only a default, unlike an imported line.
    void aCardPaymentStartsUnchecked()
    {
        TBudgetFixture budget;
        TImportWindow w(QStringLiteral("import/card.ofx"));
        QVERIFY(!w.Checked(QStringLiteral("PAYMENT - THANK YOU")));
        QVERIFY(w.Checked(QStringLiteral("BOOK SHOP")));
        w.window.ckSelectAll->click();
        QCOMPARE(w.CheckedNotes(), QStringList());
        w.window.ckSelectAll->click();
        QVERIFY(w.Checked(QStringLiteral("PAYMENT - THANK YOU")));
    }

    // Two statements that share lines: after the first is imported, the second keeps only its new
    // line checked, while a line that may match an earlier transaction is drawn in italic with a
    // tooltip naming that transaction's date, and select-all leaves it unchecked.
    void anOverlappingStatement()
    {
        TBudgetFixture budget;
        {
            TImportWindow first(QStringLiteral("import/march_a.ofx"));
            QCOMPARE(first.window.ProcessChecked(), 3);
        }
        TImportWindow second(QStringLiteral("import/march_b.ofx"));
        QCOMPARE(second.CheckedNotes(), QStringList{QStringLiteral("acme store: pos 123 london")});
        QTreeWidgetItem* power = second.RowOf(QStringLiteral("CITY POWER"));
        // The date is formatted through DisplayFormat::ShortDate, so the expected text follows the
        // display format; QVERIFY2 prints the whole tooltip when the prefix does not match.
        QVERIFY2(power->toolTip(0).startsWith(QStringLiteral("Possible duplicate of the transaction of ") +
                                              DisplayFormat::ShortDate(QDate(2026, 3, 5))),
                 qPrintable(power->toolTip(0)));
        QVERIFY(power->font(0).italic());
        // Checking all leaves them to the user too.
        second.window.ckSelectAll->click();
        second.window.ckSelectAll->click();
        QCOMPARE(second.CheckedNotes(), QStringList{QStringLiteral("acme store: pos 123 london")});
    }

    // With learning on, giving a category to a line stores one pattern, and a similar line read
    // later takes that category; with learning off nothing is stored and the later line stays "(no
    // category)".
    void givingACategory_data()
    {
        QTest::addColumn<bool>("learn");
        QTest::addColumn<QString>("londonCategory");
        QTest::addColumn<int>("patterns");
        QTest::newRow("learning") << true << "Groceries" << 1;
        QTest::newRow("not learning") << false << "(no category)" << 0;
    }
    void givingACategory()
    {
        QFETCH(bool, learn);
        QFETCH(QString, londonCategory);
        QFETCH(int, patterns);
        TBudgetFixture budget;
        // AddCategoryRow writes the row; LoadCategories makes the new category visible to the
        // window.
        const int groceries = budget.AddCategoryRow(QStringLiteral("Groceries"), TransactionType::Expense);
        budget.module->Categories().LoadCategories();
        {
            TImportWindow first(QStringLiteral("import/march_a.ofx"));
            QCOMPARE(first.window.ProcessChecked(), 3);
            // Only the transactions are deleted, not what records the import, so march_a's lines
            // still show as already imported although the transactions table is empty.
            budget.module->Connection().dbConnection.Execute(QStringLiteral("DELETE FROM transactions"));
        }
        // Opened without a file, so ckLearn is set before any line loads.
        TImportWindow w;
        w.window.ckLearn->setChecked(learn);
        w.window.LoadFile(Fixture(QStringLiteral("import/march_b.ofx")));
        w.window.LoadFile(Fixture(QStringLiteral("import/march_a.ofx")));
        // Already imported, so unchecked: giving a category does not check it.
        w.Select(QStringLiteral("ACME STORE: POS 123"));
        // The category goes to the current line, chosen by Select just above.
        w.window.SetLineCategory(groceries);
        QCOMPARE(w.RowOf(QStringLiteral("ACME STORE: POS 123"))->text(2), QStringLiteral("Groceries"));
        QVERIFY(!w.Checked(QStringLiteral("ACME STORE: POS 123")));
        // catimle holds the learned patterns, as thePatternsDialog also counts them: one row when
        // learning is on, none when it is off.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM catimle")), patterns);

        w.window.LoadFile(Fixture(QStringLiteral("import/march_b.ofx")));
        // With learning on, the pattern taken from "ACME STORE: POS 123" also matches the longer
        // london notes, so the line arrives with Groceries.
        QCOMPARE(w.RowOf(QStringLiteral("acme store: pos 123 london"))->text(2), londonCategory);
        // A line the pattern does not match stays without a category in both rows.
        QCOMPARE(w.RowOf(QStringLiteral("CITY POWER"))->text(2), QStringLiteral("(no category)"));
    }

    // On a new line, giving a category checks it and sets the line's type to the category's kind,
    // here Expense.
    void aCategoryChecksANewLineAndFillsOthers()
    {
        TBudgetFixture budget;
        const int power = budget.AddCategoryRow(QStringLiteral("Utilities"), TransactionType::Expense);
        budget.module->Categories().LoadCategories();
        TImportWindow w(QStringLiteral("import/march_b.ofx"));
        // Unchecks every line first, so the check seen afterwards can only come from
        // SetLineCategory.
        w.window.ckSelectAll->click();
        w.Select(QStringLiteral("acme store: pos 123 london"));
        w.window.SetLineCategory(power);
        QVERIFY(w.Checked(QStringLiteral("acme store: pos 123 london")));
        // Line maps a list item back to its transaction; its typeId is passed through
        // TransactionType::Value for the comparison.
        QCOMPARE(TransactionType::Value(w.window.Line(w.RowOf(QStringLiteral("acme store: pos 123 london")))->typeId),
                 TransactionType::Expense);
    }

    // The category menu lists the categories of both kinds together in name order, then a
    // separator and "Add New Category"; a category with a back colour gets an icon, one without
    // gets none.
    void theCategoryMenu()
    {
        TBudgetFixture budget;
        for (const QString& name : {QStringLiteral("Medical"), QStringLiteral("Auto"), QStringLiteral("zoo")})
            budget.AddCategoryRow(name, TransactionType::Expense);
        budget.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
        // Only Medical is given a back colour, so the icon checks below tell the two cases apart.
        budget.module->Connection().dbConnection.Execute(
            QStringLiteral("UPDATE categories SET backcolor='$000000FF' WHERE name='Medical'"));
        budget.module->Categories().LoadCategories();
        TImportWindow w;
        QMenu menu;
        w.window.BuildCategoryMenu(menu);
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, QStringList({"Auto", "Medical", "Salary", "zoo", "-", "Add New Category"}));
        // Entry 1 is Medical, which has the colour; entry 0 is Auto, which has none.
        QVERIFY(!menu.actions().at(1)->icon().isNull());
        QVERIFY(menu.actions().at(0)->icon().isNull());

        // A second budget with no categories: building into the same menu leaves one action, so
        // the build drops the earlier items and adds no separator when there is nothing to
        // separate.
        TBudgetFixture empty;
        TImportWindow none;
        none.window.BuildCategoryMenu(menu);
        QCOMPARE(menu.actions().size(), 1);
    }

    // "Add New Category" from the menu does nothing without a current line; with one, the editor
    // names the new category, the line takes it, and with learning on by default one pattern is
    // stored.
    void addNewCategoryFromTheMenu()
    {
        TBudgetFixture budget;
        // The category editor dialog is replaced for this test: it fills in the name and returns
        // true as if the user had pressed OK.
        budget.dialogs.editCategory = [](TCategory& category) {
            category.name = QStringLiteral("Books");
            return true;
        };
        TImportWindow w(QStringLiteral("import/card.ofx"));
        QMenu menu;
        w.window.BuildCategoryMenu(menu);
        // Without a selected line nothing is asked.
        menu.actions().last()->trigger();
        // No category row was added, so the editor was not opened.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM categories")), 0);
        w.Select(QStringLiteral("BOOK SHOP"));
        menu.actions().last()->trigger();
        QCOMPARE(w.RowOf(QStringLiteral("BOOK SHOP"))->text(2), QStringLiteral("Books"));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM catimle")), 1);
    }

    // Double-clicking a line opens the transaction editor on it; whatever the editor returns
    // replaces the line, and a category given this way also stores a learned pattern.
    void editingALine()
    {
        TBudgetFixture budget;
        const int refunds = budget.AddCategoryRow(QStringLiteral("Shop"), TransactionType::Expense);
        budget.module->Categories().LoadCategories();
        TImportWindow w(QStringLiteral("import/march_a.ofx"));
        TTransaction shown;
        // Keeps a copy of what the editor was shown and gives the line the Shop category.
        budget.dialogs.editTransaction = [&shown, refunds](TTransaction& line) {
            shown = line;
            line.catid = refunds;
            return true;
        };
        QTreeWidgetItem* pay = w.RowOf(QStringLiteral("EMPLOYER PAYROLL"));
        // Emits the signal a double click on the list would emit, without needing mouse
        // coordinates.
        Q_EMIT w.List()->itemDoubleClicked(pay, 0);
        // An inflow opens as an income, so that the editor shows its amount.
        QCOMPARE(shown.typeId, int(TransactionType::Income));
        // The payroll line's 2000 reaches the editor in inflow, matching the Income type above.
        QCOMPARE(shown.inflow, 2000.0);
        QCOMPARE(w.RowOf(QStringLiteral("EMPLOYER PAYROLL"))->text(2), QStringLiteral("Shop"));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM catimle")), 1);
    }

    // Each row names a file that yields no lines and a phrase the status label must contain.
    void aFileWithoutLinesSaysWhy_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << Fixture(QStringLiteral("import/missing.ofx")) << "does not exist";
        QTest::newRow("a folder") << Fixture(QStringLiteral("import")) << "is a folder";
        QTest::newRow("no statement") << Fixture(QStringLiteral("import/no_statement.ofx"))
                                      << "holds no bank or credit card statement";
    }
    void aFileWithoutLinesSaysWhy()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, reason);
        TBudgetFixture budget;
        // card.ofx is loaded first, so the list holds lines before the failing load; that load
        // must empty it rather than keep them.
        TImportWindow w(QStringLiteral("import/card.ofx"));
        w.window.LoadFile(fileName);
        QCOMPARE(w.Rows(), 0);
        const QString shown = w.window.laStatus->text();
        // The file name must appear with the platform's separators, as QDir::toNativeSeparators
        // gives them.
        QVERIFY2(shown.contains(reason) && shown.contains(QDir::toNativeSeparators(fileName)), qPrintable(shown));
    }

    // A line whose amount is out of range starts unchecked; checked by hand, Proceed refuses it
    // with a message naming it, keeps the window open with that line current and writes the other
    // checked line. Once the editor gives the line an amount it is checked, and a second Proceed
    // writes it and accepts the dialog.
    void aLineThatCannotBeWritten()
    {
        TBudgetFixture budget;
        TfmImportTransactions window;
        window.SetWriter(Write);
        window.LoadFile(Fixture(QStringLiteral("import/bad_amount.ofx")));
        // Shown, because the test checks that the window is still visible after the refusal.
        window.show();
        // The amount out of range starts unchecked; checked by hand, it is refused.
        QTreeWidgetItem* mistyped = window.lvImport->topLevelItem(1);
        QCOMPARE(mistyped->text(5), QStringLiteral("MISTYPED AMOUNT"));
        QCOMPARE(mistyped->checkState(0), Qt::Unchecked);
        mistyped->setCheckState(0, Qt::Checked);
        // Answers the message about the refused line.
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        window.btProceed->click();
        QVERIFY(window.isVisible());
        // Written counts across both Proceeds: one line after this one, three after the second.
        QCOMPARE(window.Written(), 1);
        QVERIFY(TPrompt::Shown().constLast().contains(QStringLiteral("\"MISTYPED AMOUNT\"")));
        QCOMPARE(window.lvImport->currentItem(), mistyped);
        // The line already written is unchecked, so the second Proceed does not write it again.
        QCOMPARE(window.lvImport->topLevelItem(0)->checkState(0), Qt::Unchecked);

        budget.dialogs.editTransaction = [](TTransaction& line) {
            line.typeId = TransactionType::Expense;
            line.outflow = 50;
            return true;
        };
        Q_EMIT window.lvImport->itemDoubleClicked(mistyped, 0);
        QCOMPARE(mistyped->checkState(0), Qt::Checked);
        window.btProceed->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.Written(), 3);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM transactions")), 3);
        // imported gets one row per written line, besides the transactions themselves.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM imported")), 3);
    }

    // A statement of six lines, five with amounts that do not read: those show their text as
    // written, carry a double-click hint, stay unchecked even under select-all, and are counted in
    // the status; once the editor gives one an amount it reads, it is checked and written.
    void anAmountThatDoesNotRead()
    {
        TBudgetFixture budget;
        TImportWindow w(QStringLiteral("import/unread_amounts.ofx"));
        QCOMPARE(w.Rows(), 6);
        QTreeWidgetItem* nul = w.RowOf(QStringLiteral("NUL IN AMOUNT"));
        // Shown as the statement wrote it, the NUL made visible: never as 0.00 or a blank.
        QCOMPARE(nul->text(3), QStringLiteral("\u201C-1\u2400.50\u201D"));
        // The outflow column stays blank for a line whose amount did not read.
        QVERIFY(nul->text(4).trimmed().isEmpty());
        // A line with no amount at all says so instead of quoting any text.
        QCOMPARE(w.RowOf(QStringLiteral("NO AMOUNT"))->text(3), QStringLiteral("no amount"));
        QVERIFY2(nul->toolTip(3).contains(QStringLiteral("double-click")), qPrintable(nul->toolTip(3)));
        // Only BAKERY, the line whose amount reads, starts checked.
        QCOMPARE(w.CheckedNotes(), QStringList({"BAKERY"}));
        QVERIFY2(w.window.laStatus->text().contains(QStringLiteral("5 without an amount that reads")),
                 qPrintable(w.window.laStatus->text()));
        w.window.ckSelectAll->click();
        w.window.ckSelectAll->click();
        QCOMPARE(w.CheckedNotes(), QStringList({"BAKERY"}));

        // Given its amount in the editor, the line is wanted.
        budget.dialogs.editTransaction = [](TTransaction& line) {
            line.typeId = TransactionType::Expense;
            line.outflow = 1.5;
            return true;
        };
        Q_EMIT w.List()->itemDoubleClicked(nul, 0);
        // The line is fetched again by its notes after the edit, before its columns are read.
        nul = w.RowOf(QStringLiteral("NUL IN AMOUNT"));
        QCOMPARE(nul->text(4), QStringLiteral("1.50"));
        QCOMPARE(w.CheckedNotes(), QStringList({"BAKERY", "NUL IN AMOUNT"}));
        // The double-click hint disappears once the amount reads.
        QVERIFY(nul->toolTip(3).isEmpty());
        QCOMPARE(w.window.ProcessChecked(), 2);
        // No written transaction has both amounts zero: the unreadable lines left unchecked were
        // not stored as 0.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM transactions WHERE inflow=0 AND outflow=0")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM transactions")), 2);
    }

    // Builds a forty-line statement so that the short list must scroll, then sends wheel events to
    // other widgets of the window: a notch over the Proceed button scrolls the list down by one, a
    // notch over the file name scrolls it back.
    void theWheelScrollsTheList()
    {
        TBudgetFixture budget;
        // A minimal OFX SGML header and one account; SGML lets each element stay unclosed, and the
        // distinct FITID and NAME keep the forty lines apart.
        QByteArray statement = "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<STMTRS>\n<ACCTID>1\n";
        for (int line = 1; line <= 40; ++line)
            statement += QStringLiteral("<STMTTRN>\n<DTPOSTED>20260301\n<TRNAMT>-%1\n<FITID>W%1\n<NAME>LINE %1\n")
                             .arg(line)
                             .toLatin1();
        // Written into the fixture's own folder.
        const QString fileName = budget.dir.filePath(QStringLiteral("long.ofx"));
        WriteAll(fileName, statement);
        TImportWindow w;
        w.window.LoadFile(fileName);
        QCOMPARE(w.Rows(), 40);
        w.window.resize(720, 200);
        // A fixed 80 pixels leaves room for only a few rows, so the bar's maximum is above 1.
        w.window.lvImport->setFixedHeight(80);
        QScrollBar* bar = w.List()->verticalScrollBar();
        QVERIFY(bar->maximum() > 1);
        const QPointF at(5, 5);
        // 120 is one wheel notch; a negative y means the wheel turned toward the user, which
        // scrolls down.
        QWheelEvent down(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent's result shows that the wheel event sent to the button was handled.
        QVERIFY(QCoreApplication::sendEvent(w.window.btProceed, &down));
        // One notch moves the list's bar by exactly one.
        QCOMPARE(bar->value(), 1);
        QWheelEvent up(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.window.edFileName, &up);
        QCOMPARE(bar->value(), 0);
    }

    // ckLearn starts checked; unchecked and the window rejected, the next window opens with it
    // unchecked, so the choice is kept even when the import is cancelled.
    void theLearnBoxIsKept()
    {
        TBudgetFixture budget;
        {
            TfmImportTransactions window;
            QVERIFY(window.ckLearn->isChecked());
            window.ckLearn->setChecked(false);
            window.reject();
        }
        TfmImportTransactions window;
        QVERIFY(!window.ckLearn->isChecked());
    }

    // Patterns are shown in upper case; Save changes the selected pattern, name and category
    // together, and refuses a name another pattern already has in any case. Delete asks by name
    // for one pattern and by count for several, and No keeps them all.
    void thePatternsDialog()
    {
        TBudgetFixture budget;
        const int groceries = budget.AddCategoryRow(QStringLiteral("Groceries"), TransactionType::Expense);
        const int hardware = budget.AddCategoryRow(QStringLiteral("Hardware"), TransactionType::Expense);
        budget.module->Categories().LoadCategories();
        budget.module->LearnedPatterns().LearnPattern(QStringLiteral("acme"), groceries);
        budget.module->LearnedPatterns().LearnPattern(QStringLiteral("depot"), hardware);

        TfmImportPatterns dialog;
        // Two patterns; the first, Groceries' ACME, is selected when the dialog opens, so
        // edPattern shows it.
        QCOMPARE(dialog.lvPatterns->topLevelItemCount(), 2);
        QCOMPARE(dialog.lvPatterns->topLevelItem(0)->text(1), QStringLiteral("Groceries"));
        QCOMPARE(dialog.edPattern->text(), QStringLiteral("ACME"));
        // DEPOT already exists, so this rename of ACME is refused with a message.
        dialog.edPattern->setText(QStringLiteral("Depot"));
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        dialog.btSave->click();
        QVERIFY(TPrompt::Shown().constLast().contains(QStringLiteral("already a pattern \"DEPOT\"")));
        dialog.edPattern->setText(QStringLiteral("acme store"));
        dialog.cbCategory->setCurrentIndex(dialog.cbCategory->findText(QStringLiteral("Hardware")));
        // Saving edits ACME itself: after the later delete only DEPOT is left, so no extra pattern
        // was added.
        dialog.btSave->click();
        // The renamed pattern with its new category now matches a line starting "ACME STORE".
        QCOMPARE(budget.module->LearnedPatterns().MatchPattern(QStringLiteral("ACME STORE 4")), hardware);

        TPrompt::setNextAnswer(TPrompt::TAnswer::Yes);
        dialog.btDelete->click();
        // Delete acts on the selected pattern, still the one just edited.
        QCOMPARE(TPrompt::Shown().constLast(), QStringLiteral("Delete the pattern \"ACME STORE\"?"));
        QCOMPARE(dialog.lvPatterns->topLevelItemCount(), 1);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM catimle")), 1);
        // 0 comes back when no pattern matches the text.
        QCOMPARE(budget.module->LearnedPatterns().MatchPattern(QStringLiteral("ACME STORE 4")), 0);

        // Several chosen: the question counts them.
        budget.module->LearnedPatterns().LearnPattern(QStringLiteral("kiosk"), groceries);
        budget.module->LearnedPatterns().LearnPattern(QStringLiteral("garden"), hardware);
        // LoadPatterns refreshes the list after patterns were learned outside the dialog.
        dialog.LoadPatterns();
        dialog.lvPatterns->selectAll();
        TPrompt::setNextAnswer(TPrompt::TAnswer::No);
        dialog.btDelete->click();
        // Three: DEPOT and the two just learned, all selected.
        QCOMPARE(TPrompt::Shown().constLast(), QStringLiteral("Delete 3 patterns?"));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM catimle")), 3);
        TPrompt::setNextAnswer(TPrompt::TAnswer::Yes);
        dialog.btDelete->click();
        QCOMPARE(dialog.lvPatterns->topLevelItemCount(), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM catimle")), 0);
    }

    // With every line unchecked, Proceed ends the modal import: ImportStatement returns 0 and no
    // transaction is stored.
    void proceedWithNothingChecked()
    {
        TBudgetFixture budget;
        // The file dialog opens by itself when the window first shows.
        TPrompt::setNextFileName(Fixture(QStringLiteral("import/march_a.ofx")));
        // The callback gets the dialog once it opens modally; WhenLoaded then waits for the three
        // lines before clicking, since the window loads with events still flowing.
        WhenModal([](QDialog* dialog) {
            WhenLoaded(static_cast<TfmImportTransactions*>(dialog), 3, [](TfmImportTransactions* window) {
                // Select-all starts checked, so one click unchecks every line.
                window->ckSelectAll->click();
                window->btProceed->click();
            });
        });
        QCOMPARE(ImportStatement(nullptr, Write), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM transactions")), 0);
    }

    // The Transactions page's Import action opens the same window, found by its object name;
    // proceeding with the default checks adds the lines to the main window's list.
    void theTransactionsPageImports()
    {
        TWindowFixture f;
        auto* import = f.window->findChild<QAction*>(QStringLiteral("sbImportTransactions"));
        // The action must exist and be enabled before it is triggered.
        QVERIFY(import && import->isEnabled());
        TPrompt::setNextFileName(Fixture(QStringLiteral("import/march_a.ofx")));
        WhenModalNamed(QStringLiteral("fmImportTransactions"), [](QDialog* dialog) {
            WhenLoaded(static_cast<TfmImportTransactions*>(dialog), 3,
                       [](TfmImportTransactions* window) { window->btProceed->click(); });
        });
        import->trigger();
        const QStringList notes = f.Notes();
        for (const QString& line : {QStringLiteral("ACME STORE: POS 123"), QStringLiteral("EMPLOYER PAYROLL")})
            QVERIFY2(notes.contains(line), qPrintable(notes.join(QLatin1Char(','))));
    }
};

QTEST_MAIN(TestFmImport)
#include "tst_fmimport.moc"
