#include "TfmMain.h"

#include "BudgetColumns.h"
#include "ColorConvert.h"
#include "DisplayFormat.h"
#include "FormPlacement.h"
#include "ReportError.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "TPrompt.h"
#include "TRoundedShape.h"
#include "TSearchEdit.h"
#include "TWindowDialogs.h"
#include "Tdm.h"
#include "ToolIcons.h"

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
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

TfmMain* fmMain = nullptr;

namespace {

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
    pcMain->addTab(CreateTransactionsPage(), tr("&Transactions"));
    pcMain->addTab(CreateRecurringPage(), tr("Rec&urring"));
    pcMain->addTab(CreateCategoriesPage(), tr("Cate&gories"));
    pcMain->addTab(CreateOverviewPage(), tr("&Overview"));
    layout->addWidget(pcMain, 1);
    setCentralWidget(central);
    CreateMenus();
    CreateStandardKeys();

    connect(pcMain, &QTabWidget::currentChanged, this, Action([this](int index) { pcMainChange(index); }));
    // A large file is checked, and its month sums read, after it shows. The
    // sums may come in the middle of a change (its first write waits for
    // them): the side bar catches up once that action is done.
    connect(&dm->Sums(), &TMonthSums::Ready, this, Action([this] { MarkStale(StaleActualTotals, true); }),
            Qt::QueuedConnection);
    connect(&dm->Connection(), &TBudgetConnection::DamageFound, this,
            Action([this](const QString& problem) { DamagedFileFound(problem); }));
    connect(&dm->Connection(), &TBudgetConnection::SumsIndexRebuilt, this,
            Action([this] { MarkStale(StaleAll, true); }));
    WatchOutsideChanges();
    qApp->installEventFilter(this);
    FormCreate();
}

TfmMain::~TfmMain()
{
    qApp->removeEventFilter(this);
    if (!m_stateSaved && m_stateRestored) {
        // Nothing can be shown any more while the window goes; its state is then not kept.
        try {
            SaveWindowState();
        } catch (const std::exception&) {
        }
    }
    if (fmMain == this)
        fmMain = nullptr;
}

// Building the window ---------------------------------------------------------

