/*
 * Builds the Transactions page: a tool bar with New, Edit, Delete, Recur, search, report and
 * Import commands; a grid bound to the month table tmTransactions; and a sunken day bar beneath it
 * with one day's income, expenses and refunds. The grid's sort requests, double click, Enter and
 * Delete key, and the month table's current-row and reset signals, are each wrapped by
 * m_main.Action. They feed UpdateCommands, UpdateDayTotals and the main window's edit and delete
 * routines. New and Import write to the database, then mark views stale on the main window and
 * apply them, so every page and total catches up there.
 */
#include "TTransactionsPage.h"

#include "BudgetColumns.h"
#include "BudgetReports.h"
#include "DisplayFormat.h"
#include "PageCommands.h"
#include "TSearchEdit.h"
#include "Tdm.h"
#include "TfmImportTransactions.h"
#include "TfmMain.h"
#include "ToolIcons.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

TTransactionsPage::TTransactionsPage(TfmMain& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("tsTransactions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QToolBar(this);
    ToolIcons::FollowDesktop(*toolbar);
    PageCommands::AddAction(main, toolbar, QStringLiteral("document-new"), tr("New"),
                            QStringLiteral("sbAddNewTransaction"), [this] { NewTransaction(); });
    // Edit, Delete and Recur are kept in members so UpdateCommands can enable or disable all three
    // together.
    sbEditTransaction = PageCommands::AddAction(main, toolbar, QStringLiteral("document-edit"), tr("Edit"),
                                                QStringLiteral("sbEditTransaction"), [this] { EditCurrent(); });
    sbDeleteTransaction = PageCommands::AddAction(main, toolbar, QStringLiteral("edit-delete"), tr("Delete"),
                                                  QStringLiteral("sbDeleteTransaction"), [this] { DeleteSelected(); });
    sbMakeRecurring = PageCommands::AddAction(main, toolbar, QStringLiteral("view-refresh"), tr("Recur"),
                                              QStringLiteral("sbMakeRecurring"), [this] { MakeRecurring(); });
    edSearch = PageCommands::AddSearch(main, toolbar, QStringLiteral("edSearch"),
                                       [](const QString& text) { dm->Transactions().SetSearchText(text); });
    // The report actions receive the report and the grid as callbacks rather than as values.
    PageCommands::AddReportActions(
        main, toolbar, tr("Transactions"), [this] { return Report(); },
        [this]() -> const TDataGrid& { return *grTransactions; });
    PageCommands::AddAction(main, toolbar, QStringLiteral("document-import"), tr("Import"),
                            QStringLiteral("sbImportTransactions"), [this] { ImportTransactions(); });
    layout->addWidget(toolbar);

    grTransactions = new TDataGrid(this);
    grTransactions->SetCategoryLookup([](int catid) { return dm->Categories().FindCategory(0, catid); });
    grTransactions->setObjectName(QStringLiteral("grTransactions"));
    SetupGrid();
    layout->addWidget(grTransactions, 1);

    auto* summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("paDaySummary"));
    summary->setFrameShape(QFrame::Panel);
    summary->setFrameShadow(QFrame::Sunken);
    // The bar has a fixed height of 24 pixels, so it keeps one line's height however the page is
    // sized.
    summary->setFixedHeight(24);
    auto* summaryLayout = new QHBoxLayout(summary);
    summaryLayout->setContentsMargins(4, 0, 4, 0);
    laDay = new QLabel(tr(" Today: "), summary);
    laDay->setObjectName(QStringLiteral("laDay"));
    QFont bold = laDay->font();
    bold.setBold(true);
    laDay->setFont(bold);
    // laDayTotals starts as a bare 0.00. UpdateDayTotals later replaces the text of both labels.
    laDayTotals = new QLabel(QStringLiteral("0.00"), summary);
    laDayTotals->setObjectName(QStringLiteral("laDayTotals"));
    summaryLayout->addWidget(laDay);
    // The stretch factor of 1 gives all spare width to the totals label, keeping the bold day name
    // tight at the left.
    summaryLayout->addWidget(laDayTotals, 1);
    layout->addWidget(summary);
}

