/*
 * Builds and runs the approval window for due schedule occurrences. ApproveScheduledTransactions
 * has a collector fill lvApprove with one checked TApproveItem per occurrence, sorts the rows and
 * shows the window modally; on Proceed, ProcessChecked hands the rows to the writer and skipper.
 * Each row owns its TTransaction, so a double-click edit changes only that object. Check changes,
 * Skip clicks and edits all end in UpdateSkippedRows. It uses MovedTo to find which unchecked rows
 * their schedule will pass, strikes those through, names them in laSkipped and rebuilds the
 * per-schedule totals in lvSchedules. Signals of lvApprove are blocked wherever rows are filled or
 * restyled, because each item change would otherwise re-enter ItemChanged.
 */
#include "TfmApproveTransactions.h"

#include "CategoryLabels.h"
#include "Contrast.h"
#include "DisplayFormat.h"
#include "ScheduleRules.h"
#include "TReadableItemDelegate.h"
#include "Tdm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <vector>

namespace {

// Column indices of lvApprove, in the order of the titles CreateApproveList passes; each row's
// check box sits in ScheduleColumn.
enum TColumn { ScheduleColumn, DateColumn, CategoryColumn, InColumn, OutColumn, NotesColumn };
// Column indices of lvSchedules, matching the titles CreateSummaryList passes.
enum TSummaryColumn {
    SummaryScheduleColumn,
    SummaryCategoryColumn,
    SummaryNotesColumn,
    DueColumn,
    InTotalColumn,
    OutTotalColumn
};

// Colour that Contrast::RowTint blends into the list's alternate row colour.
const QColor PaleGreen(0xCC, 0xFF, 0xCC);
// Tooltip put on every column of a row that UpdateSkippedRows finds skipped for good.
const QString SkippedHint = QCoreApplication::translate(
    "TfmApproveTransactions", "Skipped for good: its schedule moves on without a transaction");

/// A row of the list: it owns the occurrence it shows.
class TApproveItem final : public QTreeWidgetItem
{
public:
    // Item type that AsApproveItem tests for, so that only rows built by AddItem are cast to
    // TApproveItem.
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    explicit TApproveItem(std::unique_ptr<TTransaction> shown) : QTreeWidgetItem(Type), occurrence(std::move(shown)) {}

    // Rows of the same kind come in date order, then by schedule.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Kind name first. When the names tie and the other item is of another type, false is
        // returned, so such items compare equal to this one.
        const int byText = QString::localeAwareCompare(text(ScheduleColumn), other.text(ScheduleColumn));
        if (byText != 0 || other.type() != Type)
            return byText < 0;
        const TTransaction& mine = *occurrence;
        const TTransaction& theirs = *static_cast<const TApproveItem&>(other).occurrence;
        // Same kind: the earlier date comes first, and on equal dates the lower schedule id comes
        // first.
        if (mine.date != theirs.date)
            return mine.date < theirs.date;
        return mine.atid < theirs.atid;
    }

    // Never null for rows made by AddItem; ProcessChecked, MovedTo and SkippedForGood still check
    // it.
    std::unique_ptr<TTransaction> occurrence;
    // Set only through SetSkipped, which also unchecks the row; checking the row again clears the
    // flag in ItemChanged.
    bool skipped = false;
};

// Gives the row as a TApproveItem, or nullptr for null or any item of another type.
TApproveItem* AsApproveItem(QTreeWidgetItem* item)
{
    return item && item->type() == TApproveItem::Type ? static_cast<TApproveItem*>(item) : nullptr;
}

const TApproveItem* AsApproveItem(const QTreeWidgetItem* item)
{
    return item && item->type() == TApproveItem::Type ? static_cast<const TApproveItem*>(item) : nullptr;
}

// Both lists show their amounts in this one money format.
QString Money(double amount)
{
    return DisplayFormat::FormatFloat(DisplayFormat::MoneyFormat, amount);
}

// Common set-up of both lists: flat, one selected row at a time, no editing and no sorting by
// header click. The columns in rightAligned get right-aligned titles.
QTreeWidget* CreateList(QWidget* parent, const QStringList& titles, std::initializer_list<int> rightAligned)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels(titles);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionsClickable(false);
    for (const int column : rightAligned)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    return list;
}

} // namespace

