#pragma once

#include "DomainRecords.h"
#include "TDataSet.h"
#include "TListSearch.h"
#include "TQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class TBudgetConnection;
class TCategoryStore;
class TPeriod;

/// The transactions: the period query, the in-memory month table the
/// Transactions page shows, and every write on table `transactions`.
class TTransactionStore
{
public:
    TTransactionStore(TBudgetConnection& connection, const TPeriod& period, const TCategoryStore& categories);

    TQuery quTransactions;
    TDataSet tmTransactions;

    /// Reloads the month table for the current period, positioned on `tid`
    /// (0: the current row).
    void LoadMonthTransactions(int tid);
    void FillMonthTable(int tid);
    /// Fills `record` from the current row of `dataSet` (the month table when nullptr).
    bool ReadTransaction(TTransaction& record, const TDataSet* dataSet = nullptr) const;
    bool ReadBaseTransaction(TBaseTransaction& record, const TDataSet* dataSet = nullptr) const;
    /// Writes `record` into the current row of `dataSet`, the category name too
    /// when `withName` is set; false only when there is no data set.
    bool WriteTransactionFields(const TTransaction& record, TDataSet* dataSet, bool withName) const;
    bool WriteBaseTransactionFields(const TBaseTransaction& record, TDataSet* dataSet, bool withName) const;
    /// Builds a transaction from the quick-add inputs.
    void FillTransaction(TTransaction& record, int typeId, const QString& notes, double amount, int categoryIndex,
                         const QDate& date) const;
    /// Stores a new transaction and appends it to the month table.
    bool AddTransaction(TTransaction& record);
    /// Inserts the record's row; gives the new `tid`.
    int InsertTransactionRow(const TTransaction& record);
    /// Appends a stored transaction to the month table and notes the change.
    void AppendMonthRow(const TTransaction& record);
    /// Writes the record to its row and to the current row of `dataSet`.
    bool UpdateTransaction(TTransaction& record, TDataSet* dataSet);
    void UpdateTransactionRow(const TTransaction& record);
    void DeleteTransaction(int tid);
    /// Deletes the transactions `tids` in one database transaction: all or none.
    void DeleteTransactions(const QList<int>& tids);
    void SetTransactionCategory(int tid, int catid);
    /// Moves the transactions `tids` to category `catid` in one database transaction: all or none.
    void SetTransactionsCategory(const QList<int>& tids, int catid);
    bool EditTransactionDialog(TTransaction& record);
    /// The transactions dated `from` through `to` of category `catid` (0: none, negative: all).
    std::unique_ptr<TQuery> OpenTransactionList(int catid, const QDate& from, const QDate& to);
    void LocateTransactionDate(const QDate& date);
    void SortTransactions(const QString& fieldNames, bool descending);
    /// Forgets the sort, so that a newly opened file starts in date order.
    void ResetSort();
    void SetLastChange(int tid, int catid);
    int LastChangedTid() const { return m_lastChangedTid; }
    int LastChangedCatid() const { return m_lastChangedCatid; }
    /// The key of the row after the current one, or before it when it is the
    /// last; 0 on an empty data set. Moves the cursor.
    static int NeighbourKey(TDataSet& dataSet, const QString& fieldName);

    /// Stores the search text of the Transactions page and applies it.
    void SetSearchText(const QString& text) { m_search.SetText(text); }
    QString SearchText() const { return m_search.Text(); }

private:
    TBudgetConnection& m_connection;
    const TPeriod& m_period;
    const TCategoryStore& m_categories;
    TListSearch m_search;
    QString m_sortFields;
    bool m_sortDescending = false;
    int m_lastChangedTid = 0;
    int m_lastChangedCatid = -1;
};