void TTransactionsPage::SetupGrid()
{
    grTransactions->SetDataSet(&dm->Transactions().tmTransactions);
    // The design width fits a numeric date; a longer local form gets the room it needs.
    const int dateWidth =
        grTransactions->fontMetrics().horizontalAdvance(DisplayFormat::ShortDate(QDate(2026, 12, 28))) + 12;
    grTransactions->AddColumn(TransactionColumns::tdate, tr("Date"), std::max(71, dateWidth));
    grTransactions->AddColumn(CategoryColumns::name, tr("Category"), 168);
    grTransactions->AddColumn(TransactionColumns::inflow, tr("In"), 55);
    grTransactions->AddColumn(TransactionColumns::outflow, tr("Out"), 56);
    grTransactions->AddColumn(TransactionColumns::notes, tr("Notes"), 109);
    // The grid does not reorder rows itself. Its sort requests arrive as SortRequested, and the
    // handler below re-sorts the month table.
    grTransactions->SetSortMode(TDataGrid::TSortMode::ByProgram);
    // Ctrl, Shift and Shift+arrows select several rows; Delete acts on all of them.
    grTransactions->SetMultiSelect(true);
    grTransactions->horizontalHeader()->setStretchLastSection(true);
    grTransactions->SetFitColumnsToContents(true);
    grTransactions->SetOnGetCellParams([this](TDataGrid::TCellParams& params) { GetCellParams(params); });
    connect(grTransactions, &TDataGrid::SortRequested, this, m_main.Action([](const QString& field, bool descending) {
        // The transaction id is appended as a second sort key, so rows that are equal in the
        // chosen field keep a fixed order. Sorting by tdate passes "tdate;tid".
        dm->Transactions().SortTransactions(field + QStringLiteral(";tid"), descending);
    }));
    connect(grTransactions, &TDataGrid::RowDoubleClicked, this, m_main.Action([this] {
        if (dm->Connection().IsConnected())
            EditCurrent();
    }));
    connect(grTransactions, &TDataGrid::EnterPressed, this, m_main.Action([this] {
        if (dm->Connection().IsConnected())
            EditCurrent();
    }));
    connect(grTransactions, &TDataGrid::DeleteKeyReleased, this, m_main.Action([this] {
        if (dm->Connection().IsConnected())
            m_main.DeleteSelectedTransactions(*grTransactions);
    }));
    // When no calendar day is chosen, the day bar shows the current row's date, so it is
    // recomputed on every row move.
    connect(&dm->Transactions().tmTransactions, &TDataSet::CurrentChanged, this,
            m_main.Action([this] { UpdateDayTotals(); }));
    connect(&dm->Transactions().tmTransactions, &TDataSet::CurrentChanged, this,
            m_main.Action([this] { UpdateCommands(); }));
    connect(&dm->Transactions().tmTransactions, &TDataSet::DataReset, this,
            m_main.Action([this] { UpdateCommands(); }));
}

void TTransactionsPage::Refresh()
{
    // The id of the last changed transaction is passed so that row can be selected again. The In
    // and Out columns are then widened to fit the reloaded amounts.
    dm->Transactions().LoadMonthTransactions(dm->Transactions().LastChangedTid());
    FitAmountColumns();
}

void TTransactionsPage::UpdateCommands()
{
    const bool rows = dm->Connection().IsConnected() && !dm->Transactions().tmTransactions.IsEmpty();
    sbEditTransaction->setEnabled(rows);
    sbDeleteTransaction->setEnabled(rows);
    sbMakeRecurring->setEnabled(rows);
}

