/*
 * Builds and drives the main window. A side bar holds the activity calendar, an add panel and the
 * actual, expected and running totals. Beside it are four tab pages created in TPage order, so a
 * tab index casts straight to a page. Changes go through stale marks: MarkStale ORs flags into
 * m_stale. ApplyStale refreshes totals and schedules at once, the Transactions and Categories
 * pages only when shown or forced, and the Overview only when shown. The calendar's selection is
 * the shown date; a click changes the month, and a double click toggles a single-day view.
 * RunAction reports a failed command, then refreshes every view.
 */
#include "TfmMain.h"

#include "BudgetColumns.h"
#include "ColorConvert.h"
#include "DisplayFormat.h"
#include "FormPlacement.h"
#include "ReportError.h"
#include "TCalcEdit.h"
#include "TCategoriesPage.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "TFirstError.h"
#include "TOverviewPage.h"
#include "TPrompt.h"
#include "TRecurringPage.h"
#include "TReport.h"
#include "TRoundedShape.h"
#include "TTransactionsPage.h"
#include "TWindowDialogs.h"
#include "Tdm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Shared by every side-bar amount label.
const QString AmountFormat = QStringLiteral(",0.00");

QLabel* BoldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QFrame* Separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Right-aligned so amounts line up in their column. The text stays 0.00 until the first totals
// update.
QLabel* AmountLabel(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("0.00"), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void SetShapeColor(TRoundedShape* shape, TColor color)
{
    shape->SetFillColor(ColorConvert::ToQColor(color));
}

} // namespace

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent), m_dialogs(std::make_unique<TWindowDialogs>(*dm, this))
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Quillpurse"));
    // A category added from the transaction editor shows in the lists and the totals at once.
    m_dialogs->SetCategoriesChangedHandler([this] {
        RefreshCategoryCombo(nullptr, 0);
        MarkStale(StaleCategories, true);
    });

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ScrollingSideBar(CreateSideBar()));
    pcMain = new QTabWidget(central);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // In the order of TPage.
    m_transactionsPage = new TTransactionsPage(*this, pcMain);
    pcMain->addTab(m_transactionsPage, tr("&Transactions"));
    m_recurringPage = new TRecurringPage(*this, pcMain);
    pcMain->addTab(m_recurringPage, tr("Rec&urring"));
    m_categoriesPage = new TCategoriesPage(*this, pcMain);
    pcMain->addTab(m_categoriesPage, tr("Cate&gories"));
    m_overviewPage = new TOverviewPage(*this, pcMain);
    pcMain->addTab(m_overviewPage, tr("&Overview"));
    layout->addWidget(pcMain, 1);
    setCentralWidget(central);
    CreateMenus();
    CreateStandardKeys();

    // Every tab switch applies the marks held back for the page now shown.
    connect(pcMain, &QTabWidget::currentChanged, this, Action([this] { PageChanged(); }));
    // A large file is checked, and its month sums read, after it shows. The
    // sums may come in the middle of a change (its first write waits for
    // them): the side bar catches up once that action is done.
    connect(&dm->Sums(), &TMonthSums::Ready, this, Action([this] { MarkStale(StaleActualTotals, true); }),
            Qt::QueuedConnection);
    // A damage report from the connection is handed to DamagedFileFound with its problem text.
    connect(&dm->Connection(), &TBudgetConnection::DamageFound, this,
            Action([this](const QString& problem) { DamagedFileFound(problem); }));
    // A rebuilt sums index can change any total, so every view is marked and applied.
    connect(&dm->Connection(), &TBudgetConnection::SumsIndexRebuilt, this,
            Action([this] { MarkStale(StaleAll, true); }));
    WatchOutsideChanges();
    // The filter is installed on the application, so it sees events from every widget: the
    // calendar's day cells, keys, and the wheel over any grid. The destructor removes it.
    qApp->installEventFilter(this);
    // FormCreate must come last, as it fills the calendar, edDate, rbOutFlow and the pages built
    // above.
    FormCreate();
}

TfmMain::~TfmMain()
{
    qApp->removeEventFilter(this);
    // The state is saved here only if the window was shown, which restores the state, and
    // closeEvent did not already save it.
    if (!m_stateSaved && m_stateRestored) {
        // Nothing can be shown any more while the window goes; its state is then not kept.
        try {
            // Every std::exception from saving is swallowed, because an exception leaving a
            // destructor would end the program.
            SaveWindowState();
        } catch (const std::exception&) {
        }
    }
}

