// The Categories page driven as the user drives it, over a real budget file:
// the totals, the category editor behind New and Edit, Delete, Set Category,
// Merge Into, the six-month chart and the transactions view it opens.

#include "ColorText.h"
#include "Contrast.h"
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TCategoryChart.h"
#include "TCategoryCombo.h"
#include "TColorPalette.h"
#include "TPrompt.h"
#include "TSearchEdit.h"
#include "TWindowDialogs.h"
#include "TWindowFixture.h"
#include "TfmCategory.h"
#include "TfmMain.h"
#include "TfmTransactionView.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

/// A double click as the mouse makes it: a click, then the double click.
void DoubleClick(QWidget* widget, const QPoint& point)
{
    // QTest::mouseDClick sends only the double-click event, so the plain click before it gives the
    // view the press and release that a real mouse sends first.
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
}

// A reference in place of the pointer, so a test can chain calls such as
// Module().Categories().IndexOfCategory(...).
Tdm& Module()
{
    return *dm;
}

// The query behind the totals grid grCategories; RowNames, CellOf and TPageFixture::Select all
// read or move this one query.
TQuery& Totals()
{
    return dm->Categories().quCategories;
}

/// The names of the category totals' rows, in grid order.
QStringList RowNames()
{
    QStringList names;
    // RecordOfRow maps a row in display order to its record, so the names follow the grid's
    // current sort and search filter; the sorting and search tests rely on that order.
    for (int row = 0; row < Totals().RecordCount(); ++row)
        names.append(Totals().RecordValue(Totals().RecordOfRow(row), QStringLiteral("name")).toString());
    return names;
}

QStringList TransCatNotes()
{
    // The query behind the lower grid grTransCat, which lists the transactions of the category
    // current in Totals for the month shown.
    TQuery& list = dm->Categories().quTransCat;
    QStringList notes;
    for (int row = 0; row < list.RecordCount(); ++row)
        notes.append(list.RecordValue(list.RecordOfRow(row), QStringLiteral("notes")).toString());
    return notes;
}

int CountOf(const QString& sql)
{
    // QVariant::toInt gives 0 for a NULL result. The editor test also uses this to read a single
    // typeid, not only a count.
    return dm->Connection().QueryValue(sql, {}).toInt();
}

void Trigger(QWidget& window, const char* actionName)
{
    auto* action = window.findChild<QAction*>(QString::fromLatin1(actionName));
    // On a missing action, QVERIFY2 marks the test failed and returns from this helper only; the
    // calling test then goes on to its next line.
    QVERIFY2(action, actionName);
    action->trigger();
}

/// The items a drop-down menu of the page offers, built as when it opens.
QList<QAction*> OpenMenu(QWidget& window, const char* menuName)
{
    auto* menu = window.findChild<QMenu*>(QString::fromLatin1(menuName));
    // An unknown menu name gives an empty list, so ItemNamed then returns null.
    if (!menu)
        return {};
    // The menu builds its items when aboutToShow is emitted. Emitting the signal without exec()
    // fills the items without opening a popup that would wait for the user.
    Q_EMIT menu->aboutToShow();
    return menu->actions();
}

QStringList Captions(const QList<QAction*>& actions)
{
    // The texts in menu order, so comparing them with a list also checks the order.
    QStringList captions;
    for (const QAction* action : actions)
        captions.append(action->text());
    return captions;
}

QAction* ItemNamed(const QList<QAction*>& actions, const QString& caption)
{
    // The first item whose text matches exactly; null when none does, and callers use the result
    // without checking it.
    for (QAction* action : actions)
        if (action->text() == caption)
            return action;
    return nullptr;
}

/// The centre of the cell of category `name` in the column of `field`.
QPoint CellOf(TDataGrid& grid, const QString& name, const QString& field)
{
    // This walks the model's rows but reads names through Totals().RecordOfRow, so it expects
    // model row n and grid row n to be the same record.
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        if (Totals().RecordValue(Totals().RecordOfRow(row), QStringLiteral("name")).toString() == name)
            return grid.visualRect(grid.model()->index(row, grid.ColumnOfField(field))).center();
    }
    // A name that is not found gives QPoint(0, 0), so a click there lands on the viewport's
    // top-left corner and not on any named cell.
    return {};
}

void AddScheduleRow(int catid)
{
    // Inserts one schedule row for catid, bound as a parameter. That one row is what makes the
    // delete refusal say "1 recurring transaction" and what the merge counts and moves.
    dm->Connection().dbConnection.Execute(
        QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, notes, hold) "
                       "VALUES ('2026-04-01', 4, 0, 100000, :catid, 1, 'recurring', 0)"),
        {{QStringLiteral("catid"), catid}});
}

void AddPatternRow(int catid)
{
    // Inserts one catimle row for catid; the delete question and the merge message count it as "1
    // import pattern".
    dm->Connection().dbConnection.Execute(
        QStringLiteral("INSERT INTO catimle (patterntype, pattern, catid) VALUES (1, 'KIOSK', :catid)"),
        {{QStringLiteral("catid"), catid}});
}

/// The main window on its Categories page, with the program's own dialogs in
/// place of the scripted ones: the real category editor answers.
struct TPageFixture : TWindowFixture {
    // Built only when realEditor is set, from the base fixture's module and window; it is null
    // otherwise.
    std::unique_ptr<TWindowDialogs> realDialogs;

    // Without realEditor, the scripted answers in budget.dialogs stay in effect, as editCategory
    // and editTransaction are set in the tests below. With it, TWindowDialogs puts the real editor
    // in their place.
    explicit TPageFixture(bool realEditor = false)
    {
        if (realEditor)
            realDialogs = std::make_unique<TWindowDialogs>(*budget.module, window.get());
        // Index 2 is the Categories page: the pages run transactions, recurring, categories,
        // overview.
        ui.pcMain->setCurrentIndex(2);
    }
    // Resetting here destroys the dialogs before the base fixture's window and budget, which they
    // were built from.
    ~TPageFixture() { realDialogs.reset(); }

