// The main window's commands on schedules: the schedule editor's Save and
// Save & Process (for the Recurring page, the side bar and "Recur" on a
// transaction), deleting schedules, and the approval of the due schedules
// once the window is first shown.

#include "BudgetColumns.h"
#include "ScheduleRules.h"
#include "TFirstError.h"
#include "TPrompt.h"
#include "TRecurringPage.h"
#include "Tdm.h"
#include "TfmApproveTransactions.h"
#include "TfmMain.h"
#include "TfmSchedule.h"

namespace {

using ScheduleRules::ScheduleKind::Random;

/// The key of the first row after the current one that is not among
/// `deleted`, else of the nearest such row before it; 0 when none is left.
int NeighbourKey(const TDataSet& dataSet, const QList<int>& deleted)
{
    const auto keyAt = [&dataSet](int row) {
        return static_cast<int>(dataSet.RecordValue(dataSet.RecordOfRow(row), ScheduleColumns::atid).toLongLong());
    };
    const int current = dataSet.RecNo();
    for (int row = current + 1; row < dataSet.RecordCount(); ++row)
        if (!deleted.contains(keyAt(row)))
            return keyAt(row);
    for (int row = current - 1; row >= 0; --row)
        if (!deleted.contains(keyAt(row)))
            return keyAt(row);
    return 0;
}

// What the approval window hands back goes to the schedules store.
void Approve(TTransaction& occurrence)
{
    dm->Schedules().ApproveOccurrence(occurrence);
}

int Collect(int atid, const TScheduleStore::TOccurrenceSink& sink)
{
    return dm->Schedules().CollectDueOccurrences(atid, sink);
}

} // namespace

void TfmMain::EditSchedule(TDataSet& dataSet, bool isNew, const TTransaction* source)
{
    TSchedule schedule;
    if (!isNew) {
        if (!dm->Schedules().ReadSchedule(schedule, &dataSet))
            return;
    } else if (source) {
        TScheduleStore::NewScheduleFrom(*source, schedule);
    }
    // A "Random" schedule has no day of its own: it is processed on the day chosen.
    if (schedule.stype == Random)
        schedule.date = dm->Period().Today();

    TfmSchedule editor(this);
    editor.SetCategoriesChangedHandler([this] { RefreshCategoryCombo(nullptr, 0); });
    // The transaction itself is written already: the schedule starts after it.
    if (isNew && source)
        editor.SetRepeatedDate(source->date);
    const TfmSchedule::TResult result = editor.Execute(schedule);
    if (result == TfmSchedule::TResult::Cancel)
        return;
    const auto store = [isNew, &schedule] {
        if (isNew)
            dm->Schedules().InsertSchedule(schedule);
        else
            dm->Schedules().UpdateSchedule(schedule);
    };
    if (result == TfmSchedule::TResult::Save) {
        store();
        MarkStale(StaleSchedules, true);
        ApplyStale(false);
        return;
    }
    if (schedule.hold || schedule.stype == Random) {
        // One occurrence, dated on the start date; a held schedule moves one step.
        dm->Schedules().StoreAndProcessOnce(schedule);
    } else {
        store();
        ApproveScheduledTransactions(this, schedule.id, Approve, Collect,
                                     [](TTransaction& occurrence) { dm->Schedules().SkipOccurrence(occurrence); });
    }
    MarkStale(StaleAll, true);
    ApplyStale(false);
}

bool TfmMain::DeleteSelectedSchedules(TDataGrid& grid)
{
    TDataSet* dataSet = grid.DataSet();
    if (!dataSet || dataSet->IsEmpty())
        return false;
    QList<int> atids;
    const QList<int> records = grid.SelectedRecords();
    for (int record : records)
        atids.append(static_cast<int>(dataSet->RecordValue(record, ScheduleColumns::atid).toLongLong()));
    const int current = static_cast<int>(dataSet->AsInteger(ScheduleColumns::atid));
    if (atids.isEmpty() && current <= 0)
        return false;
    if (atids.isEmpty())
        atids.append(current);
    const QString question = atids.size() == 1 ? tr("Delete 1 recurring transaction?")
                                               : tr("Delete %L1 recurring transactions?").arg(atids.size());
    if (!TPrompt::YesNo(this, question))
        return false;

    TFirstError first;
    {
        const TDataSet::TControlsDisabled disabled(*dataSet);
        // The row to show afterwards is noted before anything is deleted.
        const int neighbour = NeighbourKey(*dataSet, atids);
        // All of them or none.
        first.Run([&atids] { dm->Schedules().DeleteSchedules(atids); });
        // Also after a failure the list shows the schedules as they are stored.
        first.Run([neighbour] { dm->Schedules().ReloadSchedules(neighbour > 0 ? neighbour : -1); });
    }
    grid.ClearSelection();
    UpdateExpectedTotals();
    m_recurringPage->UpdateCommands();
    first.Rethrow();
    return true;
}

void TfmMain::FormActivate()
{
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    if (!dm->Connection().IsConnected())
        return;
    bool skipped = false;
    const int written = ApproveScheduledTransactions(this, 0, Approve, Collect, [&skipped](TTransaction& occurrence) {
        dm->Schedules().SkipOccurrence(occurrence);
        skipped = true;
    });
    if (written > 0)
        MarkStale(StaleAll, true);
    else if (skipped)
        MarkStale(StaleSchedules | StaleExpectedTotals, true);
}