// Building the window ---------------------------------------------------------

void TfmMain::CreateMenus()
{
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("mnFile"));
    QAction* openManager = m_fileMenu->addAction(tr("Open Manager..."));
    openManager->setObjectName(QStringLiteral("mnOpenManager"));
    connect(openManager, &QAction::triggered, this, Action(&TfmMain::mnOpenManagerClick));
    m_fileMenu->addSeparator();
    m_openCurrent = m_fileMenu->addAction(tr("Open current"));
    m_openCurrent->setObjectName(QStringLiteral("mnOpenCurrent"));
    // Open current reopens the present file and rebinds every view through RebindViews(true).
    connect(m_openCurrent, &QAction::triggered, this, Action(&TfmMain::ReloadAfterDatabaseChange));
    AddFileCommand(tr("Backup"), "mnBackup", &TfmMain::mnBackupClick);
    AddFileCommand(tr("Compact"), "mnCompact", &TfmMain::mnCompactClick);
    m_fileMenu->addSeparator();
    AddFileCommand(tr("Set Password..."), "mnSetPassword", &TfmMain::mnSetPasswordClick);
    m_fileMenu->addSeparator();
    AddFileCommand(tr("Restore from backup..."), "mnRestore", &TfmMain::mnRestoreClick);
    AddFileCommand(tr("Save As..."), "mnSaveAs", &TfmMain::mnSaveAsClick);
    m_fileMenu->addSeparator();
    QAction* exit = m_fileMenu->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    // FileMenuAboutToShow runs each time just before the File menu opens.
    connect(m_fileMenu, &QMenu::aboutToShow, this, Action(&TfmMain::FileMenuAboutToShow));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    const QList<std::pair<TPage, QString>> pages = {{TPage::Transactions, tr("&Transactions")},
                                                    {TPage::Recurring, tr("Rec&urring")},
                                                    {TPage::Categories, tr("Cate&gories")},
                                                    {TPage::Overview, tr("&Overview")}};
    for (const auto& [page, caption] : pages)
        connect(view->addAction(caption), &QAction::triggered, this, Action([this, page = page] { ShowPage(page); }));
    view->addSeparator();
    QAction* today = view->addAction(tr("To&day"));
    today->setObjectName(QStringLiteral("mnToday"));
    // Ctrl+T selects today on the calendar. Its selectionChanged signal then runs the usual click,
    // switching month if needed.
    today->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(today, &QAction::triggered, this, Action(&TfmMain::ShowToday));

    QMenu* settings = menuBar()->addMenu(tr("&Settings"));
    connect(settings->addAction(tr("Grid Color")), &QAction::triggered, this, Action(&TfmMain::ChangeGridColor));
    settings->addSeparator();
    QAction* backupSettings = settings->addAction(tr("Backup Settings..."));
    backupSettings->setObjectName(QStringLiteral("mnBackupSettings"));
    connect(backupSettings, &QAction::triggered, this, Action(&TfmMain::mnBackupSettingsClick));

    CreateHelpMenu();

    // F10 opens the menu bar, as on other desktop programs; Alt and the
    // menus' access keys reach it too.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        // The guard stops constFirst from being called on an empty menu bar.
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().constFirst());
    });
}

