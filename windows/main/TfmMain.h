#pragma once

#include "TColor.h"
#include "TDataGrid.h"

#include <QDate>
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
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class QPushButton;
class TCalcEdit;
class TCategoryChart;
class TCategoryCombo;
class TDataSet;
class TDateEdit;
class TOverviewChart;
class TRoundedShape;
class TSearchEdit;
class TWindowDialogs;
struct TBudgetFile;
struct TReport;
struct TTransaction;

/// The program's main window: the month calendar, the quick add and the
/// month's totals in the side bar, and the four pages. It never refreshes a
/// view directly after a change: it marks the views that may be stale and
/// applies the marks, reloading only what is visible (MarkStale, ApplyStale).
///
/// Its implementation is split by concern: TfmMain.cpp (frame, menus,
/// calendar, refresh cycle, side-bar totals, keyboard and wheel),
/// TfmMainTransactions.cpp (the Transactions page), TfmMainRecurring.cpp (the
/// Recurring page, the schedule editor's commands and the approval of due
/// schedules once the window shows), TfmMainCategories.cpp (the Categories
/// page), TfmMainQuickAdd.cpp (the quick add and the category combos),
/// TfmMainState.cpp (what the window keeps in the settings file),
/// TfmMainFiles.cpp (opening budget files), TfmMainOverview.cpp (the Overview
/// page), TfmMainReports.cpp (printed reports, PDF and CSV export), TfmMainMaintenance.cpp (backup,
/// restore, compaction, save-as, password), TfmMainOutsideChanges.cpp (another
/// program's changes to the open file) and TfmMainHelp.cpp (the Help menu).
class TfmMain : public QMainWindow
{
    Q_OBJECT

public:
    /// The stale marks of MarkStale.
    enum TStale {
        StaleTransactions = 1,
        StaleSchedules = 2,
        StaleCategories = 4,
        StaleOverview = 8,
        StaleActualTotals = 16,
        StaleExpectedTotals = 32,
        StaleAll = 63,
    };

    /// Creates the window on the data module `dm`, which must exist.
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    // Refresh cycle ------------------------------------------------------------

    /// Sets the stale marks `marks`; applies them when `apply`.
    void MarkStale(int marks, bool apply, bool force = false);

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

    QDate MonthFirst() const { return m_monthFirst; }
    QDate MonthLast() const { return m_monthLast; }
    bool DayMode() const { return m_dayMode; }
    QDate SelectedDay() const { return m_selectedDay; }
    QDate ShownDate() const;

    // Transactions page ---------------------------------------------------------

    /// Edits the current row of `dataSet` in the transaction editor; true when saved.
    bool EditTransaction(TDataSet& dataSet);
    /// Deletes the selected transactions of `grid` after a question; true when any was deleted.
    bool DeleteSelectedTransactions(TDataGrid& grid);

    // Recurring page ------------------------------------------------------------

    /// Runs the schedule editor on the current row of `dataSet`, or on a new
    /// schedule (made from `source` when given), and stores and processes
    /// what the user chose.
    void EditSchedule(TDataSet& dataSet, bool isNew, const TTransaction* source = nullptr);
    /// Deletes the selected schedules of `grid` after a question; true when any was deleted.
    bool DeleteSelectedSchedules(TDataGrid& grid);

    // Categories page -----------------------------------------------------------

    /// Draws the six months up to the shown one of category `catid` in the chart.
    void DrawCategoryChart(int catid);
    /// Moves the selected transactions of `grid` (or its current one) to category `catid`.
    void SetCategoryOfSelected(TDataGrid& grid, int catid);
    /// Merges the category of the current totals row into `intoCatid`, after a question.
    void MergeCategoryInto(int intoCatid);

    // Overview page -------------------------------------------------------------

    /// Draws the twelve months up to the shown one in the overview chart.
    void DrawOverviewChart();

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

    // Widgets the tests and the other windows reach ---------------------------

    QCalendarWidget* mcActivityCalendar = nullptr;
    QTabWidget* pcMain = nullptr;
    TDataGrid* grTransactions = nullptr;
    TSearchEdit* edSearch = nullptr;
    TDataGrid* grSchedule = nullptr;
    TSearchEdit* edSearchSchedule = nullptr;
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
    QLabel* laDay = nullptr;
    QLabel* laDayTotals = nullptr;
    TDataGrid* grCategories = nullptr;
    TDataGrid* grTransCat = nullptr;
    TSearchEdit* edSearchCategories = nullptr;
    TCategoryChart* Chart1 = nullptr;
    TOverviewChart* Chart2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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

    // Building the window.
    /// A tool bar command with a theme icon, named `name` (tests and the
    /// settings find it by that), that runs `handler` as one user action.
    QAction* AddPageAction(QToolBar* toolbar, const QString& icon, const QString& text, const QString& name,
                           const std::function<void()>& handler);
    /// The search box of a page's tool bar, enabled while a file is open;
    /// `apply` filters the page's list by the text.
    TSearchEdit* AddPageSearch(QToolBar* toolbar, const QString& name,
                               const std::function<void(const QString&)>& apply);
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
    QWidget* CreateTransactionsPage();
    QWidget* CreateRecurringPage();
    void FormCreate();
    /// Once the window is first shown, offers the due schedules for approval, once per run.
    void FormActivate();

