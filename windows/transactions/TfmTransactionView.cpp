/*
 * Shows a snapshot list of transactions in a resizable modal window with search, edit and delete.
 * The static helpers turn a category, range and date into a period, open the list through the data
 * module, title the window and run it. Edits and deletes are handed to the main window, after
 * which the view patches the edited row or rereads the whole list. Placement and column layout are
 * read from the settings on first show and written back once, on done or else in the destructor.
 * The toolbar commands follow whether a database is connected and the list has rows.
 */
#include "TfmTransactionView.h"

#include "BudgetColumns.h"
#include "CategoryLabels.h"
#include "DisplayFormat.h"
#include "FormPlacement.h"
#include "KeyboardReach.h"
#include "ReportError.h"
#include "Settings.h"
#include "TDataGrid.h"
#include "TSearchEdit.h"
#include "Tdm.h"
#include "TfmMain.h"
#include "ToolIcons.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QString Section = QStringLiteral("fmTransactionView");

// The names the list's columns are kept under.
const Settings::TGridNames GridNames{Section, QStringLiteral("TfmTransactionView"),
                                     QStringLiteral("grTransactionsView")};

} // namespace

// Month and year to date both end on the last day of the date's month. For day 15 of month 3,
// Month gives day 1 to day 31 of month 3, and YearToDate gives day 1 of month 1 to day 31 of month
// 3. Any other range keeps the single date.
void TfmTransactionView::ShowCategoryTransactions(TfmMain& owner, int range, int catid, const QDate& date)
{
    QDate from = date;
    QDate to = date;
    if (range == RangeMonth || range == RangeYearToDate) {
        from = range == RangeMonth ? QDate(date.year(), date.month(), 1) : QDate(date.year(), 1, 1);
        to = QDate(date.year(), date.month(), date.daysInMonth());
    }
    ShowTransactionView(owner, catid, from, to);
}

void TfmTransactionView::ShowTransactionView(TfmMain& owner, int catid, const QDate& from, const QDate& to)
{
    std::unique_ptr<TQuery> list = dm->Transactions().OpenTransactionList(catid, from, to);
    // With no list there is nothing to show, and no window opens.
    if (!list)
        return;
    TfmTransactionView view(owner, std::move(list));
    view.setWindowTitle(ViewTitle(catid, from, to));
    view.exec();
}

QString TfmTransactionView::ViewTitle(int catid, const QDate& from, const QDate& to)
{
    QString name;
    if (catid < 0)
        name = tr("Transactions");
    else if (catid == 0)
        name = CategoryLabels::NoCategory();
    else
        name = dm->Categories().CategoryName(0, catid);
    return name + tr("  from ") + DisplayFormat::ShortDate(from) + tr(" to ") + DisplayFormat::ShortDate(to);
}

TfmTransactionView::TfmTransactionView(TfmMain& owner, std::unique_ptr<TQuery> list)
    : QDialog(&owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      grTransactionsView(new TDataGrid(this)), edSearch(new TSearchEdit(this)), m_owner(owner), m_list(std::move(list))
{
    setObjectName(QStringLiteral("fmTransactionView"));
    setSizeGripEnabled(true);

    auto* toolbar = new QToolBar(this);
    ToolIcons::FollowDesktop(*toolbar);
    m_sbEdit = toolbar->addAction(ToolIcons::Icon(QStringLiteral("document-edit")), tr("Edit"));
    m_sbEdit->setObjectName(QStringLiteral("sbEdit"));
    connect(m_sbEdit, &QAction::triggered, this, Guarded(this, [this] { sbEditClick(); }));
    m_sbDelete = toolbar->addAction(ToolIcons::Icon(QStringLiteral("edit-delete")), tr("Delete"));
    m_sbDelete->setObjectName(QStringLiteral("sbDelete"));
    connect(m_sbDelete, &QAction::triggered, this, Guarded(this, [this] { sbDeleteClick(); }));
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setFixedWidth(edSearch->fontMetrics().averageCharWidth() * 19);
    // Searching is allowed only while a database is connected.
    edSearch->SetEnabledCheck([] { return dm->Connection().IsConnected(); });
    connect(edSearch, &TSearchEdit::SearchChanged, this,
            Guarded(this, [this](const QString& text) { m_search.SetText(text); }));
    toolbar->addWidget(edSearch);

    grTransactionsView->setObjectName(QStringLiteral("grTransactionsView"));
    grTransactionsView->SetCategoryLookup([](int catid) { return dm->Categories().FindCategory(0, catid); });
    grTransactionsView->SetDataSet(m_list.get());
    // The Date column is as wide as a short date with a two-digit day and month plus 12 pixels,
    // and never under 74.
    const int dateWidth =
        grTransactionsView->fontMetrics().horizontalAdvance(DisplayFormat::ShortDate(QDate(2026, 12, 28))) + 12;
    grTransactionsView->AddColumn(TransactionColumns::tdate, tr("Date"), std::max(74, dateWidth));
    grTransactionsView->AddColumn(CategoryColumns::name, tr("Category"), 176);
    grTransactionsView->AddColumn(TransactionColumns::inflow, tr("In"), 58);
    grTransactionsView->AddColumn(TransactionColumns::outflow, tr("Out"), 59);
    grTransactionsView->AddColumn(TransactionColumns::notes, tr("Notes"), 113);
    grTransactionsView->SetSortMode(TDataGrid::TSortMode::ByGrid);
    grTransactionsView->horizontalHeader()->setStretchLastSection(true);
    grTransactionsView->SetFitColumnsToContents(true);
    connect(grTransactionsView, &TDataGrid::RowDoubleClicked, this, Guarded(this, [this] { sbEditClick(); }));
    connect(grTransactionsView, &TDataGrid::EnterPressed, this, Guarded(this, [this] { sbEditClick(); }));
    connect(grTransactionsView, &TDataGrid::DeleteKeyReleased, this, Guarded(this, [this] { sbDeleteClick(); }));
    // Each reset of the list re-checks Edit and Delete, for example when a delete leaves it empty.
    connect(m_list.get(), &TDataSet::DataReset, this, [this] { UpdateCommands(); });
    // The filter on the viewport sees wheel turns over the rows; see eventFilter.
    grTransactionsView->viewport()->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("btClose"));
    close->setAutoDefault(false);
    // Close and Escape both end through done, which saves the window's state.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    // The grid runs from edge to edge; only the button keeps a margin.
    auto* bottom = new QVBoxLayout;
    // The style's bottom layout margin is used on all four sides of the button row.
    const int margin = style()->pixelMetric(QStyle::PM_LayoutBottomMargin);
    bottom->setContentsMargins(margin, margin, margin, margin);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(grTransactionsView, 1);
    layout->addLayout(bottom);
    resize(489, 265);

    // The search filters on the category name and notes columns.
    m_search.Attach(*m_list, CategoryColumns::name, TransactionColumns::notes);
    // The amount columns fit the largest amount listed: none is ever cut.
    for (const QString& field : {TransactionColumns::inflow, TransactionColumns::outflow})
        grTransactionsView->WidenToFit(grTransactionsView->ColumnOfField(field));
    edSearch->ShowPlaceholderIfEmpty();
    // The latest transaction first meets the eye.
    m_list->Last();
    UpdateCommands();
    // Toolbar, list, Close: the order they read in.
    KeyboardReach::TabToButtons(*toolbar);
    setTabOrder(edSearch, grTransactionsView);
    setTabOrder(grTransactionsView, close);
    grTransactionsView->setFocus();
}

