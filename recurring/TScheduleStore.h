#pragma once

#include "DomainRecords.h"
#include "TListSearch.h"
#include "TQuery.h"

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
    /// Fills `record` from the current row of `dataSet` (quSchedule when nullptr).
    bool ReadSchedule(TSchedule& record, const TDataSet* dataSet = nullptr) const;
    /// Writes the schedule's fields into the current row of `dataSet`.
    bool WriteScheduleFields(const TSchedule& record, TDataSet& dataSet) const;
    /// Stores a new schedule; its `id` becomes the new `atid`.
    bool InsertSchedule(TSchedule& record);
    /// Writes the schedule to its row.
    bool UpdateSchedule(const TSchedule& record);
    /// Copies what a transaction takes from a schedule into `transaction`.
    static void ScheduleToTransaction(const TSchedule& schedule, TTransaction& transaction);
    /// Re-runs quSchedule positioned on `atid` (0: the current row's).
    void ReloadSchedules(int atid);
    void DeleteSchedule(int atid);

    /// The expected totals of the current month from the schedules.
    void ComputeExpectedTotals();
    double ExpectedIncome() const { return m_expectedIncome; }
    double ExpectedExpense() const { return m_expectedExpense; }

    /// Stores the search text of the Recurring page and applies it.
    void SetSearchText(const QString& text) { m_search.SetText(text); }
    QString SearchText() const { return m_search.Text(); }

private:
    TBudgetConnection& m_connection;
    const TPeriod& m_period;
    TTransactionStore& m_transactions;
    TListSearch m_search;
    double m_expectedIncome = 0;
    double m_expectedExpense = 0;
};
