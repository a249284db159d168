// The Recurring page of the main window: the schedules' grid with its
// colours, search and commands; the schedule editor's Save and Save &
// Process, also for "Recur" on a transaction; and the approval of the due
// schedules once the window is first shown.

#include "BudgetColumns.h"
#include "DisplayFormat.h"
#include "ScheduleRules.h"
#include "TPrompt.h"
#include "TSearchEdit.h"
#include "Tdm.h"
#include "TfmApproveTransactions.h"
#include "TfmMain.h"
#include "TfmSchedule.h"
#include "ToolIcons.h"

#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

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

QWidget* TfmMain::CreateRecurringPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsSchedule"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QToolBar(page);
    ToolIcons::FollowDesktop(*toolbar);
    AddPageAction(toolbar, QStringLiteral("document-new"), tr("New"), QStringLiteral("sbAddNewSchedule"),
                  [this] { sbAddNewScheduleClick(); });
    ToolButton1 = AddPageAction(toolbar, QStringLiteral("document-edit"), tr("Edit"), QStringLiteral("ToolButton1"),
                                [this] { ToolButton1Click(); });
    ToolButton4 = AddPageAction(toolbar, QStringLiteral("edit-delete"), tr("Delete"), QStringLiteral("ToolButton4"),
                                [this] { ToolButton4Click(); });
    edSearchSchedule = AddPageSearch(toolbar, QStringLiteral("edSearchSchedule"),
                                     [](const QString& text) { dm->Schedules().SetSearchText(text); });
    layout->addWidget(toolbar);

    grSchedule = new TDataGrid(page);
    grSchedule->setObjectName(QStringLiteral("grSchedule"));
    grSchedule->SetCategoryLookup([](int catid) { return dm->Categories().FindCategory(0, catid); });
    SetupScheduleGrid();
    layout->addWidget(grSchedule, 1);
    return page;
}

void TfmMain::SetupScheduleGrid()
{
    grSchedule->SetDataSet(&dm->Schedules().quSchedule);
    // The design widths fit a numeric date; a longer local form gets the room it needs.
    const int dateWidth =
        grSchedule->fontMetrics().horizontalAdvance(DisplayFormat::ShortDate(QDate(2026, 12, 28))) + 12;
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    grSchedule->AddColumn(ScheduleColumns::hold, tr("Hold"), 33, centred, centred);
    grSchedule->AddColumn(ScheduleColumns::typeId, tr("Type"), 55, left);
    grSchedule->AddColumn(CategoryColumns::name, tr("Category"), 105);
    grSchedule->AddColumn(ScheduleColumns::stype, tr("Schedule"), 79, left);
    grSchedule->AddColumn(ScheduleColumns::tnext, tr("Next Date"), std::max(58, dateWidth));
    grSchedule->AddColumn(ScheduleColumns::tend, tr("End Date"), std::max(60, dateWidth));
    grSchedule->AddColumn(ScheduleColumns::inflow, tr("In"), 56);
    grSchedule->AddColumn(ScheduleColumns::outflow, tr("Out"), 48);
    grSchedule->AddColumn(ScheduleColumns::notes, tr("Notes"), 87);
    grSchedule->SetSortMode(TDataGrid::TSortMode::ByGridMultiColumn);
    grSchedule->SetMultiSelect(true);
    grSchedule->horizontalHeader()->setStretchLastSection(true);
    grSchedule->SetFitColumnsToContents(true);
    grSchedule->SetOnGetCellParams([this](TDataGrid::TCellParams& params) { grScheduleGetCellParams(params); });
    connect(grSchedule, &TDataGrid::RowDoubleClicked, this, Action(&TfmMain::ToolButton1Click));
    connect(grSchedule, &TDataGrid::EnterPressed, this, Action(&TfmMain::ToolButton1Click));
    connect(grSchedule, &TDataGrid::DeleteKeyReleased, this, Action(&TfmMain::ToolButton4Click));
    connect(&dm->Schedules().quSchedule, &TDataSet::CurrentChanged, this, Action(&TfmMain::UpdateScheduleCommands));
    connect(&dm->Schedules().quSchedule, &TDataSet::DataReset, this, Action(&TfmMain::UpdateScheduleCommands));
}

