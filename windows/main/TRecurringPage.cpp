/*
 * Builds the Recurring page over the schedules data set quSchedule. On top is a tool bar whose
 * New, Edit and Delete actions and search box are made through PageCommands. Below it is a grid
 * bound to quSchedule. The grid's double click, Enter and Delete key, and the data set's
 * current-row and reset signals, are each wrapped by m_main.Action. They lead to EditCurrent,
 * DeleteSelected and UpdateCommands. GetCellParams colours each cell from its row's record and the
 * month the main window shows. Editing and deleting themselves are handed back to TfmMain.
 */
#include "TRecurringPage.h"

#include "BudgetColumns.h"
#include "DisplayFormat.h"
#include "PageCommands.h"
#include "ScheduleRules.h"
#include "TSearchEdit.h"
#include "Tdm.h"
#include "TfmMain.h"
#include "ToolIcons.h"

#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

TRecurringPage::TRecurringPage(TfmMain& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("tsSchedule"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QToolBar(this);
    ToolIcons::FollowDesktop(*toolbar);
    PageCommands::AddAction(main, toolbar, QStringLiteral("document-new"), tr("New"),
                            QStringLiteral("sbAddNewSchedule"), [this] { NewSchedule(); });
    // Edit and Delete are kept in members so UpdateCommands can switch them. New is always
    // enabled, because NewSchedule first offers to open a database when none is connected.
    sbEditSchedule = PageCommands::AddAction(main, toolbar, QStringLiteral("document-edit"), tr("Edit"),
                                             QStringLiteral("sbEditSchedule"), [this] { EditCurrent(); });
    sbDeleteSchedule = PageCommands::AddAction(main, toolbar, QStringLiteral("edit-delete"), tr("Delete"),
                                               QStringLiteral("sbDeleteSchedule"), [this] { DeleteSelected(); });
    // Each change of the search text goes straight to the schedules' search filter.
    edSearchSchedule = PageCommands::AddSearch(main, toolbar, QStringLiteral("edSearchSchedule"),
                                               [](const QString& text) { dm->Schedules().SetSearchText(text); });
    layout->addWidget(toolbar);

    grSchedule = new TDataGrid(this);
    grSchedule->setObjectName(QStringLiteral("grSchedule"));
    grSchedule->SetCategoryLookup([](int catid) { return dm->Categories().FindCategory(0, catid); });
    SetupGrid();
    layout->addWidget(grSchedule, 1);
}

void TRecurringPage::SetupGrid()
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
    // Each date column takes the wider of its design width and the measured sample date plus 12
    // pixels of padding. Example: a sample date measuring 70 pixels gives dateWidth 82, so Next
    // Date gets 82 rather than 58. A 40-pixel date leaves the design width of 58.
    grSchedule->AddColumn(ScheduleColumns::tnext, tr("Next Date"), std::max(58, dateWidth));
    grSchedule->AddColumn(ScheduleColumns::tend, tr("End Date"), std::max(60, dateWidth));
    grSchedule->AddColumn(ScheduleColumns::inflow, tr("In"), 56);
    grSchedule->AddColumn(ScheduleColumns::outflow, tr("Out"), 48);
    grSchedule->AddColumn(ScheduleColumns::notes, tr("Notes"), 87);
    // Sorting is left to the grid and may use several columns. The Transactions grid instead hands
    // its sorting to the program.
    grSchedule->SetSortMode(TDataGrid::TSortMode::ByGridMultiColumn);
    grSchedule->SetMultiSelect(true);
    // Notes, the last column, takes whatever width is left over.
    grSchedule->horizontalHeader()->setStretchLastSection(true);
    grSchedule->SetFitColumnsToContents(true);
    grSchedule->SetOnGetCellParams([this](TDataGrid::TCellParams& params) { GetCellParams(params); });
    connect(grSchedule, &TDataGrid::RowDoubleClicked, this, m_main.Action([this] { EditCurrent(); }));
    connect(grSchedule, &TDataGrid::EnterPressed, this, m_main.Action([this] { EditCurrent(); }));
    connect(grSchedule, &TDataGrid::DeleteKeyReleased, this, m_main.Action([this] { DeleteSelected(); }));
    // Both a move of the current row and a full reset can leave the set empty or filled, so both
    // recompute whether Edit and Delete are enabled.
    connect(&dm->Schedules().quSchedule, &TDataSet::CurrentChanged, this, m_main.Action([this] { UpdateCommands(); }));
    connect(&dm->Schedules().quSchedule, &TDataSet::DataReset, this, m_main.Action([this] { UpdateCommands(); }));
}