QWidget* TfmMain::CreateSideBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("paSideBar"));
    // As wide as its content needs in the desktop's font: the calendar's
    // seven days, the quick add and the widest total.
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_sideBar = bar;
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);

    mcActivityCalendar = new QCalendarWidget(bar);
    mcActivityCalendar->setObjectName(QStringLiteral("mcActivityCalendar"));
    mcActivityCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mcActivityCalendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    mcActivityCalendar->setGridVisible(false);
    layout->addWidget(mcActivityCalendar);
    // A click or a double click of the mouse comes as clicked/activated; a
    // selection moved by the keyboard or the month arrows counts as a click.
    connect(mcActivityCalendar, &QCalendarWidget::clicked, this, Action(&TfmMain::mcActivityCalendarClick));
    connect(mcActivityCalendar, &QCalendarWidget::activated, this, Action([this] {
                if (!m_calendarMouseDown && !QApplication::mouseButtons())
                    return; // Enter on the keyboard is not a double click
                mcActivityCalendarDblClick();
            }));
    // Selection moves from the keyboard or the month arrows run the click here. During a mouse
    // press the flag is set, and clicked runs it instead, so a mouse click does not run twice.
    connect(mcActivityCalendar, &QCalendarWidget::selectionChanged, this, Action([this] {
                if (!m_calendarMouseDown)
                    mcActivityCalendarClick();
            }));
    // Turning to another month keeps the selected day of the month, capped at that month's length.
    // Example: from the 31st into a 30-day month, min(31, 30) - 1 = 29 days after the first gives
    // the 30th. The new selection then runs the click through selectionChanged.
    connect(mcActivityCalendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate shown = mcActivityCalendar->selectedDate();
        // This is skipped when the selection already lies in the page's month, which also stops
        // the date set below from starting another round.
        if (shown.year() == year && shown.month() == month)
            return;
        const QDate first(year, month, 1);
        mcActivityCalendar->setSelectedDate(first.addDays(std::min(shown.day(), first.daysInMonth()) - 1));
    });
    // The calendar's day cells live in an internal item view. Its viewport is filtered so that
    // presses there set m_calendarMouseDown. If no such view is found, that flag is never set.
    if (auto* view = mcActivityCalendar->findChild<QAbstractItemView*>()) {
        m_calendarDays = view->viewport();
        m_calendarDays->installEventFilter(this);
    }

    // Page 0 of pcAdd is the quick add and page 1 the Add Recurring panel. PageChanged picks
    // between them by tab.
    pcAdd = new QStackedWidget(bar);
    pcAdd->setObjectName(QStringLiteral("pcAdd"));
    pcAdd->addWidget(CreateQuickAdd());
    auto* addSchedule = new QWidget(pcAdd);
    addSchedule->setObjectName(QStringLiteral("tsAddSchedule"));
    auto* scheduleLayout = new QVBoxLayout(addSchedule);
    auto* addRecurring = new QPushButton(tr("&Add Recurring"), addSchedule);
    addRecurring->setObjectName(QStringLiteral("btAddRecurring"));
    // The side-bar button runs the Recurring page's New, which first offers to open a database if
    // none is connected.
    connect(addRecurring, &QPushButton::clicked, this, Action([this] { m_recurringPage->NewSchedule(); }));
    scheduleLayout->addWidget(addRecurring);
    auto* note = new QLabel(tr("If you have a transaction that occurs on regular basis (i.e. weekly, monthly "
                               "or even randomly), use recurring transactions.\n\nRecurring transactions "
                               "become actual transactions when their scheduled date comes or they are "
                               "confirmed."),
                            addSchedule);
    note->setWordWrap(true);
    // The note wraps in whatever width the side bar has; it asks for none, only the height it then needs.
    QSizePolicy wrapping(QSizePolicy::Ignored, QSizePolicy::Preferred);
    wrapping.setHeightForWidth(true);
    note->setSizePolicy(wrapping);
    scheduleLayout->addWidget(note);
    scheduleLayout->addStretch();
    pcAdd->addWidget(addSchedule);
    layout->addWidget(pcAdd);
    layout->addWidget(CreateTotals());
    // The stretch keeps the side bar's parts together at the top when the window is taller than
    // they need.
    layout->addStretch();
    return bar;
}