void TfmMain::CreateMenus()
{
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("File1"));
    QAction* openManager = m_fileMenu->addAction(tr("Open Manager..."));
    openManager->setObjectName(QStringLiteral("mnOpenManager"));
    connect(openManager, &QAction::triggered, this, Action(&TfmMain::mnOpenManagerClick));
    m_fileMenu->addSeparator();
    m_openCurrent = m_fileMenu->addAction(tr("Open current"));
    m_openCurrent->setObjectName(QStringLiteral("Connect1"));
    connect(m_openCurrent, &QAction::triggered, this, Action(&TfmMain::ReloadAfterDatabaseChange));
    AddFileCommand(tr("Backup"), "Backup1", &TfmMain::Backup1Click);
    AddFileCommand(tr("Compact"), "Compact1", &TfmMain::Compact1Click);
    m_fileMenu->addSeparator();
    AddFileCommand(tr("Set Password..."), "SetPassword1", &TfmMain::SetPassword1Click);
    m_fileMenu->addSeparator();
    AddFileCommand(tr("Restore from backup..."), "Restore1", &TfmMain::Restore1Click);
    AddFileCommand(tr("Save As..."), "SaveAs1", &TfmMain::SaveAs1Click);
    m_fileMenu->addSeparator();
    QAction* exit = m_fileMenu->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(m_fileMenu, &QMenu::aboutToShow, this, Action(&TfmMain::File1Click));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    const QStringList pages = {tr("&Transactions"), tr("Rec&urring"), tr("Cate&gories"), tr("&Overview")};
    for (int page = 0; page < pages.size(); ++page)
        connect(view->addAction(pages.at(page)), &QAction::triggered, this,
                Action([this, page] { pcMain->setCurrentIndex(page); }));
    view->addSeparator();
    QAction* today = view->addAction(tr("To&day"));
    today->setObjectName(QStringLiteral("mnToday"));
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
    connect(mcActivityCalendar, &QCalendarWidget::selectionChanged, this, Action([this] {
                if (!m_calendarMouseDown)
                    mcActivityCalendarClick();
            }));
    connect(mcActivityCalendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate shown = mcActivityCalendar->selectedDate();
        if (shown.year() == year && shown.month() == month)
            return;
        const QDate first(year, month, 1);
        mcActivityCalendar->setSelectedDate(first.addDays(std::min(shown.day(), first.daysInMonth()) - 1));
    });
    if (auto* view = mcActivityCalendar->findChild<QAbstractItemView*>()) {
        m_calendarDays = view->viewport();
        m_calendarDays->installEventFilter(this);
    }

    pcAdd = new QStackedWidget(bar);
    pcAdd->setObjectName(QStringLiteral("pcAdd"));
    pcAdd->addWidget(CreateQuickAdd());
    auto* addSchedule = new QWidget(pcAdd);
    addSchedule->setObjectName(QStringLiteral("tsAddSchedule"));
    auto* scheduleLayout = new QVBoxLayout(addSchedule);
    auto* addRecurring = new QPushButton(tr("&Add Recurring"), addSchedule);
    addRecurring->setObjectName(QStringLiteral("btAddRecurring"));
    connect(addRecurring, &QPushButton::clicked, this, Action(&TfmMain::sbAddNewScheduleClick));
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
    auto addAmount = [&](const QString& caption, QWidget* amount) {
        auto* label = new QLabel(caption, panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(amount, row, 1);
        ++row;
    };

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
    laNetIncome = ShapeNetIncome;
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
    laExpectedNet = ShapeExpectedTotal;
    addAmount(tr("net income:"), ShapeExpectedTotal);

    grid->addWidget(Separator(panel), row++, 0, 1, 2);
    ShapeRunningTotal = new TRoundedShape(panel);
    ShapeRunningTotal->setObjectName(QStringLiteral("ShapeRunningTotal"));
    ShapeRunningTotal->setText(QStringLiteral("0.00"));
    laRunningTotal = ShapeRunningTotal;
    addAmount(tr("Running Total:"), ShapeRunningTotal);
    grid->setColumnStretch(1, 1);
    ReserveAmountWidths({laIncome, laExpenses, ShapeNetIncome, laExpectedIncome, laExpectedExpenses, ShapeExpectedTotal,
                         ShapeRunningTotal});
    return panel;
}

QAction* TfmMain::AddPageAction(QToolBar* toolbar, const QString& icon, const QString& text, const QString& name,
                                const std::function<void()>& handler)
{
    QAction* action = toolbar->addAction(ToolIcons::Icon(icon), text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, Action(handler));
    return action;
}

TSearchEdit* TfmMain::AddPageSearch(QToolBar* toolbar, const QString& name,
                                    const std::function<void(const QString&)>& apply)
{
    auto* search = new TSearchEdit(toolbar);
    search->setObjectName(name);
    // Never narrower than its placeholder, however full the tool bar.
    search->setMaximumWidth(std::max(180, search->minimumSizeHint().width()));
    search->SetEnabledCheck([] { return dm->Connection().IsConnected(); });
    connect(search, &TSearchEdit::SearchChanged, this, Action(apply));
    toolbar->addWidget(search);
    return search;
}

