#pragma once

#include "DomainRecords.h"
#include "TListSearch.h"
#include "TQuery.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class TBudgetConnection;
class TPeriod;
class TTransactionStore;

/// The schedules: the rows of table `schedule`, the Recurring page's data set,
/// the expansion of due occurrences and their approval, and the month's
/// expected totals.
class TScheduleStore
{
public:
    /// Takes each due occurrence of a schedule, with its ownership.
    using TOccurrenceSink = std::function<void(std::unique_ptr<TTransaction> occurrence)>;

    TScheduleStore(TBudgetConnection& connection, const TPeriod& period, TTransactionStore& transactions);

    TQuery tbSchedule;
    TQuery quSchedule;
    QStringList ScheduleKindNames;

    /// Fills ScheduleKindNames with the twelve kind names in list order.
    void LoadScheduleKindNames();
    /// The name of a kind, empty for an unlisted kind.
    QString ScheduleKindName(int stype) const;

    /// Expands the due occurrences of schedule `atid` (0: every schedule) into
    /// `sink`; gives how many it handed over.
    int CollectDueOccurrences(int atid, const TOccurrenceSink& sink);
    /// Expands the due occurrences of the row of `table` with key `atid`.
    int ProcessSchedule(TDataSet& table, int atid, const TOccurrenceSink& sink);
    /// Writes an approved occurrence as a transaction and moves its schedule on.
    void ApproveOccurrence(TTransaction& occurrence);
    /// Moves the schedule of `occurrence` on past it without writing a
    /// transaction; like an approval, it never moves a schedule back.
    void SkipOccurrence(const TTransaction& occurrence);
    /// Fills `record` from the current row of `dataSet` (quSchedule when nullptr).
    bool ReadSchedule(TSchedule& record, const TDataSet* dataSet = nullptr) const;
    /// Writes the schedule's fields into the current row of `dataSet`.
    bool WriteScheduleFields(const TSchedule& record, TDataSet& dataSet) const;
    /// Stores a new schedule; its `id` becomes the new `atid`.
    bool InsertSchedule(TSchedule& record);
    /// Writes the schedule to its row.
    bool UpdateSchedule(const TSchedule& record);
    /// Stores `schedule` (a new one when its `id` is 0) and writes its one
    /// occurrence, dated on its date, as a transaction: the editor's Save &
    /// Process of a held or "Random" schedule. A held schedule moves on one
    /// step. Both rows are stored or neither; `schedule` takes what was stored.
    /// Gives the transaction written (its `id` 0 without a database).
    TTransaction StoreAndProcessOnce(TSchedule& schedule);
    /// Copies what a transaction takes from a schedule into `transaction`.
    static void ScheduleToTransaction(const TSchedule& schedule, TTransaction& transaction);
    /// Fills a new schedule from the transaction it repeats: a "Random"
    /// schedule without end date, not held.
    static void NewScheduleFrom(const TTransaction& source, TSchedule& schedule);
    /// Builds a schedule from the editor's inputs; the amount goes where the
    /// kind `typeId` puts it.
    static void FillSchedule(TSchedule& schedule, int typeId, bool hold, const QString& notes, double amount, int catid,
                             int stype, const QDate& tend, const QDate& date);
    /// Re-runs quSchedule positioned on `atid` (0: the current row's).
    void ReloadSchedules(int atid);
    void DeleteSchedule(int atid);
    /// Deletes the schedules `atids` in one database transaction: all or none.
    /// The transactions made from them stay.
    void DeleteSchedules(const QList<int>& atids);

    /// The expected totals of the current month from the schedules.
    void ComputeExpectedTotals();
    double ExpectedIncome() const { return m_expectedIncome; }
    double ExpectedExpense() const { return m_expectedExpense; }

    /// Stores the search text of the Recurring page and applies it.
    void SetSearchText(const QString& text) { m_search.SetText(text); }
    QString SearchText() const { return m_search.Text(); }

private:
    /// Writes the schedule's row, a new one when its `id` is 0 (the new key
    /// goes into the record); reloads nothing.
    void WriteScheduleRow(TSchedule& record);
    /// Moves schedule `atid` of kind `stype` to the occurrence after `date`,
    /// unless it is already later.
    void MoveScheduleOn(int atid, int stype, const QDate& date);

    TBudgetConnection& m_connection;
    const TPeriod& m_period;
    TTransactionStore& m_transactions;
    TListSearch m_search;
    double m_expectedIncome = 0;
    double m_expectedExpense = 0;
};