QWidget* TfmMain::CreateTotals()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(3);
    int row = 0;
    // Each amount takes the next grid row: a right-aligned caption in column 0 and the value in
    // column 1.
    auto addAmount = [&](const QString& caption, QWidget* amount) {
        auto* label = new QLabel(caption, panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(amount, row, 1);
        ++row;
    };

    // Headings and separators span both columns.
    grid->addWidget(BoldLabel(tr("Actual"), panel), row++, 0, 1, 2);
    laIncome = AmountLabel(panel);
    laIncome->setObjectName(QStringLiteral("laIncome"));
    addAmount(tr("income:"), laIncome);
    // The day bar below the list shows refunds apart; here they count with the income.
    laIncome->setToolTip(tr("Income and refunds of the month"));
    laExpenses = AmountLabel(panel);
    laExpenses->setObjectName(QStringLiteral("laExpenses"));
    addAmount(tr("expenses:"), laExpenses);
    ShapeNetIncome = new TRoundedShape(panel);
    ShapeNetIncome->setObjectName(QStringLiteral("ShapeNetIncome"));
    ShapeNetIncome->setText(QStringLiteral("0.00"));
    addAmount(tr("net income:"), ShapeNetIncome);

    grid->addWidget(Separator(panel), row++, 0, 1, 2);
    grid->addWidget(BoldLabel(tr("Expected"), panel), row++, 0, 1, 2);
    laExpectedIncome = AmountLabel(panel);
    laExpectedIncome->setObjectName(QStringLiteral("laExpectedIncome"));
    addAmount(tr("income:"), laExpectedIncome);
    laExpectedExpenses = AmountLabel(panel);
    laExpectedExpenses->setObjectName(QStringLiteral("laExpectedExpenses"));
    addAmount(tr("expenses:"), laExpectedExpenses);
    ShapeExpectedTotal = new TRoundedShape(panel);
    ShapeExpectedTotal->setObjectName(QStringLiteral("ShapeExpectedTotal"));
    ShapeExpectedTotal->setText(QStringLiteral("0.00"));
    addAmount(tr("net income:"), ShapeExpectedTotal);

    grid->addWidget(Separator(panel), row++, 0, 1, 2);
    ShapeRunningTotal = new TRoundedShape(panel);
    ShapeRunningTotal->setObjectName(QStringLiteral("ShapeRunningTotal"));
    ShapeRunningTotal->setText(QStringLiteral("0.00"));
    addAmount(tr("Running Total:"), ShapeRunningTotal);
    // Column 1 takes the spare width, so captions stay at their own width.
    grid->setColumnStretch(1, 1);
    ReserveAmountWidths({laIncome, laExpenses, ShapeNetIncome, laExpectedIncome, laExpectedExpenses, ShapeExpectedTotal,
                         ShapeRunningTotal});
    return panel;
}

void TfmMain::FormCreate()
{
    // Signals are blocked so setting today does not run the calendar click before m_periodKey and
    // the month bounds are set, since the click compares against m_periodKey.
    const QSignalBlocker blocker(mcActivityCalendar);
    mcActivityCalendar->setSelectedDate(dm->Period().Today());
    m_periodKey = PeriodKey(ShownDate());
    UpdateMonthBounds();
    // Only with a connection is the period set to today's month, the schedules loaded and the
    // expected totals shown.
    if (dm->Connection().IsConnected()) {
        dm->Period().SetMonth(dm->Period().Today());
        dm->Schedules().ReloadSchedules(0);
        UpdateExpectedTotals();
    }
    m_dayMode = false;
    m_selectedDay = QDate();
    edDate->setDate(ShownDate());
    rbOutFlow->setChecked(true);
    // The quick add starts on out flow, and its click handler is run directly.
    rbOutFlowClick();
    ShowPage(TPage::Transactions);
    try {
        // Forced, so the Transactions and Categories pages are filled at start even when not
        // shown. The Overview waits until its page shows.
        MarkStale(StaleAll, true, true);
    } catch (const TDbError&) {
        // A large file is checked while it shows: when the check finds it
        // damaged, the window comes up and then offers a sound copy.
        if (!dm->Connection().FailedOnDamage())
            throw;
    }
    UpdateCaption();
}

// Refresh cycle ---------------------------------------------------------------

void TfmMain::MarkStale(TStaleMarks marks, bool apply, bool force)
{
    // Marks accumulate. A mark for a hidden page waits until that page shows or a forced apply.
    m_stale |= marks;
    if (apply)
        ApplyStale(force);
}

void TfmMain::ApplyStale(bool force)
{
    const TPage page = CurrentPage();
    // The side-bar actual totals are brought up to date whichever page shows.
    if (m_stale.testFlag(StaleActualTotals)) {
        UpdateActualTotals();
        m_stale.setFlag(StaleActualTotals, false);
    }
    if (m_stale.testFlag(StaleTransactions) && (force || page == TPage::Transactions)) {
        m_transactionsPage->Refresh();
        m_stale.setFlag(StaleTransactions, false);
    }
    // Schedules reload whichever page shows, and before the expected totals, so the mark they add
    // is served in this same pass.
    if (m_stale.testFlag(StaleSchedules)) {
        m_recurringPage->Refresh();
        m_stale.setFlag(StaleSchedules, false);
        // The expected totals are worked out from the schedules.
        m_stale |= StaleExpectedTotals;
    }
    if (m_stale.testFlag(StaleExpectedTotals)) {
        UpdateExpectedTotals();
        m_stale.setFlag(StaleExpectedTotals, false);
    }
    if (m_stale.testFlag(StaleCategories) && (force || page == TPage::Categories)) {
        m_categoriesPage->Refresh();
        m_stale.setFlag(StaleCategories, false);
    }
    // The Overview is never forced: its chart is drawn only while its page shows.
    if (m_stale.testFlag(StaleOverview) && page == TPage::Overview) {
        m_overviewPage->Refresh();
        m_stale.setFlag(StaleOverview, false);
    }
    // Command states are refreshed on every apply, whatever was marked.
    m_transactionsPage->UpdateCommands();
    m_recurringPage->UpdateCommands();
}