    /// Reloads what the database holds, as after an outside change.
    void Reload() { window->ReloadAfterDatabaseChange(); }

    void Select(const QString& name)
    {
        // The row is looked up in grid order through RowNames, the same numbering that SetRecNo
        // takes.
        const int row = RowNames().indexOf(name);
        // A missing name fails the test and returns from Select only, so the record stays where it
        // was.
        QVERIFY2(row >= 0, qPrintable(name));
        // Moving the record is what the tests watch follow it: the lower grid, the chart and the
        // quick add combo.
        Totals().SetRecNo(row);
    }
};

} // namespace

// QtTest runs each private slot as one test, with init before every one; a fresh TPageFixture in
// each test means no budget is shared between them.
class TestCategoriesPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    // Clears TPrompt before every test: tests that expect no message compare TPrompt::Shown()
    // against an empty list.
    void init() { TPrompt::Reset(); }

    void showsTheTotalsOfTheMonthAndTheYear()
    {
        TPageFixture f;
        // A January expense of 7.50 to Food, outside the month shown, so it counts only in the
        // year-to-date columns.
        f.budget.AddTransactionRow(QDate(2026, 1, 8), 1, 7.5, f.food, QStringLiteral("january"));
        // Type 1 is expense: the grid then shows such rows as "Expense", like Food.
        const int unused = f.budget.AddCategoryRow(QStringLiteral("Unused"), 1);
        f.Reload();
        TDataGrid& grid = *f.ui.grCategories;
        QCOMPARE(RowNames(), QStringList({"Food", "Salary", "Unused"}));
        const auto text = [&grid](const QString& name, const QString& field) {
            const int row = RowNames().indexOf(name);
            return grid.model()->index(row, grid.ColumnOfField(field)).data().toString();
        };
        QCOMPARE(text("Food", "ctypeid"), QStringLiteral("Expense"));
        QCOMPARE(text("Salary", "ctypeid"), QStringLiteral("Income"));
        // Food's two rows this month are bakery and market; the January row added above is not
        // counted.
        QCOMPARE(text("Food", "tcount"), QStringLiteral("2"));
        QCOMPARE(text("Food", "outflow"), QStringLiteral("52.50"));
        // 159.00 = 52.50 this month + 99 in February + the 7.50 added for January.
        QCOMPARE(text("Food", "outflowYTD"), QStringLiteral("159.00"));
        QCOMPARE(text("Salary", "YTDNet"), QStringLiteral("2,000.00"));
        // A category without transactions this month: blank count and amounts.
        QCOMPARE(text("Unused", "tcount"), QStringLiteral(" "));
        QCOMPARE(text("Unused", "outflow"), QStringLiteral(" "));
        // Column 2 is the count column tcount, headed "Qty".
        QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Qty"));

        // The year-to-date columns are grey.
        const int row = RowNames().indexOf(QStringLiteral("Unused"));
        // Row "Unused" is used because only the column decides the background, so any row serves.
        QCOMPARE(grid.CellParams(grid.model()->index(row, grid.ColumnOfField(QStringLiteral("inflowYTD")))).Background,
                 Colors::clBtnFace);
        QCOMPARE(grid.CellParams(grid.model()->index(row, grid.ColumnOfField(QStringLiteral("inflow")))).Background,
                 Colors::clDefault);

        // The transactions of the selected category follow it.
        f.Select(QStringLiteral("Food"));
        // Food's March transactions; the January row is not in the month.
        QCOMPARE(TransCatNotes(), QStringList({"bakery", "market"}));
        f.Select(QStringLiteral("Unused"));
        QCOMPARE(TransCatNotes(), QStringList());
        // Selecting a row also sets catid, here to the id that AddCategoryRow returned.
        QCOMPARE(Totals().AsInteger(QStringLiteral("catid")), unused);

        // The quick add offers the category looked at, when it is of the kind chosen there.
        QCOMPARE(f.ui.cbCategory->currentText(), QStringLiteral("Unused"));
        f.Select(QStringLiteral("Salary"));
        // Salary is income, so the expense combo keeps its previous choice.
        QCOMPARE(f.ui.cbCategory->currentText(), QStringLiteral("Unused"));
        f.Select(QStringLiteral("Food"));
        QCOMPARE(f.ui.cbCategory->currentText(), QStringLiteral("Food"));
    }

    void amountColumnsFitTheLargestAmount()
    {
        TPageFixture f;
        // 2,500,000 of income plus the fixture's 2,000 salary gives the 2,502,000.00 that the
        // income columns must fit.
        f.budget.AddTransactionRow(QDate(2026, 3, 20), 2, 2500000, f.salary, QStringLiteral("bonus"));
        f.budget.AddTransactionRow(QDate(2026, 3, 21), 1, 1234567.89, f.food, QStringLiteral("feast"));
        f.Reload();
        f.Select(QStringLiteral("Food"));
        const auto fits = [](TDataGrid& grid, const QString& field, const QString& text) {
            // The column must be wider than the text's advance plus 4 pixels, so the widest amount
            // shows in full.
            return grid.columnWidth(grid.ColumnOfField(field)) > QFontMetrics(grid.font()).horizontalAdvance(text) + 4;
        };
        for (const QString& field : {QStringLiteral("inflow"), QStringLiteral("inflowYTD"), QStringLiteral("YTDNet")})
            QVERIFY2(fits(*f.ui.grCategories, field, QStringLiteral("2,502,000.00")), qPrintable(field));
        // 1,234,719.39 = 1,234,567.89 + 52.50 this month + 99 in February.
        QVERIFY(fits(*f.ui.grCategories, QStringLiteral("outflowYTD"), QStringLiteral("1,234,719.39")));
        QVERIFY(fits(*f.ui.grTransCat, QStringLiteral("outflow"), QStringLiteral("1,234,567.89")));
    }

    void newCategoryChecksTheName_data()
    {
        // One message is expected for each rejected Ok, so the first messages.size() names are
        // those the dialog keeps open on.
        QTest::addColumn<QStringList>("typed"); // names typed before each Ok; the last one is kept
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("cancel");
        const QString empty = QStringLiteral("Category name should not be empty;");
        QTest::newRow("a new name") << QStringList({"Gifts"}) << QStringList() << false;
        // Both "" and "   " give the empty-name message, so only blanks count as empty.
        QTest::newRow("empty, then a name")
            << QStringList({"", "   ", "Gifts"}) << QStringList({empty, empty}) << false;
        // "FOOD" is refused though the fixture's category is "Food": the check ignores case.
        QTest::newRow("a name there is, in another case")
            << QStringList({"FOOD", "Gifts"})
            << QStringList({"Category \"FOOD\" already exist. Please use existing category or enter new one."})
            << false;
        // With cancel, the last name is typed and then the dialog is rejected instead of clicking
        // Ok.
        QTest::newRow("cancelled") << QStringList({"Gifts"}) << QStringList() << true;
    }

    void newCategoryChecksTheName()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        QFETCH(bool, cancel);
        TPageFixture f(true);
        const int before = CountOf(QStringLiteral("SELECT count(*) FROM categories"));
        // One Ok is queued for each expected message, so every refusal prompt is answered and does
        // not wait for input.
        for (int i = 0; i < messages.size(); ++i)
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        QStringList stayedOpen;
        // The lambda runs when the editor opens as a modal dialog. A failed QVERIFY inside it
        // returns from the lambda only.
        WhenModal([&](QDialog* dialog) {
            QVERIFY(qobject_cast<TfmCategory*>(dialog));
            // Opened from the income menu entry, so the editor starts with Income chosen.
            QVERIFY(Child<QRadioButton>(dialog, "rbIncome")->isChecked());
            for (int i = 0; i < typed.size(); ++i) {
                Child<QLineEdit>(dialog, "edName")->setText(typed.at(i));
                if (i + 1 == typed.size() && cancel) {
                    dialog->reject();
                    return;
                }
                Child<QPushButton>(dialog, "btOk")->click();
                // An Ok whose name is refused leaves the editor open, so that name is recorded as
                // one the dialog stayed open on.
                if (dialog->isVisible())
                    stayedOpen.append(typed.at(i));
            }
        });
        Trigger(*f.window, "mnNewIncomeCategory");

        QCOMPARE(TPrompt::Shown(), messages);
        QCOMPARE(stayedOpen, typed.mid(0, messages.size()));
        if (cancel) {
            QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM categories")), before);
            return;
        }
        // typeid 2 is income, the kind the editor started with.
        QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM categories WHERE name='Gifts' AND typeid=2")), 1);
        // The new category's row is current, and every list knows it.
        QCOMPARE(Totals().AsString(QStringLiteral("name")), QStringLiteral("Gifts"));
        // A positive index: the new category is in the income list without a reload.
        QVERIFY(Module().Categories().IndexOfCategory(2, Totals().AsInteger(QStringLiteral("catid"))) > 0);
        // Switching the quick add to inflow makes its combo list income categories, where Gifts
        // must now be found.
        f.ui.rbInFlow->click();
        QVERIFY(f.ui.cbCategory->findText(QStringLiteral("Gifts")) > 0);
    }

    void editorStoresKindAndColour()
    {
        TPageFixture f(true);
        f.Select(QStringLiteral("Food"));
        // Index 12 of the editor's palette, the same square that is clicked below by its on-screen
        // rectangle.
        const TColor square = TfmCategory::PaletteColors().at(12); // red 153, green and blue 204
        WhenModal([](QDialog* dialog) {
            QCOMPARE(Child<QLineEdit>(dialog, "edName")->text(), QStringLiteral("Food"));
            QVERIFY(Child<QRadioButton>(dialog, "rbExpense")->isChecked());
            Child<QRadioButton>(dialog, "rbIncome")->click();
            auto* palette = Child<TColorPalette>(dialog, "cpColor");
            QTest::mouseClick(palette, Qt::LeftButton, {}, palette->SquareRect(12).center());
            Child<QPushButton>(dialog, "btOk")->click();
        });
        // The editor opens on the current row, Food, selected above.
        Trigger(*f.window, "sbEditCategory");

        // Stored: the kind the editor shows, and the colour as its text.
        QCOMPARE(CountOf(QStringLiteral("SELECT typeid FROM categories WHERE catid=%1").arg(f.food)), 2);
        QCOMPARE(Module()
                     .Connection()
                     .QueryValue(QStringLiteral("SELECT backcolor FROM categories WHERE catid=%1").arg(f.food), {})
                     .toString(),
                 ColorText::ColorToText(square));
        // Pins the stored text to a fixed string, so a change in ColorToText's format shows up
        // here too.
        QCOMPARE(ColorText::ColorToText(square), QStringLiteral("$04CCCC99"));
        // Shown: the row's kind, the swatch in the grids, the colour of the chart's line.
        TDataGrid& grid = *f.ui.grCategories;
        const int row = RowNames().indexOf(QStringLiteral("Food"));
        QCOMPARE(Totals().AsString(QStringLiteral("name")), QStringLiteral("Food"));
        QCOMPARE(grid.model()->index(row, grid.ColumnOfField(QStringLiteral("ctypeid"))).data().toString(),
                 QStringLiteral("Income"));
        QVERIFY(grid.SwatchCategory(grid.model()->index(row, grid.ColumnOfField(QStringLiteral("name")))));
        // The month list in grTransactions also draws the category swatch, in column 1 of its
        // first row.
        QVERIFY(f.ui.grTransactions->SwatchCategory(f.ui.grTransactions->model()->index(0, 1)));
        // The pale colour as a line: a stronger shade of it, standing out on the chart's ground.
        const QColor ground = f.ui.chCategory->chart()->plotAreaBackgroundBrush().color();
        // The chart does not draw the pale colour as it is: it asks Contrast::ReadableOn for a
        // shade with GraphicRatio contrast against the plot's background.
        QCOMPARE(f.ui.chCategory->Series()->color(),
                 Contrast::ReadableOn(ground, QColor(0x99, 0xCC, 0xCC), Contrast::GraphicRatio));
        // Index -1 in the expense list and a positive index in the income list: Food moved lists
        // when its kind changed.
        QVERIFY(Module().Categories().IndexOfCategory(2, f.food) > 0);
        QCOMPARE(Module().Categories().IndexOfCategory(1, f.food), -1);

        // Unchecking the colour box makes the category colourless again.
        WhenModal([](QDialog* dialog) {
            // The box is checked because Food now has a colour.
            QVERIFY(Child<QCheckBox>(dialog, "cbColor")->isChecked());
            Child<QCheckBox>(dialog, "cbColor")->click();
            Child<QPushButton>(dialog, "btOk")->click();
        });
        Trigger(*f.window, "sbEditCategory");
        // A colourless category is stored with clWindow's colour text, not with an empty value.
        QCOMPARE(Module()
                     .Connection()
                     .QueryValue(QStringLiteral("SELECT backcolor FROM categories WHERE catid=%1").arg(f.food), {})
                     .toString(),
                 ColorText::ColorToText(Colors::clWindow));
        QVERIFY(!grid.SwatchCategory(grid.model()->index(row, grid.ColumnOfField(QStringLiteral("name")))));
        // Without a colour, the chart line falls back to pure blue, the same as in the chart test.
        QCOMPARE(f.ui.chCategory->Series()->color(), QColor(0, 0, 255));
    }

    void theRowOfUncategorisedTransactionsIsNoCategory()
    {
        TPageFixture f(true);
        // catid 0 puts the transaction in no category, and it shows as a totals row with an empty
        // name.
        f.budget.AddTransactionRow(QDate(2026, 3, 9), 1, 3, 0, QStringLiteral("loose"));
        f.Reload();
        QVERIFY(RowNames().contains(QString()));
        f.Select(QString());
        QCOMPARE(TransCatNotes(), QStringList({"loose"}));
        // The message holds "\n\r" in that order, and the comparisons need it exactly.
        const QString message =
            QStringLiteral("This category does not exist.\n\rTry to set existing category for transactions below");

        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        Trigger(*f.window, "sbEditCategory");
        // Editing this row shows the message and no editor, even with the real dialogs in place.
        QCOMPARE(TPrompt::Shown(), QStringList({message}));
        // A double click on its name asks for the editor too, and gets the message.
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        TDataGrid& grid = *f.ui.grCategories;
        // CellOf with an empty name finds the row of uncategorised transactions.
        DoubleClick(grid.viewport(), CellOf(grid, QString(), QStringLiteral("name")));
        QCOMPARE(TPrompt::Shown(), QStringList({message, message}));
        // Nothing to delete or merge: the commands are off, and asked anyway they do nothing.
        QVERIFY(!f.window->findChild<QAction*>(QStringLiteral("sbDeleteCategory"))->isEnabled());
        QVERIFY(!f.window->findChild<QToolButton*>(QStringLiteral("sbMergeCategory"))->isEnabled());
        // Triggered even though disabled: QAction::trigger does nothing on a disabled action, so
        // no prompt is added and the count stays 2.
        Trigger(*f.window, "sbDeleteCategory");
        QCOMPARE(TPrompt::Shown().size(), 2);
        // The uncategorised transaction is still there after the delete attempt.
        QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM transactions WHERE catid=0")), 1);
    }

    void deleteRefusesAUsedCategory_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("message");
        // The transaction is dated in the previous year, so the refusal counts uses from any date,
        // not only from the month or year shown.
        QTest::newRow("used by transactions")
            << "transaction"
            << "The category \"Gym\" is used by 1 transaction. Move them to another category with \"Merge Into\", "
               "which then deletes \"Gym\", or delete them first.";
        // Only a schedule row uses the category here, and that alone is enough to refuse.
        QTest::newRow("used by a recurring transaction only")
            << "schedule"
            << "The category \"Gym\" is used by 1 recurring transaction. Move them to another category with \"Merge "
               "Into\", which then deletes \"Gym\", or delete them first.";
    }

    void deleteRefusesAUsedCategory()
    {
        QFETCH(QString, use);
        QFETCH(QString, message);
        TPageFixture f;
        const int gym = f.budget.AddCategoryRow(QStringLiteral("Gym"), 1);
        if (use == QStringLiteral("transaction"))
            f.budget.AddTransactionRow(QDate(2025, 6, 1), 1, 30, gym, QStringLiteral("last year"));
        else
            AddScheduleRow(gym);
        f.Reload();
        f.Select(QStringLiteral("Gym"));
        // Ok dismisses the refusal message; there is no Yes or No question in this case.
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        Trigger(*f.window, "sbDeleteCategory");
        QCOMPARE(TPrompt::Shown(), QStringList({message}));
        QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM categories WHERE catid=%1").arg(gym)), 1);
        QVERIFY(RowNames().contains(QStringLiteral("Gym")));
    }

    void deleteAsksThenSelectsTheNeighbour_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("selected");
        // Gym is in the middle of Food, Salary, Gym, Books, so deleting it selects the next row,
        // Books.
        QTest::newRow("in the middle: the next row") << "Gym" << true << "Books";
        // Books is the last row, so the row before it, Gym, becomes current.
        QTest::newRow("the last row: the one before") << "Books" << true << "Gym";
        QTest::newRow("answered No") << "Gym" << false << "Gym";
    }

    void deleteAsksThenSelectsTheNeighbour()
    {
        QFETCH(QString, deleted);
        QFETCH(bool, yes);
        QFETCH(QString, selected);
        TPageFixture f;
        f.budget.AddCategoryRow(QStringLiteral("Gym"), 1);
        f.budget.AddCategoryRow(QStringLiteral("Books"), 1);
        f.Reload();
        // The order the neighbour rule works on: the two new categories come after the fixture's
        // two.
        QCOMPARE(RowNames(), QStringList({"Food", "Salary", "Gym", "Books"}));
        f.Select(deleted);
        TPrompt::setNextAnswer(yes ? TPrompt::TAnswer::Yes : TPrompt::TAnswer::No);
        Trigger(*f.window, "sbDeleteCategory");
        QCOMPARE(TPrompt::Shown(), QStringList({QStringLiteral("Delete \"%1\" category?").arg(deleted)}));
        QCOMPARE(RowNames().contains(deleted), !yes);
        // The in-memory category list follows the database: Find returns null only after a delete.
        QCOMPARE(Module().Categories().AllCategories.Find(deleted) != nullptr, !yes);
        QCOMPARE(Totals().AsString(QStringLiteral("name")), selected);
    }

    void deleteCountsThePatternsThatGoWithIt()
    {
        TPageFixture f;
        const int gym = f.budget.AddCategoryRow(QStringLiteral("Gym"), 1);
        AddPatternRow(gym);
        f.Reload();
        f.Select(QStringLiteral("Gym"));
        TPrompt::setNextAnswer(TPrompt::TAnswer::Yes);
        Trigger(*f.window, "sbDeleteCategory");
        // The question counts the category's import patterns; with Yes, they are deleted along
        // with the category.
        QCOMPARE(TPrompt::Shown(), QStringList({"Delete \"Gym\" category and the 1 import pattern learned for it?"}));
        QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM catimle WHERE catid=%1").arg(gym)), 0);
        QVERIFY(!RowNames().contains(QStringLiteral("Gym")));
    }

    void deleteOfTheCategoryTransactionsCountsThem()
    {
        TPageFixture f;
        f.budget.AddTransactionRow(QDate(2026, 3, 10), 1, 8, f.food, QStringLiteral("deli"));
        f.Reload();
        f.Select(QStringLiteral("Food"));
        QCOMPARE(TransCatNotes(), QStringList({"bakery", "deli", "market"}));
        TDataGrid& grid = *f.ui.grTransCat;
        // All three of Food's March rows are selected, which is the count the question reports.
        grid.selectAll();
        // No is the answer, so the three rows must remain.
        TPrompt::setNextAnswer(TPrompt::TAnswer::No);
        f.window->findChild<QAction*>(QStringLiteral("sbDeleteTransCat"))->trigger();
        QCOMPARE(TPrompt::Shown(), QStringList({"Delete 3 transactions?"}));
        QCOMPARE(TransCatNotes().size(), 3);
    }

    void setCategoryMovesEverySelectedRow()
    {
        TPageFixture f;
        const int travel = f.budget.AddCategoryRow(QStringLiteral("Travel"), 1);
        const int groceries = f.budget.AddCategoryRow(QStringLiteral("Groceries"), 1);
        // Only Travel gets a colour, so the menu can be checked for an icon on one item and none
        // on the other.
        Module().Connection().dbConnection.Execute(
            QStringLiteral("UPDATE categories SET backcolor='$04FFCC99' WHERE catid=%1").arg(travel));
        f.budget.AddTransactionRow(QDate(2026, 3, 10), 1, 8, f.food, QStringLiteral("deli"));
        f.budget.AddTransactionRow(QDate(2026, 3, 11), 1, 9, f.food, QStringLiteral("cafe"));
        f.Reload();
        f.Select(QStringLiteral("Food"));
        // Rows 0, 1 and 3 are bakery, deli and market, so the click and Ctrl+clicks below leave
        // cafe unselected.
        QCOMPARE(TransCatNotes(), QStringList({"bakery", "deli", "cafe", "market"}));

        // Three rows chosen as the user does it: a click, then Ctrl+clicks.
        TDataGrid& grid = *f.ui.grTransCat;
        // Ctrl+click adds rows only when the grid allows several selected rows.
        QVERIFY(grid.MultiSelect());
        const auto rowCentre = [&grid](int row) { return grid.visualRect(grid.model()->index(row, 0)).center(); };
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rowCentre(0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(3));
        QCOMPARE(grid.SelectedRecords().size(), 3);

        // The menu offers the other expense categories, never the current one, "(no category)" or "Add new...".
        const QList<QAction*> items = OpenMenu(*f.window, "pmSetCategory");
        // Groceries comes before Travel though it was added later, so the items are in name order;
        // Food itself and the income category Salary are missing.
        QCOMPARE(Captions(items), QStringList({"Groceries", "Travel"}));
        QVERIFY(ItemNamed(items, QStringLiteral("Travel"))->icon().isNull() == false);
        QVERIFY(ItemNamed(items, QStringLiteral("Groceries"))->icon().isNull());
        ItemNamed(items, QStringLiteral("Travel"))->trigger();

        // Only the unselected cafe row stays in Food, and the totals keep Food current rather than
        // following the moved rows.
        QCOMPARE(TransCatNotes(), QStringList({"cafe"}));
        QCOMPARE(Totals().AsString(QStringLiteral("name")), QStringLiteral("Food"));
        // The three selected rows went to Travel and none to Groceries.
        QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM transactions WHERE catid=%1").arg(travel)), 3);
        QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM transactions WHERE catid=%1").arg(groceries)), 0);
        // The move marks the connection modified.
        QVERIFY(Module().Connection().Modified());
        // The other views follow: the month list names the new category.
        QCOMPARE(f.ui.pcMain->currentIndex(), 2);
        f.ui.pcMain->setCurrentIndex(0);
        TDataSet& month = Module().Transactions().tmTransactions;
        QVERIFY(month.Locate(QStringLiteral("notes"), QStringLiteral("market")));
        QCOMPARE(month.AsString(QStringLiteral("name")), QStringLiteral("Travel"));
    }

    void chartShowsSixMonthsOfTheCategory_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QList<double>>("values");
        // Food spent 52.50 + 67.50 in March with a refund of 20, 99 in February, 30 in
        // December; September is before the six months.
        QTest::newRow("expense: money spent shows above the line") << "Food" << QList<double>({0, 0, 30, 0, 99, 100});
        // Salary's 2,000 is the fixture's March pay, shown as a positive value like expenses.
        QTest::newRow("income as it is") << "Salary" << QList<double>({0, 0, 0, 0, 0, 2000});
        // A category with no rows gives six zero points, not an empty series.
        QTest::newRow("a category without transactions") << "Gym" << QList<double>({0, 0, 0, 0, 0, 0});
    }

    void chartShowsSixMonthsOfTheCategory()
    {
        QFETCH(QString, category);
        QFETCH(QList<double>, values);
        TPageFixture f;
        f.budget.AddTransactionRow(QDate(2026, 3, 20), 1, 67.5, f.food, QStringLiteral("big shop"));
        // Type 3 with 20 lowers Food's March value: 52.50 + 67.50 − 20 = 100.
        f.budget.AddTransactionRow(QDate(2026, 3, 31), 3, 20, f.food, QStringLiteral("refund"));
        f.budget.AddTransactionRow(QDate(2025, 12, 1), 1, 30, f.food, QStringLiteral("december"));
        // September 2025 falls before the six months that end with March, October to March, so its
        // 500 is not shown.
        f.budget.AddTransactionRow(QDate(2025, 9, 30), 1, 500, f.food, QStringLiteral("september"));
        // April is after the month shown, so its 700 is not shown either.
        f.budget.AddTransactionRow(QDate(2026, 4, 1), 1, 700, f.food, QStringLiteral("april"));
        f.budget.AddCategoryRow(QStringLiteral("Gym"), 1);
        f.Reload();
        f.Select(category);

        const QLineSeries* series = f.ui.chCategory->Series();
        QVERIFY(series);
        QList<double> shown;
        for (const QPointF& point : series->points())
            shown.append(point.y());
        QCOMPARE(shown, values);
        // The six labels end with the month shown, March 2026, and start five months before it.
        QCOMPARE(f.ui.chCategory->Labels(),
                 QStringList({"Oct 2025", "Nov 2025", "Dec 2025", "Jan 2026", "Feb 2026", "Mar 2026"}));
        // The line is 4 pixels wide and marks each month's point.
        QCOMPARE(series->pen().width(), 4);
        QVERIFY(series->pointsVisible());
        QCOMPARE(series->color(), QColor(0, 0, 255)); // a category without colour

        // Another month shown: the six months end with it.
        f.ui.mcActivityCalendar->setSelectedDate(QDate(2026, 1, 15));
        f.Select(category);
        QCOMPARE(f.ui.chCategory->Labels().constLast(), QStringLiteral("Jan 2026"));
    }

    void doubleClickOpensTheViewOrTheEditor_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title"); // empty: the editor opens
        QTest::addColumn<QStringList>("notes");
        // The year-to-date view runs from January 1 to March 31: "last year" on December 31 and
        // "april" fall outside it. "february" is a row of the fixture.
        QTest::newRow("YTD Out: the year to the end of the month")
            << "outflowYTD"
            << "Food  from 1/1/2026 to 3/31/2026"
            << QStringList({"new year", "february", "bakery", "market", "last day"});
        // The month view includes March 31 itself. The column is In, yet it lists these outflows:
        // the range comes from the column, the rows from the category.
        QTest::newRow("In: the month, its last day too")
            << "inflow"
            << "Food  from 3/1/2026 to 3/31/2026" << QStringList({"bakery", "market", "last day"});
        // An empty title means no view opens; the scripted editor is called instead.
        QTest::newRow("the name: the editor") << "name" << QString() << QStringList();
    }

    void doubleClickOpensTheViewOrTheEditor()
    {
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(QStringList, notes);
        TPageFixture f;
        f.budget.AddTransactionRow(QDate(2026, 1, 1), 1, 1, f.food, QStringLiteral("new year"));
        f.budget.AddTransactionRow(QDate(2026, 3, 31), 1, 1, f.food, QStringLiteral("last day"));
        f.budget.AddTransactionRow(QDate(2025, 12, 31), 1, 1, f.food, QStringLiteral("last year"));
        f.budget.AddTransactionRow(QDate(2026, 4, 1), 1, 1, f.food, QStringLiteral("april"));
        f.Reload();
        int edited = 0;
        // The scripted editor counts its calls and returns false, as if cancelled, so nothing is
        // saved.
        f.budget.dialogs.editCategory = [&edited](TCategory&) {
            ++edited;
            return false;
        };
        QString shownTitle;
        QStringList shownNotes;
        QString current;
        // A modal handler is installed only when a view is expected; a handler waiting on a view
        // that never opens would go unused.
        if (!title.isEmpty()) {
            WhenModal([&](QDialog* dialog) {
                auto* view = qobject_cast<TfmTransactionView*>(dialog);
                QVERIFY(view);
                shownTitle = view->windowTitle();
                // The first column of the current row holds the date, so its text tells which row
                // the view opened on.
                current = view->grTransactionsView->currentIndex().data().toString();
                const TQuery& list = view->List();
                for (int row = 0; row < list.RecordCount(); ++row)
                    shownNotes.append(list.RecordValue(list.RecordOfRow(row), QStringLiteral("notes")).toString());
                view->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
            });
        }
        TDataGrid& grid = *f.ui.grCategories;
        DoubleClick(grid.viewport(), CellOf(grid, QStringLiteral("Food"), field));
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownNotes, notes);
        // The editor is called once for the name column and never for an amount column.
        QCOMPARE(edited, title.isEmpty() ? 1 : 0);
        if (!title.isEmpty())
            QCOMPARE(current, QStringLiteral("3/31/2026")); // opened on its latest row
    }

    void mergeMovesEverythingAfterAQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void mergeMovesEverythingAfterAQuestion()
    {
        QFETCH(bool, yes);
        TPageFixture f;
        const int snacks = f.budget.AddCategoryRow(QStringLiteral("Snacks"), 1);
        // Snacks has two March rows and one January row: 3 transactions in all, of which only the
        // March two appear in the month's list after the merge.
        f.budget.AddTransactionRow(QDate(2026, 3, 3), 1, 2, snacks, QStringLiteral("crisps"));
        f.budget.AddTransactionRow(QDate(2026, 3, 4), 1, 3, snacks, QStringLiteral("nuts"));
        f.budget.AddTransactionRow(QDate(2026, 1, 4), 1, 4, snacks, QStringLiteral("january snack"));
        AddScheduleRow(snacks);
        AddPatternRow(snacks);
        f.Reload();
        f.Select(QStringLiteral("Snacks"));
        QVERIFY(f.window->findChild<QToolButton*>(QStringLiteral("sbMergeCategory"))->isEnabled());

        const QList<QAction*> items = OpenMenu(*f.window, "pmMergeCategory");
        // Only Food is offered: Salary is income, and Snacks is the category being merged.
        QCOMPARE(Captions(items), QStringList({"Food"})); // the other expense categories
        TPrompt::setNextAnswer(yes ? TPrompt::TAnswer::Yes : TPrompt::TAnswer::No);
        ItemNamed(items, QStringLiteral("Food"))->trigger();
        QCOMPARE(TPrompt::Shown(),
                 QStringList({"Merge \"Snacks\" into \"Food\"?\n\n3 transactions, 1 recurring transaction and 1 "
                              "import pattern move to \"Food\", then \"Snacks\" is deleted."}));

        // Food starts with 3 transactions (bakery, market and the fixture's February row); after a
        // merge it holds 3 more.
        const int inFood = CountOf(QStringLiteral("SELECT count(*) FROM transactions WHERE catid=%1").arg(f.food));
        if (!yes) {
            QCOMPARE(inFood, 3);
            QVERIFY(RowNames().contains(QStringLiteral("Snacks")));
            return;
        }
        QCOMPARE(inFood, 6);
        QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM schedule WHERE catid=%1").arg(f.food)), 1);
        QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM catimle WHERE catid=%1").arg(f.food)), 1);
        QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM categories WHERE catid=%1").arg(snacks)), 0);
        // Snacks is gone from the grid, and Food becomes the current row.
        QCOMPARE(RowNames(), QStringList({"Food", "Salary"}));
        QCOMPARE(Totals().AsString(QStringLiteral("name")), QStringLiteral("Food"));
        // The March rows of both categories, merged; "january snack" is outside the month.
        QCOMPARE(TransCatNotes(), QStringList({"bakery", "crisps", "nuts", "market"}));
        // Snacks no longer appears in the quick add combo.
        QCOMPARE(f.ui.cbCategory->findText(QStringLiteral("Snacks")), -1);
    }

    void mergeThatFailsChangesNothing()
    {
        TPageFixture f;
        const int snacks = f.budget.AddCategoryRow(QStringLiteral("Snacks"), 1);
        f.budget.AddTransactionRow(QDate(2026, 3, 3), 1, 2, snacks, QStringLiteral("crisps"));
        AddScheduleRow(snacks);
        AddPatternRow(snacks);
        // The last step, deleting the category, is refused by the database.
        Module().Connection().dbConnection.Execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON categories BEGIN SELECT RAISE(ABORT, 'the disk "
                           "said no'); END"));
        f.Reload();
        f.Select(QStringLiteral("Snacks"));
        // Cleared after the setup writes, so the final check shows that the failed merge left the
        // flag unset.
        Module().Connection().SetModified(false);

        // The answers are used in order: Yes to the merge question, then Ok to the error that
        // follows.
        TPrompt::setNextAnswer(TPrompt::TAnswer::Yes);
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        ItemNamed(OpenMenu(*f.window, "pmMergeCategory"), QStringLiteral("Food"))->trigger();
        QCOMPARE(TPrompt::Shown().size(), 2);
        // The error shown carries the text raised by the database trigger.
        QVERIFY2(TPrompt::Shown().constLast().contains(QStringLiteral("the disk said no")),
                 qPrintable(TPrompt::Shown().constLast()));

        // One row for Snacks in each of the four tables: the moves done before the refused delete
        // were undone as well.
        for (const QString& table : {QStringLiteral("transactions"), QStringLiteral("schedule"),
                                     QStringLiteral("catimle"), QStringLiteral("categories")})
            QCOMPARE(CountOf(QStringLiteral("SELECT count(*) FROM %1 WHERE catid=%2").arg(table).arg(snacks)), 1);
        QVERIFY(!Module().Connection().Modified());
        QCOMPARE(RowNames(), QStringList({"Food", "Salary", "Snacks"}));
        // The in-memory list still knows Snacks, as the database does.
        QVERIFY(Module().Categories().FindCategory(0, snacks));
        f.Select(QStringLiteral("Snacks"));
        QCOMPARE(TransCatNotes(), QStringList({"crisps"}));
    }

    void searchFiltersTheTotals()
    {
        TPageFixture f;
        TSearchEdit* search = f.ui.edSearchCategories;
        // The placeholder shows until the box gets focus.
        QVERIFY(search->ShowsPlaceholder());
        search->setFocus();
        QFocusEvent focusIn(QEvent::FocusIn);
        // setFocus sends no FocusIn event to a widget whose window is not active, so the event is
        // sent directly so that the box leaves its placeholder before text is set.
        QApplication::sendEvent(search, &focusIn);
        search->setText(QStringLiteral("SAL"));
        // "SAL" matches "Salary", so the filter ignores case.
        QCOMPARE(RowNames(), QStringList({"Salary"}));
        search->setText(QStringLiteral("52.5"));
        // "52.5" matches Food's shown amount 52.50, so the filter searches amounts as well as
        // names.
        QCOMPARE(RowNames(), QStringList({"Food"}));
        search->clear();
        QCOMPARE(RowNames(), QStringList({"Food", "Salary"}));
    }

    void editingATransactionOfTheCategory()
    {
        TPageFixture f;
        f.Select(QStringLiteral("Food"));
        // Locate makes "market" the current row of the lower grid, the one sbEditTransCat edits.
        QVERIFY(dm->Categories().quTransCat.Locate(QStringLiteral("notes"), QStringLiteral("market")));
        // The scripted editor moves the transaction to Salary as a 40 income and returns true, so
        // the change is saved.
        f.budget.dialogs.editTransaction = [&f](TTransaction& transaction) {
            transaction.catid = f.salary;
            transaction.typeId = TransactionType::Income;
            transaction.SetAmount(40);
            return true;
        };
        Trigger(*f.window, "sbEditTransCat");
        // The totals move to the category the transaction went to.
        QCOMPARE(Totals().AsString(QStringLiteral("name")), QStringLiteral("Salary"));
        // Salary's March list now holds its pay and the moved "market" row.
        QCOMPARE(TransCatNotes(), QStringList({"March pay", "market"}));
        // 2,040.00 = the fixture's 2,000 pay + the 40 moved in.
        QCOMPARE(f.ui.laIncome->text(), QStringLiteral("2,040.00"));
    }

    void wheelOverTheLowerGridMovesItsRow()
    {
        TPageFixture f;
        f.Select(QStringLiteral("Food"));
        TDataGrid& lower = *f.ui.grTransCat;
        const QPoint centre = lower.viewport()->mapToGlobal(lower.viewport()->rect().center());
        // The test needs the pointer over the lower grid, and is skipped where the platform cannot
        // place it.
        QCursor::setPos(centre);
        if (QCursor::pos() != centre)
            QSKIP("the platform does not move the pointer");
        QCOMPARE(dm->Categories().quTransCat.RecNo(), 0);
        // A delta of −120 is one notch toward the user, so the grid moves one row down, from 0 to
        // 1.
        QWheelEvent wheel(QPointF(5, 5), QPointF(centre), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(lower.viewport(), &wheel);
        QCOMPARE(dm->Categories().quTransCat.RecNo(), 1);
        // Scrolling the lower grid does not change the category selected above.
        QCOMPARE(Totals().AsString(QStringLiteral("name")), QStringLiteral("Food"));
    }

    void ctrlFFocusesTheCategoriesSearch()
    {
        TPageFixture f;
        // The test calls the window's eventFilter directly, without routing the event through the
        // application.
        QObject* filter = f.window.get(); // the window filters the application's key events
        QApplication::setActiveWindow(f.window.get());
        if (!f.window->isActiveWindow())
            QSKIP("the offscreen platform did not activate the window");
        // ShortcutOverride is the event a shortcut check sees first. A true return from the filter
        // means the window took Ctrl+F for itself.
        QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(filter->eventFilter(f.window.get(), &press));
    }

    void layoutKeptInTheSettings()
    {
        TPageFixture f;
        f.ui.grTransCat->SetAlternateRowColor(Colors::clSkyBlue);
        // Sorting on name with true gives Salary before Food, the opposite of the default order.
        f.ui.grCategories->SetSort({{QStringLiteral("name"), true}});
        QCOMPARE(RowNames(), QStringList({"Salary", "Food"}));
        // Closing the window writes its layout to the storage read below.
        f.CloseWindow();
        TIniStorage& storage = Module().Storage();
        QCOMPARE(storage.ReadString(QStringLiteral("fmMain\\grTransCat_AlternateRowColor"), {}),
                 QStringLiteral("clSkyBlue"));
        QCOMPARE(storage.ReadString(QStringLiteral("grCategories_sort\\Item0"), {}), QStringLiteral("Dname"));
        QVERIFY(storage.ValueStored(QStringLiteral("fmMain\\TfmMaingrCategories\\grCategories.YTDNet")));
        QVERIFY(storage.ValueStored(QStringLiteral("fmMain\\TfmMaingrTransCat\\grTransCat.notes")));
        QCOMPARE(storage.ReadInteger(QStringLiteral("fmMain\\paCategoriesBottom_Height"), 0), 201);
        // Values are written straight into storage while the window is closed, so the reopened
        // window must read them from there.
        storage.WriteInteger(QStringLiteral("fmMain\\Chart1_Width"), 150);
        storage.WriteInteger(QStringLiteral("fmMain\\paCategoriesBottom_Height"), 180);

        // The query's own sort is cleared, so the Salary, Food order after reopening can only come
        // from the stored grid sort.
        Totals().Sort(QString(), false);
        f.OpenWindow();
        f.ui.pcMain->setCurrentIndex(2);
        QCOMPARE(f.ui.grTransCat->AlternateRowColor(), Colors::clSkyBlue);
        QCOMPARE(RowNames(), QStringList({"Salary", "Food"}));
        // QTRY_COMPARE retries while events are processed, because the sizes apply only after the
        // layout settles.
        QTRY_COMPARE(f.ui.chCategory->width(), 150);
        QTRY_COMPARE(f.window->findChild<QWidget*>(QStringLiteral("paCategoriesBottom"))->height(), 180);
    }
};

// QTEST_MAIN makes the application object and runs every private slot of TestCategoriesPage.
QTEST_MAIN(TestCategoriesPage)
#include "tst_categoriespage.moc"
