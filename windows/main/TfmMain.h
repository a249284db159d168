#pragma once

#include "TColor.h"

#include <QDate>
#include <QFlags>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QCalendarWidget;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TCalcEdit;
class TCategoriesPage;
class TCategoryCombo;
class TDataGrid;
class TDataSet;
class TDateEdit;
class TOverviewPage;
class TRecurringPage;
class TRoundedShape;
class TTransactionsPage;
class TWindowDialogs;
struct TBudgetFile;
struct TReport;
struct TTransaction;

/// The program's main window: the shell around the four pages (menus, page
/// switching, and the side bar with the month calendar, the quick add and
/// the month's totals). It never refreshes a view directly after a change:
/// it marks the views that may be stale and applies the marks, reloading
/// only what is visible (MarkStale, ApplyStale); each page reloads its own.
///
/// The pages are their own widgets: TTransactionsPage, TRecurringPage,
/// TCategoriesPage and TOverviewPage, their tool bars built with
/// PageCommands. The window's implementation is split by concern:
/// TfmMain.cpp (frame, menus, calendar, refresh cycle, side-bar totals,
/// keyboard and wheel), TfmMainTransactions.cpp (editing and deleting
/// transactions, for every page and window that lists them),
/// TfmMainRecurring.cpp (the schedule editor's commands and the approval of
/// due schedules once the window shows), TfmMainQuickAdd.cpp (the quick add
/// and the category combos), TfmMainState.cpp (what the window keeps in the
/// settings file), TfmMainFiles.cpp (opening budget files),
/// TfmMainMaintenance.cpp (backup, restore, compaction, save-as, password),
/// TfmMainOutsideChanges.cpp (another program's changes to the open file),
/// TfmMainLayout.cpp (the window's size) and TfmMainHelp.cpp (the Help menu).
class TfmMain : public QMainWindow
{
    Q_OBJECT

public:
    /// The pages, in the order of their tabs.
    enum class TPage { Transactions, Recurring, Categories, Overview };

    /// The stale marks of MarkStale.
    enum TStaleMark {
        StaleTransactions = 0x01,
        StaleSchedules = 0x02,
        StaleCategories = 0x04,
        StaleOverview = 0x08,
        StaleActualTotals = 0x10,
        StaleExpectedTotals = 0x20,
        StaleAll = 0x3f,
    };
    Q_DECLARE_FLAGS(TStaleMarks, TStaleMark)

    /// Creates the window on the data module `dm`, which must exist.
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    // User actions ---------------------------------------------------------------

    /// Runs one user action. An error it throws is reported through the
    /// program's one error path and the views are brought back in step with
    /// the database; nothing reaches the event loop.
    void RunAction(const std::function<void()>& action);
    /// A slot that runs `handler` (a member function or a functor taking the
    /// signal's arguments or none) as one user action with RunAction.
    template <class F> auto Action(F handler)
    {
        return [this, handler = std::move(handler)](auto&&... args) {
            RunAction([&] {
                if constexpr (std::is_member_function_pointer_v<F>)
                    std::invoke(handler, this);
                else if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                    handler(std::forward<decltype(args)>(args)...);
                else
                    handler();
            });
        };
    }

    // Refresh cycle ------------------------------------------------------------

    /// Sets the stale marks `marks`; applies them when `apply`.
    void MarkStale(TStaleMarks marks, bool apply, bool force = false);