void TfmMain::RunAction(const std::function<void()>& action)
{
    // RunReporting runs the action, then the catch-up with outside changes. If the call returns
    // true, nothing more is done.
    if (RunReporting(this, [&] {
            action();
            CatchUpWithOutsideChanges();
        }))
        return;
    // Whatever the action did before it failed, the views show the database
    // as it is. When even that fails (the file is gone), the error that
    // started it has been reported already.
    try {
        // catch (...) swallows every exception here, not only std ones. The marks stay set for a
        // later apply.
        MarkStale(StaleAll, true);
    } catch (...) {
    }
}

void TfmMain::EnsureDatabaseOpen()
{
    if (!dm->Connection().IsConnected())
        mnOpenManagerClick();
}

void TfmMain::FreezeViews()
{
    // This stops the four data sets from updating their views. RebindViews resumes all four, but
    // only if the transactions table was frozen when it began.
    dm->Transactions().tmTransactions.DisableControls();
    dm->Categories().quCategories.DisableControls();
    dm->Categories().quTransCat.DisableControls();
    dm->Schedules().quSchedule.DisableControls();
}

void TfmMain::ReloadAfterDatabaseChange()
{
    RebindViews(true);
}

void TfmMain::RebindViews(bool reopen)
{
    // Read before any work: the views are resumed at the end only if they were frozen on entry.
    const bool frozen = dm->Transactions().tmTransactions.ControlsDisabled();
    // Whatever fails here, the views are rebound and their updates resumed
    // before the error goes on to the error handler.
    TFirstError first;
    // TFirstError runs each step even after an earlier one failed and keeps the first error for
    // Rethrow at the end.
    first.Run([this, reopen] {
        if (reopen)
            dm->Connection().OpenBudgetDatabase();
        // The reopened file is shown by the whole month of the calendar's
        // date; a day chosen before is let go with the file it was chosen in.
        m_dayMode = false;
        UpdateCalendarCursor();
        // With a connection, the month table, the category totals and the schedules are reloaded
        // for the calendar's month while the views are still frozen.
        if (dm->Connection().IsConnected()) {
            dm->Period().SetMonth(ShownDate());
            dm->Transactions().FillMonthTable(0);
            dm->Categories().LoadCategoryTotals(-1);
            dm->Schedules().ReloadSchedules(0);
        }
    });
    first.Run([this] { RefreshCategoryCombo(nullptr, 0); });
    if (frozen) {
        dm->Transactions().tmTransactions.EnableControls();
        dm->Categories().quCategories.EnableControls();
        dm->Categories().quTransCat.EnableControls();
        dm->Schedules().quSchedule.EnableControls();
    }
    UpdateCaption();
    // Not forced, so hidden pages stay marked until they show.
    first.Run([this] { MarkStale(StaleAll, true, false); });
    first.Rethrow();
}

TColor TfmMain::BalanceColor(double income, double expenses)
{
    // A negative income moves to the expense side, and an expense still negative moves back to
    // income. (-50, 0) becomes (0, 50); (-50, -80) becomes (30, 0).
    if (income < 0) {
        expenses -= income;
        income = 0;
        if (expenses < 0) {
            income -= expenses;
            expenses = 0;
        }
    }
    int red = 255;
    int green = 255;
    // Both zero, or equal amounts in the last branch, keep red and green at 255: yellow.
    if (income == 0 && expenses == 0) {
        // yellow
    } else if (income > expenses) {
        // The colour is strongest once the surplus is a third of the income. Income 100 with
        // expenses 80 gives r 60 and red 255 - 91 = 164. Expenses 50 give r 150 > 100, so red is
        // 102. The branch below mirrors this on green for a deficit.
        const double r = 3 * (income - expenses);
        red = r > income ? 102 : 255 - static_cast<int>(r / income * 153);
    } else {
        const double r = 3 * (expenses - income);
        green = r > expenses ? 102 : 255 - static_cast<int>(r / expenses * 153);
    }
    // Red goes in the low byte, green in the next, and blue is fixed at 104 in the third.
    return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) | (TColor(104) << 16);
}

