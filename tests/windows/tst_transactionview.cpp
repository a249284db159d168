// The transactions view window over a real budget file: the rows and title
// of a category's period, its search, edit, delete, wheel and kept placement.

#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TPrompt.h"
#include "TSearchEdit.h"
#include "TWindowFixture.h"
#include "TfmTransactionView.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

namespace {

/// A double click as the mouse makes it: a click, then the double click.
void DoubleClick(QWidget* widget, const QPoint& point)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
}

// Reads each displayed row's notes through RecordOfRow, so the list follows the view's current
// order and filter, not the order in which rows were stored.
QStringList Notes(const TQuery& list)
{
    QStringList notes;
    for (int row = 0; row < list.RecordCount(); ++row)
        notes.append(list.RecordValue(list.RecordOfRow(row), QStringLiteral("notes")).toString());
    return notes;
}

/// The main window's budget with Food transactions over several months and
/// transactions without a category.
struct TViewFixture : TWindowFixture {
    // The added rows sit just outside a range's edges (Dec 31, 2025 and Apr 1, 2026) and on its
    // edges (Mar 31). There is also a catid 0 row and a raw insert that gives no catid at all,
    // whose notes are the text 'null'.
    TViewFixture()
    {
        budget.AddTransactionRow(QDate(2026, 1, 10), 1, 120, food, QStringLiteral("january"));
        budget.AddTransactionRow(QDate(2026, 3, 31), 1, 12, food, QStringLiteral("last day"));
        budget.AddTransactionRow(QDate(2026, 4, 1), 1, 112, food, QStringLiteral("april"));
        budget.AddTransactionRow(QDate(2025, 12, 31), 1, 1, food, QStringLiteral("last year"));
        budget.AddTransactionRow(QDate(2026, 3, 9), 1, 3, 0, QStringLiteral("loose"));
        budget.module->Connection().dbConnection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, typeid, notes) VALUES ('2026-03-12', 0, "
                           "70000, 1, 'null')"));
        // Rows inserted by raw SQL reach the window only after this reload.
        window->ReloadAfterDatabaseChange();
    }

    /// The view of `catid` from `from` through `to`, shown without waiting for it.
    std::unique_ptr<TfmTransactionView> Open(int catid, const QDate& from, const QDate& to)
    {
        // Unlike ShowCategoryTransactions, which runs the view modally, this shows it without
        // blocking, and the caller owns it through the unique_ptr.
        auto view =
            std::make_unique<TfmTransactionView>(*window, dm->Transactions().OpenTransactionList(catid, from, to));
        view->show();
        return view;
    }
};

} // namespace