    /// The desktop's keys for a standard command, or the usual ones where the
    /// desktop binds none.
    static QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key);
    /// Refreshes what is stale and visible and clears those marks; `force`
    /// reloads hidden lists too. The side-bar totals are always visible;
    /// schedules reloaded bring the expected totals with them.
    void ApplyStale(bool force);
    /// Offers the file manager when no database is open.
    void EnsureDatabaseOpen();
    /// Suspends the display updates of the four data sets shown in grids.
    void FreezeViews();
    /// Reopens the current budget file and rebinds every view.
    void ReloadAfterDatabaseChange();
    /// The fill colour of a totals shape for an income and an expense side.
    static TColor BalanceColor(double income, double expenses);
    void UpdateCaption();
    /// 1 Expense, 2 Income, 3 Refund, as checked in the quick add.
    int SelectedKind() const;

    /// The page showing.
    TPage CurrentPage() const;
    /// Whether the list shows one day of the month, SelectedDay, alone.
    bool DayMode() const { return m_dayMode; }
    QDate SelectedDay() const { return m_selectedDay; }
    /// The date selected in the calendar.
    QDate ShownDate() const;
    /// The first day of the month the views show.
    QDate ShownMonth() const { return m_monthFirst; }
    /// Moves the view to `date`, as a click on that day of the calendar would,
    /// when the list does not show it: a transaction just stored with that
    /// date is then found where the user looks for it. Marks the views stale
    /// and leaves the transaction last changed to be selected; the caller applies.
    void ShowTransactionDate(const QDate& date);

    // Transactions -----------------------------------------------------------------

    /// Edits the current row of `dataSet` in the transaction editor; true when saved.
    bool EditTransaction(TDataSet& dataSet);
    /// Deletes the selected transactions of `grid` after a question; true when any was deleted.
    bool DeleteSelectedTransactions(TDataGrid& grid);

    // Schedules ------------------------------------------------------------------

    /// Runs the schedule editor on the current row of `dataSet`, or on a new
    /// schedule (made from `source` when given), and stores and processes
    /// what the user chose.
    void EditSchedule(TDataSet& dataSet, bool isNew, const TTransaction* source = nullptr);
    /// Deletes the selected schedules of `grid` after a question; true when any was deleted.
    bool DeleteSelectedSchedules(TDataGrid& grid);

    // Printed reports -----------------------------------------------------------

    /// The report the Transactions page prints: the rows its grid shows.
    TReport TransactionsReport() const;
    /// The report the Categories page prints: the rows its grid shows.
    TReport CategorySummaryReport() const;

    // File menu ---------------------------------------------------------------

    /// Rebuilds the File menu's items for the registered budget files.
    void BuildFileMenu();
    /// The File menu, for the tests and the maintenance commands.
    QMenu* FileMenu() const { return m_fileMenu; }
    /// Opens the budget file at `path` (handed over by a later start of the
    /// program) in place of the open one, registering it when it is new; one
    /// user action, its failures told to the user.
    void OpenBudgetFileAt(const QString& path);

    // Calendar -----------------------------------------------------------------

    /// A click on the calendar (also a day chosen with the keyboard or the month arrows).
    void mcActivityCalendarClick();
    /// A double click on the calendar; always preceded by a click.
    void mcActivityCalendarDblClick();

    // Quick add ----------------------------------------------------------------

    /// Reloads the category lists and refills the side bar's combo, keeping
    /// its category (or selecting `catid`). `combo` other than the side
    /// bar's (or nullptr) keeps the side bar's current category.
    void RefreshCategoryCombo(TCategoryCombo* combo, int catid);
    /// The name of the category chosen in the quick add; the Transactions page marks its cells.
    QString QuickAddCategoryName() const;
    /// The quick add offers category `catid` of kind `kind` when that is the kind it adds.
    void OfferQuickAddCategory(int kind, int catid);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window.
    void CreateMenus();
    void CreateHelpMenu();     // TfmMainHelp.cpp
    void CreateStandardKeys(); // TfmMainKeys.cpp
    QWidget* CreateSideBar();
    QWidget* CreateQuickAdd();
    QWidget* CreateTotals();
    // Window size (TfmMainLayout.cpp).
    /// The size that shows the side bar, every page's tool bars and every
    /// column of its grids whole; at least the designed size.
    QSize ContentSize() const;
    /// Sizes the window to ContentSize, within the screen and centred on it.
    void PlaceByContent();
    /// `bar` in a scroll area as wide as the bar, scrolling when the window is too low for it.
    QWidget* ScrollingSideBar(QWidget* bar);
    /// Keeps room in each amount label for the widest total it can show.
    static void ReserveAmountWidths(std::initializer_list<QLabel*> labels);
    void FormCreate();
    /// Once the window is first shown, offers the due schedules for approval, once per run.
    void FormActivate();

    // Pages.
    void ShowPage(TPage page);
    void PageChanged();

    // Period and calendar.
    static int PeriodKey(const QDate& date);
    void UpdateMonthBounds();
    void UpdateCalendarCursor();
    /// Shows the month of today with today selected.
    void ShowToday();

    // Side-bar totals.
    void UpdateActualTotals();
    void UpdateExpectedTotals();
    void UpdateExpectedNet();

    // Quick add.
    void rbOutFlowClick();
    void btAddTransactionClick();
    int AddNewCategory(int list);

    // Keyboard and wheel.
    bool HandleCtrlF();
    TDataGrid* FindGridUnderPointer() const;
    void ChangeGridColor();

    // File menu.
    void FileMenuAboutToShow();
    void OpenFileMenuItemClick(int index);
    void mnOpenManagerClick();
    /// Closes the open file, which its check found damaged after it showed,
    /// and offers a sound backup copy in its place.
    void DamagedFileFound(const QString& problem);
    void SwitchTo(const TBudgetFile* file);

    // Changes another program stored in the open file (TfmMainOutsideChanges.cpp).
    /// Looks for them whenever the window or the program becomes active.
    void WatchOutsideChanges();
    /// Shows the file as it is when another program has changed it since the
    /// last look; costs one look at the engine's data version when not.
    void CatchUpWithOutsideChanges();

    // Backup and maintenance commands (TfmMainMaintenance.cpp).
    void AddFileCommand(const QString& caption, const char* name, void (TfmMain::*handler)());
    void mnBackupClick();
    void mnBackupSettingsClick();
    void mnRestoreClick();
    void mnCompactClick();
    void mnSaveAsClick();
    void mnSetPasswordClick();
    /// Runs `operation`, which closes the database, with the views frozen and
    /// the wait cursor shown; then reopens the database and rebinds the
    /// views, also when it failed.
    void RunFileOperation(const std::function<void()>& operation);
    /// Rebinds every view to the database as it is (reopened first when
    /// `reopen`) and resumes their updates.
    void RebindViews(bool reopen);

    // Window state.
    void RestoreWindowState();
    void SaveWindowState();

    std::unique_ptr<TWindowDialogs> m_dialogs;
    QMenu* m_fileMenu = nullptr;
    QAction* m_openCurrent = nullptr;

    // The pages.
    QTabWidget* pcMain = nullptr;
    TTransactionsPage* m_transactionsPage = nullptr;
    TRecurringPage* m_recurringPage = nullptr;
    TCategoriesPage* m_categoriesPage = nullptr;
    TOverviewPage* m_overviewPage = nullptr;

    // The side bar: calendar, quick add, totals.
    QWidget* m_sideBar = nullptr;
    QCalendarWidget* mcActivityCalendar = nullptr;
    QStackedWidget* pcAdd = nullptr;
    QRadioButton* rbOutFlow = nullptr;
    QRadioButton* rbInFlow = nullptr;
    QRadioButton* rbRefund = nullptr;
    TDateEdit* edDate = nullptr;
    TCategoryCombo* cbCategory = nullptr;
    QPlainTextEdit* meNotes = nullptr;
    TCalcEdit* edAmount = nullptr;
    QPushButton* btAddTransaction = nullptr;
    QLabel* laIncome = nullptr;
    QLabel* laExpenses = nullptr;
    TRoundedShape* ShapeNetIncome = nullptr;
    QLabel* laExpectedIncome = nullptr;
    QLabel* laExpectedExpenses = nullptr;
    TRoundedShape* ShapeExpectedTotal = nullptr;
    TRoundedShape* ShapeRunningTotal = nullptr;

    bool m_firstActivation = true;
    bool m_stateRestored = false;
    bool m_stateSaved = false;
    int m_periodKey = 0;
    QDate m_monthFirst;
    bool m_dayMode = false;
    QDate m_selectedDay;
    bool m_clickChangedMonth = false;
    bool m_calendarMouseDown = false;
    QPointer<QWidget> m_calendarDays; // the calendar's grid of days, whose mouse presses are watched
    TStaleMarks m_stale;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TfmMain::TStaleMarks)