TfmTransactionView::~TfmTransactionView()
{
    // Only a window that was shown, and so restored, but not closed through done saves here; a
    // window that was never shown leaves the stored state untouched.
    if (m_stateRestored && !m_stateSaved) {
        // Nothing can be shown any more while the window goes; its state is then not kept.
        try {
            SaveState();
        } catch (const std::exception&) {
        }
    }
}

void TfmTransactionView::showEvent(QShowEvent* event)
{
    // Restored on the first show only, so later shows keep what the user changed.
    if (!m_stateRestored) {
        m_stateRestored = true;
        // A damaged value in the settings file is reported; the window opens as designed.
        RunReporting(this, [this] { RestoreState(); });
    }
    QDialog::showEvent(event);
}

void TfmTransactionView::done(int result)
{
    if (m_stateRestored && !m_stateSaved) {
        // Set before saving, so a failing save is not tried again in the destructor.
        m_stateSaved = true;
        RunReporting(this, [this] { SaveState(); });
    }
    QDialog::done(result);
}

void TfmTransactionView::RestoreState()
{
    TIniStorage& storage = dm->Storage();
    FormPlacement::Restore(*this, storage, Section);
    grTransactionsView->RestoreColumnLayout(storage, GridNames);
}

void TfmTransactionView::SaveState()
{
    TIniStorage& storage = dm->Storage();
    FormPlacement::Save(*this, storage, Section);
    grTransactionsView->SaveColumnLayout(storage, GridNames);
}

// A negative y angle is a turn toward the user, which is a step down the list; an empty list is
// left alone.
bool TfmTransactionView::eventFilter(QObject* watched, QEvent* event)
{
    // A notch down over the list moves its current row one on, the focus
    // staying where it is; the list scrolls as usual too.
    if (watched == grTransactionsView->viewport() && event->type() == QEvent::Wheel &&
        static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 && !m_list->IsEmpty())
        m_list->SetRecNo(m_list->RecNo() + 1);
    return QDialog::eventFilter(watched, event);
}

void TfmTransactionView::UpdateCommands()
{
    // Both commands need a connection and at least one row; the edit and delete handlers check the
    // same conditions again.
    const bool rows = dm->Connection().IsConnected() && !m_list->IsEmpty();
    m_sbEdit->setEnabled(rows);
    m_sbDelete->setEnabled(rows);
}

void TfmTransactionView::sbEditClick()
{
    if (!dm->Connection().IsConnected() || m_list->IsEmpty())
        return;
    // On false the row is left as it was.
    if (!m_owner.EditTransaction(*m_list))
        return;
    // The row shows the category the transaction now has.
    m_list->SetValue(CategoryColumns::name,
                     dm->Categories().CategoryName(0, static_cast<int>(m_list->AsInteger(TransactionColumns::catid))));
}

void TfmTransactionView::sbDeleteClick()
{
    if (!dm->Connection().IsConnected())
        return;
    // On false the list is not reread.
    if (!m_owner.DeleteSelectedTransactions(*grTransactionsView))
        return;
    // Read again from the database; the list starts at its first row.
    const TDataSet::TControlsDisabled disabled(*m_list);
    m_list->Requery();
    m_list->First();
}
