// Editing and deleting transactions, for every page and window that lists
// them: the Transactions page, the Categories page's list of a category's
// transactions and the transaction view.

#include "BudgetColumns.h"
#include "TDataGrid.h"
#include "TPrompt.h"
#include "Tdm.h"
#include "TfmMain.h"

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
    MarkStale(StaleAll & ~TStaleMarks(StaleSchedules), true);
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