// The occurrence list. Its three connections send double clicks to the editor, check changes to
// ItemChanged and current-row changes to the Skip button's enabled state.
void TfmApproveTransactions::CreateApproveList()
{
    lvApprove = CreateList(this, {tr("Schedule"), tr("Date"), tr("Category"), tr("In"), tr("Out"), tr("Notes")},
                           {InColumn, OutColumn});
    lvApprove->setObjectName(QStringLiteral("lvApprove"));
    // Every second row is pale green, under a dark theme a trace of it.
    lvApprove->setAlternatingRowColors(true);
    QPalette palette = lvApprove->palette();
    palette.setColor(QPalette::AlternateBase,
                     Contrast::RowTint(palette.color(QPalette::Base), PaleGreen, palette.color(QPalette::Text)));
    lvApprove->setPalette(palette);
    // Its rows' text stays readable on the tint.
    lvApprove->setItemDelegate(new TReadableItemDelegate(lvApprove));
    connect(lvApprove, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { lvApproveDblClick(item); });
    connect(lvApprove, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { ItemChanged(item, column); });
    connect(lvApprove, &QTreeWidget::currentItemChanged, this, [this] { UpdateSkipButton(); });
}

// The per-schedule totals list and its caption. The list takes no selection or focus and is fixed
// at six text lines plus 12 pixels high; the constructor adds that height to the window.
QLabel* TfmApproveTransactions::CreateSummaryList()
{
    auto* summaryLabel = new QLabel(tr("Due by schedule:"), this);
    lvSchedules = CreateList(this, {tr("Schedule"), tr("Category"), tr("Notes"), tr("Due"), tr("In"), tr("Out")},
                             {DueColumn, InTotalColumn, OutTotalColumn});
    lvSchedules->setObjectName(QStringLiteral("lvSchedules"));
    lvSchedules->setSelectionMode(QAbstractItemView::NoSelection);
    lvSchedules->setFocusPolicy(Qt::NoFocus);
    lvSchedules->setFixedHeight(lvSchedules->fontMetrics().height() * 6 + 12);
    summaryLabel->setBuddy(lvSchedules);
    return summaryLabel;
}

// laSkipped and the Skip button start hidden: UpdateSkippedRows shows the label, and
// SetSkipOffered shows the button. Proceed and Cancel close the dialog through accept and reject,
// and exec's result then decides whether ProcessChecked runs.
QLayout* TfmApproveTransactions::CreateBottomRow()
{
    laSkipped = new QLabel(this);
    laSkipped->setObjectName(QStringLiteral("laSkipped"));
    laSkipped->setWordWrap(true);
    laSkipped->setVisible(false);

    ckSelectAll = new QCheckBox(tr("Select All"), this);
    ckSelectAll->setObjectName(QStringLiteral("ckSelectAll"));
    connect(ckSelectAll, &QCheckBox::toggled, this, [this](bool checked) { ckSelectAllClick(checked); });
    btSkip = new QPushButton(tr("S&kip"), this);
    btSkip->setObjectName(QStringLiteral("btSkip"));
    btSkip->setToolTip(tr("Move the schedule past the selected transaction without writing it"));
    // Not an auto default, so a focused Skip button does not take Enter away from Proceed.
    btSkip->setAutoDefault(false);
    btSkip->setVisible(false);
    connect(btSkip, &QPushButton::clicked, this, [this] { btSkipClick(); });
    auto* box = new QDialogButtonBox(this);
    btProceed = box->addButton(tr("Proceed"), QDialogButtonBox::AcceptRole);
    btProceed->setObjectName(QStringLiteral("btProceed"));
    btProceed->setDefault(true);
    btCancel = box->addButton(QDialogButtonBox::Cancel);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ckSelectAll);
    bottom->addWidget(btSkip);
    bottom->addStretch();
    bottom->addWidget(box);
    return bottom;
}

// Stacks the occurrence list, the summary caption, the summary list, the skipped label and the
// bottom row; only lvApprove is given stretch.
TfmApproveTransactions::TfmApproveTransactions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmApproveTransactions"));
    setWindowTitle(tr("Approve Scheduled Transactions"));

    CreateApproveList();
    QLabel* summaryLabel = CreateSummaryList();
    QLayout* bottom = CreateBottomRow();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvApprove, 1);
    layout->addWidget(summaryLabel);
    layout->addWidget(lvSchedules);
    layout->addWidget(laSkipped);
    layout->addLayout(bottom);
    // The summary's fixed height is added to the base height, so the summary does not take room
    // from the occurrence list.
    resize(562, 294 + summaryLabel->sizeHint().height() + lvSchedules->height());
    lvApprove->setFocus();
}

TfmApproveTransactions::~TfmApproveTransactions() = default;

// The button is shown only when Skip is offered, and btSkipClick also refuses while it is not.
void TfmApproveTransactions::SetSkipOffered(bool offered)
{
    m_skipOffered = offered;
    btSkip->setVisible(offered);
    UpdateSkipButton();
}