void TfmMain::UpdateScheduleCommands()
{
    const bool rows = dm->Connection().IsConnected() && !dm->Schedules().quSchedule.IsEmpty();
    ToolButton1->setEnabled(rows);
    ToolButton4->setEnabled(rows);
}

void TfmMain::grScheduleGetCellParams(TDataGrid::TCellParams& params)
{
    const TDataSet& schedules = dm->Schedules().quSchedule;
    const int record = schedules.RecordOfRow(params.Row);
    if (record < 0)
        return;
    const auto value = [&schedules, record](const QString& field) { return schedules.RecordValue(record, field); };
    const QDate next = value(ScheduleColumns::tnext).toDate();
    const bool random = value(ScheduleColumns::stype).toLongLong() == Random;
    const bool ended = ScheduleRules::HasEnded(next, value(ScheduleColumns::tend).toDate());

    // A held schedule whose day has come waits for the user: the whole row,
    // or the Hold cell of the selected row, is magenta.
    if (value(ScheduleColumns::hold).toLongLong() > 0 && next.isValid() && dm->Period().Today() >= next && !ended &&
        !random && (!params.Highlighted || params.FieldName == ScheduleColumns::hold)) {
        params.Background = Colors::clFuchsia;
        params.FontColor = Colors::clWindowText;
    }
    if (ended && !random && !params.Highlighted)
        params.FontColor = Colors::clGrayText;
    // The amounts that fall due in the month shown.
    const bool amount = params.FieldName == ScheduleColumns::inflow || params.FieldName == ScheduleColumns::outflow;
    if (amount && !random && !ended && value(params.FieldName).toDouble() != 0 && next.isValid() &&
        next >= m_monthFirst && next <= m_monthLast) {
        params.Background =
            value(ScheduleColumns::typeId).toLongLong() == TransactionType::Expense ? Colors::clYellow : Colors::clLime;
        params.FontColor = Colors::clWindowText;
    }
}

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

    std::exception_ptr error;
    {
        const TDataSet::TControlsDisabled disabled(*dataSet);
        // The row to show afterwards is noted before anything is deleted.
        const int neighbour = NeighbourKey(*dataSet, atids);
        // All of them or none.
        try {
            dm->Schedules().DeleteSchedules(atids);
        } catch (...) {
            error = std::current_exception();
        }
        // Also after a failure the list shows the schedules as they are stored.
        try {
            dm->Schedules().ReloadSchedules(neighbour > 0 ? neighbour : -1);
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    grid.ClearSelection();
    UpdateExpectedTotals();
    UpdateScheduleCommands();
    if (error)
        std::rethrow_exception(error);
    return true;
}

void TfmMain::sbAddNewScheduleClick()
{
    EnsureDatabaseOpen();
    if (!dm->Connection().IsConnected())
        return;
    EditSchedule(dm->Schedules().quSchedule, true);
}

void TfmMain::ToolButton1Click()
{
    if (dm->Connection().IsConnected() && !dm->Schedules().quSchedule.IsEmpty())
        EditSchedule(dm->Schedules().quSchedule, false);
}

void TfmMain::ToolButton4Click()
{
    if (dm->Connection().IsConnected())
        DeleteSelectedSchedules(*grSchedule);
}

void TfmMain::sbMakeRecurringClick()
{
    if (!dm->Connection().IsConnected() || dm->Transactions().tmTransactions.IsEmpty())
        return;
    TTransaction transaction;
    if (!dm->Transactions().ReadTransaction(transaction))
        return;
    EditSchedule(dm->Schedules().quSchedule, true, &transaction);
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