    // Period and calendar.
    static int PeriodKey(const QDate& date);
    void UpdateMonthBounds();
    void UpdateCalendarCursor();
    /// Shows the month of today with today selected.
    void ShowToday();
    /// Moves the view to `date`, as a click on that day of the calendar would,
    /// when the list does not show it: a transaction just stored with that
    /// date is then found where the user looks for it. Marks the views stale
    /// and leaves the transaction last changed to be selected; the caller applies.
    void ShowTransactionDate(const QDate& date);
    void pcMainChange(int index);

    // Side-bar totals and the day bar.
    void UpdateActualTotals();
    void UpdateExpectedTotals();
    void UpdateExpectedNet();
    void UpdateDayTotals();

    // Transactions page.
    void SetupTransactionsGrid();
    void sbNewTransactionClick();
    void sbEditTransactionClick();
    void sbDeleteTransactionClick();
    void grTransactionsGetCellParams(TDataGrid::TCellParams& params);
    /// Edit and Delete are enabled only while there is a row to act on.
    void UpdateTransactionCommands();
    /// The In and Out columns are widened to the month's largest amount.
    void FitAmountColumns();
    /// "Recur": a new schedule from the current transaction.
    void sbMakeRecurringClick();
    /// "Import": the statement import window; the written lines then show in every view.
    void sbImportTransactionsClick();

    // Recurring page.
    void SetupScheduleGrid();
    void sbAddNewScheduleClick();
    void ToolButton1Click();
    void ToolButton4Click();
    void grScheduleGetCellParams(TDataGrid::TCellParams& params);
    /// Edit and Delete are enabled only while there is a schedule to act on.
    void UpdateScheduleCommands();

    // Categories page.
    QWidget* CreateCategoriesPage();
    QToolBar* CreateCategoriesToolBar(QWidget* page);
    QWidget* CreateCategoriesBottom(QWidget* parent);
    void SetupCategoriesGrids();
    void sbNewCategoryClick(int kind);
    void btCategoryEditClick();
    void btCategoryDeleteClick();
    void grCategoriesDblClick(const QModelIndex& index);
    void CategoriesCurrentChanged();
    void grCategoriesGetCellParams(TDataGrid::TCellParams& params);
    void sbEditTransCatClick();
    /// Fills `menu` with the categories of the current totals row's kind other
    /// than that row's own; choosing one runs `chosen` with its catid.
    void FillCategoryMenu(QMenu* menu, const std::function<void(int catid)>& chosen);
    void UpdateCategoryCommands();
    /// The splitters of the page take the sizes kept in the settings.
    void ApplyCategoriesLayout();
    /// The current totals row's catid; 0 for none (or the row of uncategorised transactions).
    int CurrentCategoryRow() const;

    // Overview page.
    QWidget* CreateOverviewPage();

    // Printed reports and export (TfmMainReports.cpp).
    /// "Print", "Export PDF..." and "Export CSV..." on a page's tool bar, their
    /// names ending in `page`: the report `build` makes, and what `grid` shows.
    void AddReportActions(QToolBar* toolbar, const QString& page, TReport (TfmMain::*build)() const,
                          TDataGrid* TfmMain::*grid);
    void PrintReport(const TReport& report);
    void ExportPdf(const TReport& report);
    void ExportCsv(TDataGrid& grid, const QString& name);

    // Quick add.
    void rbOutFlowClick();
    void btAddTransactionClick();
    int AddNewCategory(int list);

    // Keyboard and wheel.
    bool HandleCtrlF();
    TDataGrid* FindGridUnderPointer() const;
    void ChangeGridColor();

    // File menu.
    void File1Click();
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
    void Backup1Click();
    void mnBackupSettingsClick();
    void Restore1Click();
    void Compact1Click();
    void SaveAs1Click();
    void SetPassword1Click();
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
    QStackedWidget* pcAdd = nullptr;
    QWidget* m_sideBar = nullptr;
    QLabel* laNetIncome = nullptr;
    QLabel* laExpectedNet = nullptr;
    QLabel* laRunningTotal = nullptr;
    QAction* sbEditTransaction = nullptr;
    QAction* sbDeleteTransaction = nullptr;
    QAction* sbMakeRecurring = nullptr;
    QAction* ToolButton1 = nullptr; // the Recurring page's Edit
    QAction* ToolButton4 = nullptr; // and Delete

    bool m_firstActivation = true;
    QAction* sbEditCategory = nullptr;
    QAction* sbDeleteCategory = nullptr;
    QToolButton* sbMergeCategory = nullptr;
    QAction* sbEditTransCat = nullptr;
    QToolButton* sbSetCategory = nullptr;
    QAction* sbDeleteTransCat = nullptr;
    QSplitter* spCategories = nullptr;
    QSplitter* spCategoriesBottom = nullptr;
    QWidget* paCategoriesBottom = nullptr;

    bool m_stateRestored = false;
    bool m_stateSaved = false;
    int m_periodKey = 0;
    QDate m_monthFirst;
    QDate m_monthLast;
    bool m_dayMode = false;
    QDate m_selectedDay;
    bool m_clickChangedMonth = false;
    bool m_calendarMouseDown = false;
    QPointer<QWidget> m_calendarDays; // the calendar's grid of days, whose mouse presses are watched
    int m_stale = 0;
    // Kept for the Categories page, which stores them with the window.
    int m_chart1Width = 178;
    int m_categoriesBottomHeight = 201;
};

/// The program's one main window, created after the data module.
extern TfmMain* fmMain;