// A null occurrence adds nothing. The new row starts checked, and the list's signals stay blocked
// while it is filled and added. The caller runs RowsChanged afterwards to sort the rows and
// restyle them.
void TfmApproveTransactions::AddItem(std::unique_ptr<TTransaction> occurrence)
{
    if (!occurrence)
        return;
    auto* item = new TApproveItem(std::move(occurrence));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
    const QSignalBlocker blocker(lvApprove);
    ShowItem(item, *item->occurrence);
    item->setCheckState(ScheduleColumn, Qt::Checked);
    lvApprove->addTopLevelItem(item);
}

// Writes all six texts of a row from the occurrence; it runs again after an edit, so every column
// is rewritten.
void TfmApproveTransactions::ShowItem(QTreeWidgetItem* item, const TTransaction& occurrence)
{
    item->setText(ScheduleColumn, dm->Schedules().ScheduleKindName(occurrence.stype));
    item->setText(DateColumn, DisplayFormat::ShortDate(occurrence.date));
    item->setText(CategoryColumn, CategoryLabels::Shown(dm->Categories().CategoryName(0, occurrence.catid)));
    item->setText(InColumn, Money(occurrence.inflow));
    item->setText(OutColumn, Money(occurrence.outflow));
    item->setText(NotesColumn, occurrence.notes);
    item->setTextAlignment(InColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(OutColumn, Qt::AlignRight | Qt::AlignVCenter);
}

// Empties both lists; each row deletes its occurrence along with it.
void TfmApproveTransactions::ClearItems()
{
    lvApprove->clear();
    lvSchedules->clear();
    UpdateSkipButton();
}

// Runs after rows are added or edited. The sort can move rows, so the skipped-for-good marks and
// totals are worked out after it. A current row is picked only when there is none, so an edited
// row stays current.
void TfmApproveTransactions::RowsChanged()
{
    lvApprove->sortItems(ScheduleColumn, Qt::AscendingOrder);
    if (!lvApprove->currentItem() && lvApprove->topLevelItemCount() > 0)
        lvApprove->setCurrentItem(lvApprove->topLevelItem(0));
    UpdateSkippedRows();
    UpdateSkipButton();
}

// Walks the rows in their sorted order. A checked row goes to writer and is counted, and an
// unchecked row flagged skipped goes to skipper when one was given. Any other row goes to neither,
// including one that is only left behind by a later decided row.
int TfmApproveTransactions::ProcessChecked(const TOccurrenceWriter& writer, const TOccurrenceWriter& skipper)
{
    int count = 0;
    for (int row = 0; row < lvApprove->topLevelItemCount(); ++row) {
        TApproveItem* item = AsApproveItem(lvApprove->topLevelItem(row));
        if (!item || !item->occurrence)
            continue;
        if (item->checkState(ScheduleColumn) == Qt::Checked) {
            writer(*item->occurrence);
            ++count;
        } else if (item->skipped && skipper) {
            skipper(*item->occurrence);
        }
    }
    return count;
}

// The occurrence of a row built by AddItem, or null for any other item; the row keeps ownership.
TTransaction* TfmApproveTransactions::Occurrence(const QTreeWidgetItem* item) const
{
    const TApproveItem* row = AsApproveItem(item);
    return row ? row->occurrence.get() : nullptr;
}

bool TfmApproveTransactions::IsSkipped(const QTreeWidgetItem* item) const
{
    const TApproveItem* row = AsApproveItem(item);
    return row && row->skipped;
}

// Works out MovedTo afresh for a single row. UpdateSkippedRows and UpdateSummary build the map
// once and use the two-argument form for each row.
bool TfmApproveTransactions::SkippedForGood(const QTreeWidgetItem* item) const
{
    return SkippedForGood(item, MovedTo());
}

std::map<int, QDate> TfmApproveTransactions::MovedTo() const
{
    // A schedule keeps one next date: a row written or skipped moves it to the
    // occurrence after that row, past every earlier one left unchecked.
    std::map<int, QDate> movedTo;
    for (int index = 0; index < lvApprove->topLevelItemCount(); ++index) {
        const TApproveItem* row = AsApproveItem(lvApprove->topLevelItem(index));
        if (!row || !row->occurrence || (row->checkState(ScheduleColumn) != Qt::Checked && !row->skipped))
            continue;
        const TTransaction& decided = *row->occurrence;
        // The date the schedule would move to after this row; an invalid result leaves the
        // schedule's entry as it was.
        const QDate next = ScheduleRules::NextScheduleDate(decided.stype, decided.date, decided.seriesStart);
        // operator[] adds an entry with an invalid date for a schedule seen here first, so an
        // entry can exist without a valid date.
        QDate& latest = movedTo[decided.atid];
        // Of several decided rows of one schedule, the latest next date wins. For example, with
        // Jan 1 and Feb 1 both checked, the entry ends at what NextScheduleDate gives for Feb 1.
        if (next.isValid() && (!latest.isValid() || next > latest))
            latest = next;
    }
    return movedTo;
}

// A checked row is never skipped for good, and a flagged one always is. Any other row is skipped
// only when its schedule moves strictly past its date. Example: a schedule has rows Jan 1, Feb 1
// and Mar 1, with only Feb 1 checked. A next date of Mar 1 leaves Jan 1 behind, while the Mar 1
// row stays due.
bool TfmApproveTransactions::SkippedForGood(const QTreeWidgetItem* item, const std::map<int, QDate>& movedTo) const
{
    const TApproveItem* row = AsApproveItem(item);
    if (!row || !row->occurrence || row->checkState(ScheduleColumn) == Qt::Checked)
        return false;
    if (row->skipped)
        return true;
    const auto moved = movedTo.find(row->occurrence->atid);
    return moved != movedTo.end() && moved->second.isValid() && moved->second > row->occurrence->date;
}

// Each setCheckState emits itemChanged, so ItemChanged runs once per row. Checking all rows also
// clears every Skip flag, while unchecking them keeps the flags.
void TfmApproveTransactions::ckSelectAllClick(bool checked)
{
    for (int row = 0; row < lvApprove->topLevelItemCount(); ++row)
        lvApprove->topLevelItem(row)->setCheckState(ScheduleColumn, checked ? Qt::Checked : Qt::Unchecked);
}

// Items other than approval rows are ignored. After a saved edit the row is rewritten and the list
// is sorted again, since a changed kind or date can move the row and change the decided dates.
void TfmApproveTransactions::lvApproveDblClick(QTreeWidgetItem* item)
{
    TTransaction* occurrence = Occurrence(item);
    if (!occurrence)
        return;
    // The editor works on a copy: only what the user saves reaches the row.
    TTransaction edited = *occurrence;
    if (!dm->Transactions().EditTransactionDialog(edited))
        return;
    *occurrence = edited;
    ShowItem(item, *occurrence);
    RowsChanged();
}

// Does nothing while Skip is not offered or no approval row is current. Making the next row
// current triggers UpdateSkipButton through currentItemChanged.
void TfmApproveTransactions::btSkipClick()
{
    QTreeWidgetItem* item = lvApprove->currentItem();
    if (!m_skipOffered || !AsApproveItem(item))
        return;
    SetSkipped(item, true);
    // The next row is at hand, to skip a run of them in a row.
    const int row = lvApprove->indexOfTopLevelItem(item);
    if (row + 1 < lvApprove->topLevelItemCount())
        lvApprove->setCurrentItem(lvApprove->topLevelItem(row + 1));
}

// Only the check box column matters here; the other columns change only through ShowItem.
void TfmApproveTransactions::ItemChanged(QTreeWidgetItem* item, int column)
{
    if (column != ScheduleColumn)
        return;
    // A skipped row that is checked again is written after all.
    if (item->checkState(ScheduleColumn) == Qt::Checked && IsSkipped(item))
        SetSkipped(item, false);
    else
        UpdateSkippedRows();
}

// Signals are blocked so that unchecking a row being skipped does not reach ItemChanged. Clearing
// the flag leaves the check state alone; ItemChanged calls it only once the row is already
// checked.
void TfmApproveTransactions::SetSkipped(QTreeWidgetItem* item, bool skipped)
{
    TApproveItem* row = AsApproveItem(item);
    if (!row)
        return;
    {
        const QSignalBlocker blocker(lvApprove);
        row->skipped = skipped;
        if (skipped)
            row->setCheckState(ScheduleColumn, Qt::Unchecked);
    }
    UpdateSkippedRows();
}

// For every row, decides again whether Proceed passes it, and styles all its columns to match. A
// row skipped for good gets strike-out, the disabled text brush and SkippedHint; any other row
// gets no strike-out, the default brush and no tooltip. Signals stay blocked, because each setFont
// and setForeground would otherwise emit itemChanged and lead back here.
void TfmApproveTransactions::UpdateSkippedRows()
{
    QStringList skippedRows;
    const std::map<int, QDate> movedTo = MovedTo();
    {
        const QSignalBlocker blocker(lvApprove);
        for (int index = 0; index < lvApprove->topLevelItemCount(); ++index) {
            QTreeWidgetItem* row = lvApprove->topLevelItem(index);
            const bool skipped = SkippedForGood(row, movedTo);
            if (skipped)
                skippedRows.append(QStringList{row->text(ScheduleColumn), row->text(DateColumn), row->text(NotesColumn)}
                                       .join(QLatin1Char(' '))
                                       .trimmed());
            for (int column = 0; column < lvApprove->columnCount(); ++column) {
                QFont font = row->font(column);
                font.setStrikeOut(skipped);
                row->setFont(column, font);
                row->setForeground(column,
                                   skipped ? lvApprove->palette().brush(QPalette::Disabled, QPalette::Text) : QBrush());
                row->setToolTip(column, skipped ? SkippedHint : QString());
            }
        }
    }
    // Said before Proceed: these are never offered again.
    laSkipped->setText(tr("Skipped for good, never offered again: %1.").arg(skippedRows.join(QStringLiteral(", "))));
    laSkipped->setVisible(!skippedRows.isEmpty());
    lvApprove->viewport()->update();
    UpdateSummary();
}

// Enabled only while Skip is offered and the current item is a row built by AddItem.
void TfmApproveTransactions::UpdateSkipButton()
{
    btSkip->setEnabled(m_skipOffered && AsApproveItem(lvApprove->currentItem()) != nullptr);
}

// Rebuilds lvSchedules from scratch: one line per schedule id, in the order its first row appears
// in the sorted list, labelled from that first row. Rows skipped for good still create their
// schedule's line but add nothing to Due or the totals. A schedule whose rows are all passed
// therefore shows Due 0.
void TfmApproveTransactions::UpdateSummary()
{
    struct TTotal {
        // Points into a row's occurrence; it is used only while this method runs.
        const TTransaction* first = nullptr;
        int due = 0;
        double inflow = 0;
        double outflow = 0;
    };
    // In the order the schedules first appear in the list.
    const std::map<int, QDate> movedTo = MovedTo();
    std::vector<int> order;
    std::map<int, TTotal> totals;
    for (int row = 0; row < lvApprove->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lvApprove->topLevelItem(row);
        const TTransaction* occurrence = Occurrence(item);
        if (!occurrence)
            continue;
        TTotal& total = totals[occurrence->atid];
        if (!total.first) {
            total.first = occurrence;
            order.push_back(occurrence->atid);
        }
        // A row skipped for good is due no longer.
        if (SkippedForGood(item, movedTo))
            continue;
        ++total.due;
        total.inflow += occurrence->inflow;
        total.outflow += occurrence->outflow;
    }
    lvSchedules->clear();
    for (const int atid : order) {
        const TTotal& total = totals.at(atid);
        auto* item = new QTreeWidgetItem(lvSchedules);
        item->setText(SummaryScheduleColumn, dm->Schedules().ScheduleKindName(total.first->stype));
        item->setText(SummaryCategoryColumn,
                      CategoryLabels::Shown(dm->Categories().CategoryName(0, total.first->catid)));
        item->setText(SummaryNotesColumn, total.first->notes);
        item->setText(DueColumn, QLocale().toString(total.due));
        item->setText(InTotalColumn, Money(total.inflow));
        item->setText(OutTotalColumn, Money(total.outflow));
        for (const int column : {DueColumn, InTotalColumn, OutTotalColumn})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Clears the window first, and offers Skip only when a skipper is given. Painting of lvApprove is
// off while the collector adds rows, and the scope guard turns it back on even if the collector
// throws. Checking Select All afterwards makes the box agree with the already checked rows. With
// no rows, the window is never shown and 0 is returned; Cancel also returns 0 and hands nothing
// on.
int ApproveScheduledTransactions(QWidget* parent, int atid, const TOccurrenceWriter& writer,
                                 const TOccurrenceCollector& collector, const TOccurrenceWriter& skipper)
{
    TfmApproveTransactions window(parent);
    window.ClearItems();
    window.SetSkipOffered(static_cast<bool>(skipper));
    {
        window.lvApprove->setUpdatesEnabled(false);
        const auto resume = qScopeGuard([&window] { window.lvApprove->setUpdatesEnabled(true); });
        collector(atid, [&window](std::unique_ptr<TTransaction> occurrence) { window.AddItem(std::move(occurrence)); });
        window.ckSelectAll->setChecked(true);
        window.RowsChanged();
    }
    if (window.lvApprove->topLevelItemCount() == 0)
        return 0;
    if (window.exec() != QDialog::Accepted)
        return 0;
    return window.ProcessChecked(writer, skipper);
}