void TfmMain::FormCreate()
{
    edSearch->ShowPlaceholderIfEmpty();
    edSearchSchedule->ShowPlaceholderIfEmpty();
    edSearchCategories->ShowPlaceholderIfEmpty();

    const QSignalBlocker blocker(mcActivityCalendar);
    mcActivityCalendar->setSelectedDate(dm->Period().Today());
    m_periodKey = PeriodKey(ShownDate());
    UpdateMonthBounds();
    if (dm->Connection().IsConnected()) {
        dm->Period().SetMonth(dm->Period().Today());
        dm->Schedules().ReloadSchedules(0);
        UpdateExpectedTotals();
    }
    m_dayMode = false;
    m_selectedDay = QDate();
    edDate->setDate(ShownDate());
    rbOutFlow->setChecked(true);
    rbOutFlowClick();
    pcMain->setCurrentIndex(0);
    try {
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

void TfmMain::MarkStale(int marks, bool apply, bool force)
{
    m_stale |= marks;
    if (apply)
        ApplyStale(force);
}

void TfmMain::ApplyStale(bool force)
{
    const int page = pcMain->currentIndex();
    if (m_stale & StaleActualTotals) {
        UpdateActualTotals();
        m_stale &= ~StaleActualTotals;
    }
    if ((m_stale & StaleTransactions) && (force || page == 0)) {
        dm->Transactions().LoadMonthTransactions(dm->Transactions().LastChangedTid());
        m_stale &= ~StaleTransactions;
        FitAmountColumns();
    }
    if (m_stale & StaleSchedules) {
        dm->Schedules().ReloadSchedules(0);
        m_stale &= ~StaleSchedules;
        // The expected totals are worked out from the schedules.
        m_stale |= StaleExpectedTotals;
    }
    if (m_stale & StaleExpectedTotals) {
        UpdateExpectedTotals();
        m_stale &= ~StaleExpectedTotals;
    }
    if ((m_stale & StaleCategories) && (force || page == 2)) {
        grTransCat->ClearSelection();
        dm->Categories().LoadCategoryTotals(dm->Transactions().LastChangedCatid());
        m_stale &= ~StaleCategories;
    }
    if ((m_stale & StaleOverview) && page == 3) {
        DrawOverviewChart();
        m_stale &= ~StaleOverview;
    }
    UpdateTransactionCommands();
    UpdateScheduleCommands();
}

void TfmMain::RunAction(const std::function<void()>& action)
{
    if (RunReporting(this, [&] {
            action();
            CatchUpWithOutsideChanges();
        }))
        return;
    // Whatever the action did before it failed, the views show the database
    // as it is. When even that fails (the file is gone), the error that
    // started it has been reported already.
    try {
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
    const bool frozen = dm->Transactions().tmTransactions.ControlsDisabled();
    // Whatever fails here, the views are rebound and their updates resumed
    // before the error goes on to the error handler.
    std::exception_ptr error;
    try {
        if (reopen)
            dm->Connection().OpenBudgetDatabase();
        // The reopened file is shown by the whole month of the calendar's
        // date; a day chosen before is let go with the file it was chosen in.
        m_dayMode = false;
        UpdateCalendarCursor();
        if (dm->Connection().IsConnected()) {
            dm->Period().SetMonth(ShownDate());
            dm->Transactions().FillMonthTable(0);
            dm->Categories().LoadCategoryTotals(-1);
            dm->Schedules().ReloadSchedules(0);
        }
    } catch (...) {
        error = std::current_exception();
    }
    try {
        RefreshCategoryCombo(nullptr, 0);
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }
    if (frozen) {
        dm->Transactions().tmTransactions.EnableControls();
        dm->Categories().quCategories.EnableControls();
        dm->Categories().quTransCat.EnableControls();
        dm->Schedules().quSchedule.EnableControls();
    }
    UpdateCaption();
    try {
        MarkStale(StaleAll, true, false);
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }
    if (error)
        std::rethrow_exception(error);
}

TColor TfmMain::BalanceColor(double income, double expenses)
{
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
    if (income == 0 && expenses == 0) {
        // yellow
    } else if (income > expenses) {
        const double r = 3 * (income - expenses);
        red = r > income ? 102 : 255 - static_cast<int>(r / income * 153);
    } else {
        const double r = 3 * (expenses - income);
        green = r > expenses ? 102 : 255 - static_cast<int>(r / expenses * 153);
    }
    return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) | (TColor(104) << 16);
}

void TfmMain::UpdateCaption()
{
    QString caption = QStringLiteral("Quillpurse");
    if (dm->Connection().IsConnected() && dm->Connection().CurrentFile())
        caption += QStringLiteral(" - ") + dm->Connection().CurrentFile()->Alias;
    setWindowTitle(caption);
}

QDate TfmMain::ShownDate() const
{
    return mcActivityCalendar->selectedDate();
}

// Period and calendar ---------------------------------------------------------

int TfmMain::PeriodKey(const QDate& date)
{
    return date.year() * 100 + date.month();
}

void TfmMain::UpdateMonthBounds()
{
    const QDate shown = ShownDate();
    m_monthFirst = QDate(shown.year(), shown.month(), 1);
    m_monthLast = m_monthFirst.addMonths(1).addDays(-1);
}

void TfmMain::mcActivityCalendarClick()
{
    const QDate date = ShownDate();
    m_clickChangedMonth = false;
    if (PeriodKey(date) != m_periodKey) {
        dm->Transactions().SetLastChange(0, -1);
        m_clickChangedMonth = true;
        m_periodKey = PeriodKey(date);
        UpdateMonthBounds();
        dm->Period().SetMonth(date);
        m_dayMode = false;
        UpdateCalendarCursor();
        MarkStale(StaleAll, true);
        grTransactions->ClearSelection();
        dm->Transactions().LocateTransactionDate(date);
    } else if (m_dayMode) {
        m_selectedDay = date;
        dm->Period().SetPeriod(date, QDate());
        UpdateCalendarCursor(); // the bold marker moves to the day shown
        MarkStale(StaleAll, true);
    }
    edDate->setDate(date);
}

void TfmMain::mcActivityCalendarDblClick()
{
    if (!m_clickChangedMonth) {
        const QDate date = ShownDate();
        if (date != m_selectedDay) {
            m_dayMode = false;
            m_selectedDay = date;
        }
        m_dayMode = !m_dayMode;
        if (m_dayMode) {
            dm->Period().SetPeriod(date, QDate());
            MarkStale(StaleTransactions, true);
            UpdateDayTotals();
        } else {
            dm->Period().SetMonth(date);
            MarkStale(StaleTransactions, true);
            grTransactions->ClearSelection();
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
    const bool shown = m_dayMode ? date == m_selectedDay : PeriodKey(date) == m_periodKey;
    if (shown || !date.isValid())
        return;
    {
        // The calendar's own signals would run a click, which lets go of the transaction to select.
        const QSignalBlocker blocker(mcActivityCalendar);
        mcActivityCalendar->setSelectedDate(date);
    }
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
    MarkStale(StaleAll, false);
}

void TfmMain::UpdateCalendarCursor()
{
    mcActivityCalendar->setCursor(m_dayMode ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The chosen day is marked in bold while the list shows it alone.
    QTextCharFormat dayFormat;
    mcActivityCalendar->setDateTextFormat(QDate(), QTextCharFormat());
    if (m_dayMode) {
        dayFormat.setFontWeight(QFont::Bold);
        dayFormat.setFontUnderline(true);
        mcActivityCalendar->setDateTextFormat(m_selectedDay, dayFormat);
    }
}

void TfmMain::pcMainChange(int index)
{
    pcAdd->setCurrentIndex(index == 1 ? 1 : 0);
    ApplyStale(false);
}

// Side-bar totals and the day bar ------------------------------------------------

void TfmMain::UpdateActualTotals()
{
    dm->Totals().ComputeMonthTotals();
    laExpenses->setText(DisplayFormat::FormatFloat(AmountFormat, dm->Totals().ActualExpense()));
    laIncome->setText(DisplayFormat::FormatFloat(AmountFormat, dm->Totals().ActualIncome()));
    laNetIncome->setText(DisplayFormat::FormatFloat(AmountFormat, dm->Totals().ActualNet()));
    SetShapeColor(ShapeNetIncome, BalanceColor(dm->Totals().ActualIncome(), dm->Totals().ActualExpense()));
    UpdateExpectedNet();
    if (dm->Totals().RunningTotalKnown()) {
        laRunningTotal->setText(DisplayFormat::FormatFloat(AmountFormat, dm->Totals().RunningTotal()));
        SetShapeColor(ShapeRunningTotal, BalanceColor(dm->Totals().RunningTotal(), 0));
    } else {
        // A large file's earlier months are still being added up: no number
        // rather than a wrong one, until the sums are ready.
        laRunningTotal->setText(QStringLiteral("\u2026"));
        SetShapeColor(ShapeRunningTotal, BalanceColor(0, 0));
    }
    UpdateDayTotals();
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
    laExpectedNet->setText(DisplayFormat::FormatFloat(
        AmountFormat, dm->Totals().ActualNet() + dm->Schedules().ExpectedIncome() - dm->Schedules().ExpectedExpense()));
    SetShapeColor(ShapeExpectedTotal, BalanceColor(dm->Totals().ActualIncome() + dm->Schedules().ExpectedIncome(),
                                                   dm->Totals().ActualExpense() + dm->Schedules().ExpectedExpense()));
}

void TfmMain::UpdateDayTotals()
{
    QDate day;
    if (m_dayMode && m_selectedDay.isValid())
        day = m_selectedDay;
    else if (!dm->Transactions().tmTransactions.IsEmpty() &&
             dm->Transactions().tmTransactions.AsDate(TransactionColumns::tdate).isValid())
        day = dm->Transactions().tmTransactions.AsDate(TransactionColumns::tdate);
    else
        day = ShownDate();

    const TDailyTotal* totals = nullptr;
    if (day.year() == m_monthFirst.year() && day.month() == m_monthFirst.month())
        totals = dm->Totals().DailyTotals.FindDay(day.day());
    const QString format = QStringLiteral(",0.00;-,0.00");
    QString name;
    if (day == dm->Period().Today())
        name = tr("Today");
    else if (day == dm->Period().Today().addDays(-1))
        name = tr("Yesterday");
    else
        name = DisplayFormat::ShortDate(day);
    laDay->setText(QStringLiteral(" ") + name + QStringLiteral(": "));
    laDayTotals->setText(tr("Income: %1, Expenses: %2, Refunds: %3")
                             .arg(DisplayFormat::FormatFloat(format, totals ? totals->income : 0),
                                  DisplayFormat::FormatFloat(format, totals ? totals->expenses : 0),
                                  DisplayFormat::FormatFloat(format, totals ? totals->refunds : 0)));
}

// Keyboard, wheel and colours ------------------------------------------------------

bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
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
        if (key->matches(QKeySequence::Find) && isActiveWindow() && QApplication::activeModalWidget() == nullptr) {
            if (event->type() == QEvent::ShortcutOverride)
                return pcMain->currentIndex() >= 0 && pcMain->currentIndex() <= 2;
            if (HandleCtrlF())
                return true;
        }
        break;
    }
    case QEvent::Wheel: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this || QApplication::activeModalWidget())
            break;
        TDataGrid* grid = FindGridUnderPointer();
        if (!grid)
            break;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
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
    switch (pcMain->currentIndex()) {
    case 0:
        edSearch->setFocus(Qt::ShortcutFocusReason);
        return true;
    case 1:
        edSearchSchedule->setFocus(Qt::ShortcutFocusReason);
        return true;
    case 2:
        edSearchCategories->setFocus(Qt::ShortcutFocusReason);
        return true;
    default:
        return false;
    }
}

TDataGrid* TfmMain::FindGridUnderPointer() const
{
    const auto underPointer = [](TDataGrid* grid) {
        const QPoint local = grid->viewport()->mapFromGlobal(QCursor::pos());
        return grid->viewport()->rect().contains(local) ? grid : nullptr;
    };
    switch (pcMain->currentIndex()) {
    case 0:
        return underPointer(grTransactions);
    case 1:
        return underPointer(grSchedule);
    case 2:
        return underPointer(grCategories) ? grCategories : underPointer(grTransCat);
    default:
        return nullptr;
    }
}

void TfmMain::ChangeGridColor()
{
    TColor color = grTransactions->AlternateRowColor();
    if (TPrompt::ChooseColor(this, color, color))
        grTransactions->SetAlternateRowColor(color);
}

void TfmMain::showEvent(QShowEvent* event)
{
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
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && m_stateRestored && !m_stateSaved) {
        m_stateSaved = true;
        RunReporting(this, [this] { SaveWindowState(); });
    }
}