class TestTransactionView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    void init() { TPrompt::Reset(); }

    // The range is 0 for one day, 1 for the month and 2 for the year up to the month's end; titles
    // put two spaces after the category name, and the expected notes come oldest first.
    void showsTheCategoryOverItsPeriod_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("category"); // "food", "none" or "all"
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("Food, the month with its last day")
            << 1 << "food"
            << "Food  from 3/1/2026 to 3/31/2026" << QStringList({"bakery", "market", "last day"});
        QTest::newRow("Food, the year to the end of the month")
            << 2 << "food"
            << "Food  from 1/1/2026 to 3/31/2026"
            << QStringList({"january", "february", "bakery", "market", "last day"});
        QTest::newRow("without a category: catid 0 and none")
            << 1 << "none"
            << "(no category)  from 3/1/2026 to 3/31/2026" << QStringList({"loose", "null"});
        QTest::newRow("every category, one day")
            << 0 << "all"
            << "Transactions  from 3/18/2026 to 3/18/2026" << QStringList({"market"});
    }

    void showsTheCategoryOverItsPeriod()
    {
        QFETCH(int, range);
        QFETCH(QString, category);
        QFETCH(QString, title);
        QFETCH(QStringList, notes);
        TViewFixture f;
        // Food's id, 0 for transactions without a category, and −1 for every category.
        const int catid = category == QStringLiteral("food") ? f.food : category == QStringLiteral("none") ? 0 : -1;
        QString shownTitle;
        QStringList shownNotes;
        int current = -1;
        QString search;
        // ShowCategoryTransactions runs the view modally, so everything is read inside the handler
        // before btClose ends it.
        WhenModal([&](QDialog* dialog) {
            auto* view = qobject_cast<TfmTransactionView*>(dialog);
            QVERIFY(view);
            shownTitle = view->windowTitle();
            shownNotes = Notes(view->List());
            current = view->List().RecNo();
            search = view->edSearch->text();
            view->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
        });
        // The fixture's Today decides the period, so the one-day row covers 3/18/2026.
        TfmTransactionView::ShowCategoryTransactions(*f.window, range, catid, Today);
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownNotes, notes);
        // The current record is the last row, index notes.size() − 1.
        QCOMPARE(current, notes.size() - 1); // the latest row first meets the eye
        QCOMPARE(search, QStringLiteral("Search..."));
    }

    void searchKeepsTextAndAmountBeginnings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("notes");
        const QStringList all = {"january", "one twelve", "february", "bakery", "market", "last day"};
        QTest::newRow("12: 12, 12.50 and 120, not 112") << "12" << QStringList({"january", "bakery", "last day"});
        QTest::newRow("notes, any case") << "MARK" << QStringList({"market"});
        QTest::newRow("the category's name") << "food" << all;
        QTest::newRow("blanks only: every row") << "   " << all;
    }

    void searchKeepsTextAndAmountBeginnings()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, notes);
        TViewFixture f;
        // A 112 in February gives the "12" search an amount that begins differently and must be
        // left out.
        f.budget.AddTransactionRow(QDate(2026, 2, 1), 1, 112, f.food, QStringLiteral("one twelve"));
        auto view = f.Open(f.food, QDate(2026, 1, 1), QDate(2026, 3, 31));
        // The same focus sequence as the main window's Search helper, so the box starts from its
        // focused state.
        view->edSearch->setFocus();
        QFocusEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(view->edSearch, &focusIn);
        view->edSearch->setText(text);
        QCOMPARE(Notes(view->List()), notes);
        // Clearing the box brings back all six rows.
        view->edSearch->clear();
        QCOMPARE(Notes(view->List()).size(), 6);
    }

    void doubleClickEditsTheRow()
    {
        TViewFixture f;
        auto view = f.Open(f.food, QDate(2026, 1, 1), QDate(2026, 3, 31));
        TDataGrid& grid = *view->grTransactionsView;
        QString edited;
        // Stands in for the edit dialog: it records the notes it was given, changes them and the
        // category, and returns true as if the user pressed OK.
        f.budget.dialogs.editTransaction = [&edited, &f](TTransaction& transaction) {
            edited = transaction.notes;
            transaction.notes = QStringLiteral("renamed");
            transaction.catid = f.salary;
            return true;
        };
        const int row = Notes(view->List()).indexOf(QStringLiteral("bakery"));
        // Mouse events go to the viewport, at the centre of column 4 of the bakery row.
        DoubleClick(grid.viewport(), grid.visualRect(grid.model()->index(row, 4)).center());
        QCOMPARE(edited, QStringLiteral("bakery"));
        // The row shows what was stored, its category too; the main window follows.
        QCOMPARE(view->List().AsString(QStringLiteral("notes")), QStringLiteral("renamed"));
        QCOMPARE(view->List().AsString(QStringLiteral("name")), QStringLiteral("Salary"));
        // The new category is stored in the database, not only shown in the view.
        QCOMPARE(dm->Connection()
                     .QueryValue(QStringLiteral("SELECT catid FROM transactions WHERE notes='renamed'"), {})
                     .toInt(),
                 f.salary);
        QVERIFY(f.Notes().contains(QStringLiteral("renamed")));
    }

    void deleteReadsTheListAgain()
    {
        TViewFixture f;
        auto view = f.Open(f.food, QDate(2026, 1, 1), QDate(2026, 3, 31));
        // Makes the market row current, so it is the one the delete removes.
        QVERIFY(view->List().Locate(QStringLiteral("notes"), QStringLiteral("market")));
        TPrompt::setNextAnswer(TPrompt::TAnswer::Yes);
        view->findChild<QAction*>(QStringLiteral("sbDelete"))->trigger();
        QCOMPARE(TPrompt::Shown(), QStringList({QStringLiteral("Delete 1 transaction?")}));
        QCOMPARE(Notes(view->List()), QStringList({"january", "february", "bakery", "last day"}));
        // After the list is read again, the current row is the first.
        QCOMPARE(view->List().RecNo(), 0);
        // The main window's views follow.
        QVERIFY(!f.Notes().contains(QStringLiteral("market")));
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("34.50")); // 74.50 less the 40.00 deleted

        // Answering No leaves the four rows as they are.
        TPrompt::setNextAnswer(TPrompt::TAnswer::No);
        view->findChild<QAction*>(QStringLiteral("sbDelete"))->trigger();
        QCOMPARE(Notes(view->List()).size(), 4);
    }

    void wheelDownMovesTheRowAndKeepsTheFocus()
    {
        TViewFixture f;
        auto view = f.Open(f.food, QDate(2026, 1, 1), QDate(2026, 3, 31));
        view->edSearch->setFocus();
        // Starts at row 0, so one notch down lands on row 1.
        view->List().First();
        QWidget* viewport = view->grTransactionsView->viewport();
        const auto turn = [viewport](int delta) {
            // A single 120 notch at point (5, 5) of the viewport, with its global position worked
            // out from there; a negative delta turns the wheel down.
            QWheelEvent wheel(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), {}, {0, delta}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        turn(-120);
        QCOMPARE(view->List().RecNo(), 1);
        turn(120); // up: the list scrolls, the row stays
        QCOMPARE(view->List().RecNo(), 1);
        QVERIFY(!view->grTransactionsView->hasFocus());
    }

    void keepsItsPlacementAndColumns()
    {
        TViewFixture f;
        QRect placed;
        {
            auto view = f.Open(f.food, QDate(2026, 3, 1), QDate(2026, 3, 31));
            view->setGeometry(40, 50, 520, 300);
            view->grTransactionsView->setColumnWidth(1, 140);
            placed = view->geometry();
            view->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
        }
        TIniStorage& storage = dm->Storage();
        // NormPos stores left, top, right + 1 and bottom + 1, because QRect's right() and bottom()
        // are the last pixel inside: if the geometry is kept, 40, 50, 520 × 300 is stored as
        // "40,50,560,350".
        QCOMPARE(storage.ReadString(QStringLiteral("fmTransactionView\\NormPos"), {}), QStringLiteral("%1,%2,%3,%4")
                                                                                           .arg(placed.left())
                                                                                           .arg(placed.top())
                                                                                           .arg(placed.right() + 1)
                                                                                           .arg(placed.bottom() + 1));
        // Only the normal placement is stored, with no show state.
        QVERIFY(!storage.ValueStored(QStringLiteral("fmTransactionView\\ShowCmd")));
        QCOMPARE(storage.ReadString(QStringLiteral("fmTransactionView\\TfmTransactionViewgrTransactionsView\\"
                                                   "grTransactionsView.name"),
                                    {}),
                 QStringLiteral("1,140"));

        // A new view reads the stored placement and column width back.
        auto again = f.Open(f.food, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(again->geometry(), placed);
        QCOMPARE(again->grTransactionsView->columnWidth(1), 140);
    }

    void amountColumnsFitTheLargestAmount()
    {
        TViewFixture f;
        f.budget.AddTransactionRow(QDate(2026, 3, 21), 1, 1234567.89, f.food, QStringLiteral("feast"));
        auto view = f.Open(f.food, QDate(2026, 3, 1), QDate(2026, 3, 31));
        TDataGrid& grid = *view->grTransactionsView;
        // The outflow column must be wider than the largest amount's text by more than 4 pixels.
        QVERIFY(grid.columnWidth(grid.ColumnOfField(QStringLiteral("outflow"))) >
                QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("1,234,567.89")) + 4);
    }

    void nothingWithoutADatabase()
    {
        TViewFixture f;
        // With the database closed there is no list to show, so the call returns without running a
        // view.
        dm->Connection().CloseDatabase();
        // No list, no window: nothing modal appears.
        TfmTransactionView::ShowCategoryTransactions(*f.window, 1, f.food, Today);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestTransactionView)
#include "tst_transactionview.moc"
