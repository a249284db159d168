// The Transactions page of the main window: its toolbar, the grid over the
// month table, the search box and the day summary bar.

#include "BudgetColumns.h"
#include "DisplayFormat.h"
#include "TCategoryCombo.h"
#include "TPrompt.h"
#include "TSearchEdit.h"
#include "Tdm.h"
#include "TfmImportTransactions.h"
#include "TfmMain.h"
#include "ToolIcons.h"

#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

QWidget* TfmMain::CreateTransactionsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTransactions"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QToolBar(page);
    ToolIcons::FollowDesktop(*toolbar);
    AddPageAction(toolbar, QStringLiteral("document-new"), tr("New"), QStringLiteral("sbAddNewTransaction"),
                  [this] { sbNewTransactionClick(); });
    sbEditTransaction = AddPageAction(toolbar, QStringLiteral("document-edit"), tr("Edit"),
                                      QStringLiteral("sbEditTransaction"), [this] { sbEditTransactionClick(); });
    sbDeleteTransaction = AddPageAction(toolbar, QStringLiteral("edit-delete"), tr("Delete"),
                                        QStringLiteral("sbDeleteTransaction"), [this] { sbDeleteTransactionClick(); });
    sbMakeRecurring = AddPageAction(toolbar, QStringLiteral("view-refresh"), tr("Recur"),
                                    QStringLiteral("sbMakeRecurring"), [this] { sbMakeRecurringClick(); });
    edSearch = AddPageSearch(toolbar, QStringLiteral("edSearch"),
                             [](const QString& text) { dm->Transactions().SetSearchText(text); });
    AddReportActions(toolbar, tr("Transactions"), &TfmMain::TransactionsReport, &TfmMain::grTransactions);
    AddPageAction(toolbar, QStringLiteral("document-import"), tr("Import"), QStringLiteral("sbImportTransactions"),
                  [this] { sbImportTransactionsClick(); });
    layout->addWidget(toolbar);

    grTransactions = new TDataGrid(page);
    grTransactions->SetCategoryLookup([](int catid) { return dm->Categories().FindCategory(0, catid); });
    grTransactions->setObjectName(QStringLiteral("grTransactions"));
    SetupTransactionsGrid();
    layout->addWidget(grTransactions, 1);

    auto* summary = new QFrame(page);
    summary->setObjectName(QStringLiteral("paDaySummary"));
    summary->setFrameShape(QFrame::Panel);
    summary->setFrameShadow(QFrame::Sunken);
    summary->setFixedHeight(24);
    auto* summaryLayout = new QHBoxLayout(summary);
    summaryLayout->setContentsMargins(4, 0, 4, 0);
    laDay = new QLabel(tr(" Today: "), summary);
    QFont bold = laDay->font();
    bold.setBold(true);
    laDay->setFont(bold);
    laDayTotals = new QLabel(QStringLiteral("0.00"), summary);
    summaryLayout->addWidget(laDay);
    summaryLayout->addWidget(laDayTotals, 1);
    layout->addWidget(summary);
    return page;
}

void TfmMain::SetupTransactionsGrid()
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
    grTransactions->SetSortMode(TDataGrid::TSortMode::ByProgram);
    // Ctrl, Shift and Shift+arrows select several rows; Delete acts on all of them.
    grTransactions->SetMultiSelect(true);
    grTransactions->horizontalHeader()->setStretchLastSection(true);
    grTransactions->SetFitColumnsToContents(true);
    grTransactions->SetOnGetCellParams([this](TDataGrid::TCellParams& params) { grTransactionsGetCellParams(params); });
    connect(grTransactions, &TDataGrid::SortRequested, this, Action([](const QString& field, bool descending) {
                dm->Transactions().SortTransactions(field + QStringLiteral(";tid"), descending);
            }));
    connect(grTransactions, &TDataGrid::RowDoubleClicked, this, Action([this] {
                if (dm->Connection().IsConnected())
                    sbEditTransactionClick();
            }));
    connect(grTransactions, &TDataGrid::EnterPressed, this, Action([this] {
                if (dm->Connection().IsConnected())
                    sbEditTransactionClick();
            }));
    connect(grTransactions, &TDataGrid::DeleteKeyReleased, this, Action([this] {
                if (dm->Connection().IsConnected())
                    DeleteSelectedTransactions(*grTransactions);
            }));
    connect(&dm->Transactions().tmTransactions, &TDataSet::CurrentChanged, this, Action(&TfmMain::UpdateDayTotals));
    connect(&dm->Transactions().tmTransactions, &TDataSet::CurrentChanged, this,
            Action(&TfmMain::UpdateTransactionCommands));
    connect(&dm->Transactions().tmTransactions, &TDataSet::DataReset, this,
            Action(&TfmMain::UpdateTransactionCommands));
}