void TTransactionsPage::UpdateDayTotals()
{
    QDate day;
    // The day is chosen in this order: the calendar's day in day mode; else the current row's
    // date; else the calendar's shown date. Example: in month view on an empty month, the bar
    // shows the calendar date.
    if (m_main.DayMode() && m_main.SelectedDay().isValid())
        day = m_main.SelectedDay();
    else if (!dm->Transactions().tmTransactions.IsEmpty() &&
             dm->Transactions().tmTransactions.AsDate(TransactionColumns::tdate).isValid())
        day = dm->Transactions().tmTransactions.AsDate(TransactionColumns::tdate);
    else
        day = m_main.ShownDate();

    const TDailyTotal* totals = nullptr;
    const QDate month = m_main.ShownMonth();
    // Daily totals are looked up by day of month, and only for the shown month. A day from another
    // month, or one FindDay does not find, shows three zeros.
    if (day.year() == month.year() && day.month() == month.month())
        totals = dm->Totals().DailyTotals.FindDay(day.day());
    const QString format = QStringLiteral(",0.00;-,0.00");
    QString name;
    // Today and yesterday are named in words; any other day is shown in the short date form.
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

void TTransactionsPage::ClearSelection()
{
    grTransactions->ClearSelection();
}

void TTransactionsPage::ShowQuickAddCategory()
{
    // This only repaints. GetCellParams compares against the quick add's category name at paint
    // time, so the marked cells follow it.
    grTransactions->viewport()->update();
}

void TTransactionsPage::FocusSearch()
{
    edSearch->setFocus(Qt::ShortcutFocusReason);
}

TDataGrid* TTransactionsPage::GridUnderPointer() const
{
    // Same test as on the Recurring page: the header and scroll bars do not count as over the
    // rows.
    const QPoint local = grTransactions->viewport()->mapFromGlobal(QCursor::pos());
    return grTransactions->viewport()->rect().contains(local) ? grTransactions : nullptr;
}

int TTransactionsPage::ContentWidth() const
{
    return std::max(PageCommands::ToolBarsWidth(*this), grTransactions->ContentWidth());
}

TReport TTransactionsPage::Report() const
{
    // The period text is built from three parts: the shown date; the chosen day in day mode, or an
    // invalid date otherwise; and the current search text. The report is stamped with the current
    // date and time.
    const QString period = BudgetReports::PeriodText(
        m_main.ShownDate(), m_main.DayMode() ? m_main.SelectedDay() : QDate(), PageCommands::SearchText(*edSearch));
    return BudgetReports::TransactionsReport(dm->Transactions().tmTransactions, period, QDateTime::currentDateTime());
}

void TTransactionsPage::FitAmountColumns()
{
    for (const QString& field : {TransactionColumns::inflow, TransactionColumns::outflow})
        grTransactions->WidenToFit(grTransactions->ColumnOfField(field));
}

void TTransactionsPage::GetCellParams(TDataGrid::TCellParams& params) const
{
    const TDataSet& month = dm->Transactions().tmTransactions;
    // A row with no record keeps the default look.
    const int record = month.RecordOfRow(params.Row);
    if (record < 0)
        return;
    // Rows whose atid is above zero are drawn in italics.
    if (month.RecordValue(record, TransactionColumns::atid).toLongLong() > 0)
        params.Italic = true;
    // Cells of the quick add's category are yellow. On the selected row the text turns yellow so
    // the selection background stays; on other rows the background turns yellow.
    if (params.FieldName == CategoryColumns::name &&
        month.RecordValue(record, CategoryColumns::name).toString() == m_main.QuickAddCategoryName()) {
        if (params.Highlighted)
            params.FontColor = Colors::clYellow;
        else
            params.Background = Colors::clYellow;
    }
}

void TTransactionsPage::NewTransaction()
{
    // With no database open, the manager is offered first. The dialog opens only if a connection
    // exists afterwards.
    m_main.EnsureDatabaseOpen();
    if (!dm->Connection().IsConnected())
        return;
    TTransaction transaction;
    // A cancelled dialog leaves the database untouched.
    if (!dm->Transactions().EditTransactionDialog(transaction))
        return;
    dm->Transactions().AddTransaction(transaction);
    // The calendar moves to the new transaction's date when that date is not already in view.
    m_main.ShowTransactionDate(transaction.date);
    // Every mark except the schedules is set, and the marks are applied. Then ApplyStale(false)
    // refreshes the side-bar totals and whatever the current page shows.
    m_main.MarkStale(TfmMain::StaleAll & ~TfmMain::TStaleMarks(TfmMain::StaleSchedules), true);
    m_main.ApplyStale(false);
}

void TTransactionsPage::EditCurrent()
{
    if (dm->Connection().IsConnected() && !dm->Transactions().tmTransactions.IsEmpty())
        m_main.EditTransaction(dm->Transactions().tmTransactions);
}

void TTransactionsPage::DeleteSelected()
{
    if (dm->Connection().IsConnected())
        m_main.DeleteSelectedTransactions(*grTransactions);
}

void TTransactionsPage::MakeRecurring()
{
    // Recur needs a current row. ReadTransaction copies it into a TTransaction, and a failed read
    // stops here.
    if (!dm->Connection().IsConnected() || dm->Transactions().tmTransactions.IsEmpty())
        return;
    TTransaction transaction;
    if (!dm->Transactions().ReadTransaction(transaction))
        return;
    // The schedule editor opens on a new schedule, with the transaction passed along by address.
    m_main.EditSchedule(dm->Schedules().quSchedule, true, &transaction);
}

void TTransactionsPage::ImportTransactions()
{
    if (!dm->IsConnected())
        return;
    // ImportStatement is given WriteLines as the routine that stores the lines. Its result is
    // compared with zero below.
    const int written = ImportStatement(
        &m_main, [](const std::vector<TTransaction*>& lines) { return dm->Imports().WriteLines(lines); });
    // The window may have added categories; the lines may fall in any month.
    m_main.RefreshCategoryCombo(nullptr, 0);
    // If any lines were written, every view is stale. If none were, only the categories the window
    // may have added need refreshing.
    m_main.MarkStale(written > 0 ? TfmMain::StaleAll : TfmMain::StaleCategories, true);
    m_main.ApplyStale(false);
}