void TfmMain::UpdateCaption()
{
    QString caption = QStringLiteral("Quillpurse");
    // The file's alias is added to the title only while connected and a current file is known.
    if (dm->Connection().IsConnected() && dm->Connection().CurrentFile())
        caption += QStringLiteral(" - ") + dm->Connection().CurrentFile()->Alias;
    setWindowTitle(caption);
}

QDate TfmMain::ShownDate() const
{
    // The calendar's selection is the one place the shown date is kept.
    return mcActivityCalendar->selectedDate();
}

TfmMain::TPage TfmMain::CurrentPage() const
{
    // This cast holds only because the constructor adds the tabs in TPage order.
    return static_cast<TPage>(pcMain->currentIndex());
}

void TfmMain::ShowPage(TPage page)
{
    pcMain->setCurrentIndex(static_cast<int>(page));
}

void TfmMain::PageChanged()
{
    // The side bar adds schedules on the Recurring page, transactions on the others.
    pcAdd->setCurrentIndex(CurrentPage() == TPage::Recurring ? 1 : 0);
    ApplyStale(false);
}

TReport TfmMain::TransactionsReport() const
{
    return m_transactionsPage->Report();
}

TReport TfmMain::CategorySummaryReport() const
{
    return m_categoriesPage->Report();
}

// Period and calendar ---------------------------------------------------------

int TfmMain::PeriodKey(const QDate& date)
{
    // Year and month become one comparable number. Month 3 of year Y gives Y*100 + 3, and since
    // months stay below 100, a later month always compares greater.
    return date.year() * 100 + date.month();
}

void TfmMain::UpdateMonthBounds()
{
    const QDate shown = ShownDate();
    m_monthFirst = QDate(shown.year(), shown.month(), 1);
}

void TfmMain::mcActivityCalendarClick()
{
    const QDate date = ShownDate();
    // Reset on every click, so the double click that follows knows whether this click changed the
    // month.
    m_clickChangedMonth = false;
    // On a different month: the last change is cleared, the whole month becomes the period, day
    // mode is dropped, every view is refreshed, and the current row moves to the clicked date.
    if (PeriodKey(date) != m_periodKey) {
        dm->Transactions().SetLastChange(0, -1);
        m_clickChangedMonth = true;
        m_periodKey = PeriodKey(date);
        UpdateMonthBounds();
        dm->Period().SetMonth(date);
        m_dayMode = false;
        UpdateCalendarCursor();
        MarkStale(StaleAll, true);
        m_transactionsPage->ClearSelection();
        dm->Transactions().LocateTransactionDate(date);
    } else if (m_dayMode) {
        m_selectedDay = date;
        dm->Period().SetPeriod(date, QDate());
        UpdateCalendarCursor(); // the bold marker moves to the day shown
        MarkStale(StaleAll, true);
    }
    // The quick add's date field follows the calendar on every click.
    edDate->setDate(date);
}

void TfmMain::mcActivityCalendarDblClick()
{
    // If the first click of a double click changed the month, only the cursor is updated, so
    // crossing months never enters day mode.
    if (!m_clickChangedMonth) {
        const QDate date = ShownDate();
        // Double clicking a different day first drops day mode, so the toggle below always enters
        // day mode for that day.
        if (date != m_selectedDay) {
            m_dayMode = false;
            m_selectedDay = date;
        }
        m_dayMode = !m_dayMode;
        if (m_dayMode) {
            // Entering day mode narrows the period to that day. Leaving it restores the month and
            // moves the current row to the date. Either way only the transactions are marked.
            dm->Period().SetPeriod(date, QDate());
            MarkStale(StaleTransactions, true);
            m_transactionsPage->UpdateDayTotals();
        } else {
            dm->Period().SetMonth(date);
            MarkStale(StaleTransactions, true);
            m_transactionsPage->ClearSelection();
            dm->Transactions().LocateTransactionDate(date);
        }
    }
    UpdateCalendarCursor();
}