void TfmMain::UpdateTransactionCommands()
{
    const bool rows = dm->Connection().IsConnected() && !dm->Transactions().tmTransactions.IsEmpty();
    sbEditTransaction->setEnabled(rows);
    sbDeleteTransaction->setEnabled(rows);
    sbMakeRecurring->setEnabled(rows);
}

void TfmMain::FitAmountColumns()
{
    for (const QString& field : {TransactionColumns::inflow, TransactionColumns::outflow})
        grTransactions->WidenToFit(grTransactions->ColumnOfField(field));
}

void TfmMain::grTransactionsGetCellParams(TDataGrid::TCellParams& params)
{
    const TDataSet& month = dm->Transactions().tmTransactions;
    const int record = month.RecordOfRow(params.Row);
    if (record < 0)
        return;
    if (month.RecordValue(record, TransactionColumns::atid).toLongLong() > 0)
        params.Italic = true;
    if (params.FieldName == CategoryColumns::name &&
        month.RecordValue(record, CategoryColumns::name).toString() == cbCategory->currentText()) {
        if (params.Highlighted)
            params.FontColor = Colors::clYellow;
        else
            params.Background = Colors::clYellow;
    }
}

bool TfmMain::EditTransaction(TDataSet& dataSet)
{
    TTransaction transaction;
    dm->Transactions().ReadTransaction(transaction, &dataSet);
    if (!dm->Transactions().EditTransactionDialog(transaction))
        return false;
    dm->Transactions().UpdateTransaction(transaction, &dataSet);
    // The Transactions page follows an edited transaction to its new date.
    if (&dataSet == &dm->Transactions().tmTransactions)
        ShowTransactionDate(transaction.date);
    MarkStale(StaleAll & ~StaleSchedules, true);
    ApplyStale(false);
    return true;
}

bool TfmMain::DeleteSelectedTransactions(TDataGrid& grid)
{
    TDataSet* dataSet = grid.DataSet();
    if (!dataSet || dataSet->IsEmpty())
        return false;
    QList<qint64> tids;
    const QList<int> records = grid.SelectedRecords();
    for (int record : records)
        tids.append(dataSet->RecordValue(record, TransactionColumns::tid).toLongLong());
    const qint64 current = dataSet->AsInteger(TransactionColumns::tid);
    if (tids.isEmpty() && current <= 0)
        return false;
    if (tids.isEmpty())
        tids.append(current);
    const QString question =
        tids.size() == 1 ? tr("Delete 1 transaction?") : tr("Delete %L1 transactions?").arg(tids.size());
    if (!TPrompt::YesNo(this, question))
        return false;

    const TDataSet::TControlsDisabled disabled(*dataSet);
    // The neighbour is noted before anything is deleted: it is shown afterwards.
    const int neighbour = dm->Transactions().NeighbourKey(*dataSet, TransactionColumns::tid);
    QList<int> keys;
    for (qint64 tid : tids)
        keys.append(static_cast<int>(tid));
    // All of them or none: a failure leaves every row in place, and the
    // views are reloaded by the action's error path.
    dm->Transactions().DeleteTransactions(keys);
    MarkStale(StaleAll, true);
    if (neighbour > 0)
        dataSet->Locate(TransactionColumns::tid, neighbour);
    return true;
}

void TfmMain::sbNewTransactionClick()
{
    EnsureDatabaseOpen();
    if (!dm->Connection().IsConnected())
        return;
    TTransaction transaction;
    if (!dm->Transactions().EditTransactionDialog(transaction))
        return;
    dm->Transactions().AddTransaction(transaction);
    ShowTransactionDate(transaction.date);
    MarkStale(StaleAll & ~StaleSchedules, true);
    ApplyStale(false);
}

void TfmMain::sbEditTransactionClick()
{
    if (dm->Connection().IsConnected() && !dm->Transactions().tmTransactions.IsEmpty())
        EditTransaction(dm->Transactions().tmTransactions);
}

void TfmMain::sbDeleteTransactionClick()
{
    if (dm->Connection().IsConnected())
        DeleteSelectedTransactions(*grTransactions);
}

void TfmMain::sbImportTransactionsClick()
{
    if (!dm->IsConnected())
        return;
    const int written =
        ImportStatement(this, [](const std::vector<TTransaction*>& lines) { return dm->Imports().WriteLines(lines); });
    // The window may have added categories; the lines may fall in any month.
    RefreshCategoryCombo(nullptr, 0);
    MarkStale(written > 0 ? StaleAll : StaleCategories, true);
    ApplyStale(false);
}