void TRecurringPage::Refresh()
{
    dm->Schedules().ReloadSchedules(0);
}

void TRecurringPage::UpdateCommands()
{
    const bool rows = dm->Connection().IsConnected() && !dm->Schedules().quSchedule.IsEmpty();
    sbEditSchedule->setEnabled(rows);
    sbDeleteSchedule->setEnabled(rows);
}

void TRecurringPage::FocusSearch()
{
    edSearchSchedule->setFocus(Qt::ShortcutFocusReason);
}

TDataGrid* TRecurringPage::GridUnderPointer() const
{
    // The pointer is mapped into the viewport, so the header and scroll bars do not count as being
    // over the rows.
    const QPoint local = grSchedule->viewport()->mapFromGlobal(QCursor::pos());
    return grSchedule->viewport()->rect().contains(local) ? grSchedule : nullptr;
}

int TRecurringPage::ContentWidth() const
{
    // Whichever is wider, the tool bar row or the grid's columns, sets the page's content width.
    return std::max(PageCommands::ToolBarsWidth(*this), grSchedule->ContentWidth());
}

void TRecurringPage::GetCellParams(TDataGrid::TCellParams& params) const
{
    using ScheduleRules::ScheduleKind::Random;
    const TDataSet& schedules = dm->Schedules().quSchedule;
    // A grid row is mapped to its data set record. A negative record means there is none, and the
    // cell keeps its default colours.
    const int record = schedules.RecordOfRow(params.Row);
    if (record < 0)
        return;
    const auto value = [&schedules, record](const QString& field) { return schedules.RecordValue(record, field); };
    const QDate next = value(ScheduleColumns::tnext).toDate();
    // Schedules of the Random kind are excluded from every colouring rule below.
    const bool random = value(ScheduleColumns::stype).toLongLong() == Random;
    const bool ended = ScheduleRules::HasEnded(next, value(ScheduleColumns::tend).toDate());

    // A held schedule whose day has come waits for the user: the whole row,
    // or the Hold cell of the selected row, is magenta.
    if (value(ScheduleColumns::hold).toLongLong() > 0 && next.isValid() && dm->Period().Today() >= next && !ended &&
        !random && (!params.Highlighted || params.FieldName == ScheduleColumns::hold)) {
        params.Background = Colors::clFuchsia;
        params.FontColor = Colors::clWindowText;
    }
    // Ended schedules are greyed only on unselected rows; selected rows keep the selection
    // colours.
    if (ended && !random && !params.Highlighted)
        params.FontColor = Colors::clGrayText;
    // The amounts that fall due in the month shown.
    const QDate monthFirst = m_main.ShownMonth();
    // The first of the next month minus one day gives the last day of the shown month, whatever
    // its length.
    const QDate monthLast = monthFirst.addMonths(1).addDays(-1);
    const bool amount = params.FieldName == ScheduleColumns::inflow || params.FieldName == ScheduleColumns::outflow;
    // Only a non-zero In or Out amount is marked, and only for a schedule that is not random, not
    // ended, and whose next date falls within the shown month. Expense types get yellow, any other
    // type lime. Because this rule runs last, it replaces the magenta set above on those cells.
    if (amount && !random && !ended && value(params.FieldName).toDouble() != 0 && next.isValid() &&
        next >= monthFirst && next <= monthLast) {
        params.Background =
            value(ScheduleColumns::typeId).toLongLong() == TransactionType::Expense ? Colors::clYellow : Colors::clLime;
        params.FontColor = Colors::clWindowText;
    }
}

void TRecurringPage::NewSchedule()
{
    // With no database open, the manager is offered first. The editor opens only if a connection
    // exists afterwards.
    m_main.EnsureDatabaseOpen();
    if (!dm->Connection().IsConnected())
        return;
    // true asks EditSchedule for a new schedule; EditCurrent passes false for the current one.
    m_main.EditSchedule(dm->Schedules().quSchedule, true);
}

void TRecurringPage::EditCurrent()
{
    // The check is repeated here because the grid's double click and Enter call this directly,
    // without going through the Edit action's enabled state.
    if (dm->Connection().IsConnected() && !dm->Schedules().quSchedule.IsEmpty())
        m_main.EditSchedule(dm->Schedules().quSchedule, false);
}

void TRecurringPage::DeleteSelected()
{
    // Deletion acts on the grid's selection, which may hold several rows since multi-select is on.
    if (dm->Connection().IsConnected())
        m_main.DeleteSelectedSchedules(*grSchedule);
}