void TfmMain::ShowToday()
{
    mcActivityCalendar->setSelectedDate(dm->Period().Today());
}

void TfmMain::ShowTransactionDate(const QDate& date)
{
    // Nothing is done if the date is already in view: the same day in day mode, or the same month
    // otherwise. An invalid date is ignored too.
    const bool shown = m_dayMode ? date == m_selectedDay : PeriodKey(date) == m_periodKey;
    if (shown || !date.isValid())
        return;
    {
        // The calendar's own signals would run a click, which lets go of the transaction to select.
        const QSignalBlocker blocker(mcActivityCalendar);
        mcActivityCalendar->setSelectedDate(date);
    }
    // Another month shows that whole month. The else branch is reached only in day mode with
    // another day of the same month, which becomes the selected day.
    if (PeriodKey(date) != m_periodKey) {
        m_periodKey = PeriodKey(date);
        UpdateMonthBounds();
        dm->Period().SetMonth(date);
        m_dayMode = false;
    } else {
        m_selectedDay = date;
        dm->Period().SetPeriod(date, QDate());
    }
    UpdateCalendarCursor();
    edDate->setDate(date);
    // Marked but not applied: the caller applies once, as NewTransaction does right after.
    MarkStale(StaleAll, false);
}

void TfmMain::UpdateCalendarCursor()
{
    mcActivityCalendar->setCursor(m_dayMode ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The chosen day is marked in bold while the list shows it alone.
    QTextCharFormat dayFormat;
    // A null date clears the formats of every date, so the previous day loses its mark before the
    // new one is set.
    mcActivityCalendar->setDateTextFormat(QDate(), QTextCharFormat());
    if (m_dayMode) {
        dayFormat.setFontWeight(QFont::Bold);
        dayFormat.setFontUnderline(true);
        mcActivityCalendar->setDateTextFormat(m_selectedDay, dayFormat);
    }
}

// Side-bar totals and the day bar ------------------------------------------------

void TfmMain::UpdateActualTotals()
{
    // The totals are computed once, then read for each label.
    dm->Totals().ComputeMonthTotals();
    laExpenses->setText(DisplayFormat::FormatFloat(AmountFormat, dm->Totals().ActualExpense()));
    laIncome->setText(DisplayFormat::FormatFloat(AmountFormat, dm->Totals().ActualIncome()));
    ShapeNetIncome->setText(DisplayFormat::FormatFloat(AmountFormat, dm->Totals().ActualNet()));
    // The net's colour weighs actual income against actual expenses.
    SetShapeColor(ShapeNetIncome, BalanceColor(dm->Totals().ActualIncome(), dm->Totals().ActualExpense()));
    // The expected net includes the actual net, so it is refreshed along with the actual totals.
    UpdateExpectedNet();
    if (dm->Totals().RunningTotalKnown()) {
        ShapeRunningTotal->setText(DisplayFormat::FormatFloat(AmountFormat, dm->Totals().RunningTotal()));
        // The running total is weighed against zero expenses. A positive total comes out greenish,
        // and a negative one reddish through BalanceColor's swap to the expense side.
        SetShapeColor(ShapeRunningTotal, BalanceColor(dm->Totals().RunningTotal(), 0));
    } else {
        // A large file's earlier months are still being added up: no number
        // rather than a wrong one, until the sums are ready.
        ShapeRunningTotal->setText(QStringLiteral("\u2026"));
        SetShapeColor(ShapeRunningTotal, BalanceColor(0, 0));
    }
    // The day bar is redrawn after every update of the actual totals.
    m_transactionsPage->UpdateDayTotals();
}

void TfmMain::UpdateExpectedTotals()
{
    dm->Schedules().ComputeExpectedTotals();
    laExpectedIncome->setText(DisplayFormat::FormatFloat(AmountFormat, dm->Schedules().ExpectedIncome()));
    laExpectedExpenses->setText(DisplayFormat::FormatFloat(AmountFormat, dm->Schedules().ExpectedExpense()));
    UpdateExpectedNet();
}

void TfmMain::UpdateExpectedNet()
{
    // Expected net = actual net + expected income - expected expenses; for example 200 + 500 - 300
    // = 400. Its colour weighs combined income against combined expenses.
    ShapeExpectedTotal->setText(DisplayFormat::FormatFloat(
        AmountFormat, dm->Totals().ActualNet() + dm->Schedules().ExpectedIncome() - dm->Schedules().ExpectedExpense()));
    SetShapeColor(ShapeExpectedTotal, BalanceColor(dm->Totals().ActualIncome() + dm->Schedules().ExpectedIncome(),
                                                   dm->Totals().ActualExpense() + dm->Schedules().ExpectedExpense()));
}

// Keyboard, wheel and colours ------------------------------------------------------

bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Presses on the calendar's day cells set the flag that tells a mouse click from a
        // keyboard selection change.
        if (watched == m_calendarDays)
            m_calendarMouseDown = true;
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_calendarDays) {
            // The release comes before clicked, which runs the click itself.
            QMetaObject::invokeMethod(
                this, [this] { m_calendarMouseDown = false; }, Qt::QueuedConnection);
        }
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The Find key is taken only while this window is active and no modal dialog is open.
        if (key->matches(QKeySequence::Find) && isActiveWindow() && QApplication::activeModalWidget() == nullptr) {
            // For the override event, only whether to claim the key is returned: the key is not
            // claimed on the Overview page, which has no search box.
            if (event->type() == QEvent::ShortcutOverride)
                return CurrentPage() != TPage::Overview;
            if (HandleCtrlF())
                return true;
        }
        break;
    }
    case QEvent::Wheel: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Wheel events in other windows, or while a modal dialog is open, keep their normal
        // handling.
        if (!widget || widget->window() != this || QApplication::activeModalWidget())
            break;
        TDataGrid* grid = FindGridUnderPointer();
        if (!grid)
            break;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        // Each wheel event scrolls the grid under the pointer by one line, whatever its size: down
        // for a negative delta, up for a positive one. The event is consumed even when the delta
        // is zero.
        if (delta != 0)
            grid->ScrollLine(delta < 0 ? 1 : -1);
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfmMain::HandleCtrlF()
{
    // Each page with a search box focuses it and reports the key handled. The Overview falls
    // through to false.
    switch (CurrentPage()) {
    case TPage::Transactions:
        m_transactionsPage->FocusSearch();
        return true;
    case TPage::Recurring:
        m_recurringPage->FocusSearch();
        return true;
    case TPage::Categories:
        m_categoriesPage->FocusSearch();
        return true;
    case TPage::Overview:
        break;
    }
    return false;
}

TDataGrid* TfmMain::FindGridUnderPointer() const
{
    // The Overview has no grid, so the wheel keeps its normal handling there.
    switch (CurrentPage()) {
    case TPage::Transactions:
        return m_transactionsPage->GridUnderPointer();
    case TPage::Recurring:
        return m_recurringPage->GridUnderPointer();
    case TPage::Categories:
        return m_categoriesPage->GridUnderPointer();
    case TPage::Overview:
        break;
    }
    return nullptr;
}

void TfmMain::ChangeGridColor()
{
    // Only the Transactions grid's alternate row colour is offered and changed.
    TDataGrid& grid = m_transactionsPage->Grid();
    TColor color = grid.AlternateRowColor();
    // The grid changes only when the chooser returns true.
    if (TPrompt::ChooseColor(this, color, color))
        grid.SetAlternateRowColor(color);
}

void TfmMain::showEvent(QShowEvent* event)
{
    // Done at the first show only: the window is sized to its content, then placed from the
    // settings, then kept on screen once the frame is known.
    if (!m_stateRestored) {
        m_stateRestored = true;
        // Sized to what it shows now; a placement kept in the settings wins.
        PlaceByContent();
        // A damaged value in the settings file is reported; the window opens as designed.
        RunReporting(this, [this] { RestoreWindowState(); });
        // The desktop's frame is known once the window shows: that too stays on the screen.
        QMetaObject::invokeMethod(
            this, [this] { FormPlacement::KeepOnScreen(*this); }, Qt::QueuedConnection);
    }
    QMainWindow::showEvent(event);
    // Once the window is shown, whether or not anything activates it (a
    // desktop without a window manager, a window opened in the background);
    // queued, so that the window is there behind the approval window.
    if (m_firstActivation)
        QMetaObject::invokeMethod(
            this, [this] { RunAction([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    // The base handler runs first. The state is saved only for an accepted close and only once;
    // the flag also keeps the destructor from saving again.
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && m_stateRestored && !m_stateSaved) {
        m_stateSaved = true;
        RunReporting(this, [this] { SaveWindowState(); });
    }
}
