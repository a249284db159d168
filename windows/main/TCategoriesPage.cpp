/*
 * Builds and runs the main window's Categories page. A totals grid over the category store's
 * totals query sits above a lower panel, which holds the current category's transactions grid,
 * with its own tool bar, beside a six-month chart. The constructor builds the tool bars, splitters
 * and grids, then wires the grids to the store's data sets: a change of current row or a reload
 * redraws the chart, sets which commands are enabled and widens the amount columns. Commands check
 * the connection, change data through the store, refresh the category combo and mark pages stale
 * through the main window, then move the current row to the category concerned or to a neighbour.
 * Splitter sizes the user drags are kept in the layout record and restored by ApplyLayout.
 */
#include "TCategoriesPage.h"

#include "BudgetColumns.h"
#include "BudgetReports.h"
#include "ColorConvert.h"
#include "DisplayFormat.h"
#include "PageCommands.h"
#include "ReportError.h"
#include "Swatch.h"
#include "TCategoryChart.h"
#include "TCategoryCombo.h"
#include "TPrompt.h"
#include "TSearchEdit.h"
#include "Tdm.h"
#include "TfmMain.h"
#include "TfmTransactionView.h"
#include "ToolIcons.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Tag that marks a totals field as a year-to-date column. Such cells get a button-face background,
// and a double click on one opens the year's transactions.
constexpr int YearToDateTag = 100;
// Months the chart spans, ending with the shown month.
constexpr int ChartMonths = 6;
// Narrowest the chart may get. It is the chart's minimum width and also the floor for a restored
// width.
constexpr int ChartMinimumWidth = 50;

/// A month as one number: year times 12 plus the month less one.
int MonthNumber(const QDate& date)
{
    // For example, March 2025 gives 2025 * 12 + 2 = 24302, so consecutive months differ by one,
    // even across a year end. The result is compared with the report's ym column.
    return date.year() * 12 + date.month() - 1;
}

/// A menu item's caption shows an ampersand of a category's name as it is.
QString MenuCaption(const QString& name)
{
    // Qt menus read a single ampersand as a mnemonic marker, so each one is doubled: "R&D" becomes
    // "R&&D" and displays as "R&D".
    QString caption = name;
    return caption.replace(u'&', QStringLiteral("&&"));
}

/// The glyph of a category in a menu: a rounded square in its colours, or
/// none for a category without colours.
QIcon CategoryGlyph(const TCategory& category)
{
    if (!Swatch::Wanted(category.color, category.backcolor))
        return {};
    return Swatch::SharpIcon(16, [&category](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(ColorConvert::ToQColor(category.color));
        painter.setBrush(ColorConvert::ToQColor(category.backcolor));
        // The half-pixel offset puts the one-pixel antialiased outline on pixel centres, so the 15
        // by 15 square fills the 16-pixel icon with sharp edges.
        painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 4, 4);
    });
}

/// "1 transaction", "3 transactions".
QString Counted(int count, const QString& singular, const QString& plural)
{
    // %L1 formats the count with the locale's digit grouping. Only a count of exactly one takes
    // the singular.
    return QStringLiteral("%L1 %2").arg(count).arg(count == 1 ? singular : plural);
}

// A tool button whose click opens `menu` at once instead of running a default action. It follows
// the desktop's tool button style.
QToolButton* MenuButton(const QString& caption, const QString& name, QMenu* menu, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setObjectName(name);
    ToolIcons::FollowDesktop(*button);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    return button;
}

} // namespace

// The widgets are built in order: the tool bar, then the vertical splitter with the totals grid
// above the lower panel.
TCategoriesPage::TCategoriesPage(TfmMain& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("tsCategories"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateCategoriesToolBar());

    spCategories = new QSplitter(Qt::Vertical, this);
    spCategories->setObjectName(QStringLiteral("spCategories"));
    spCategories->setHandleWidth(3);
    spCategories->setChildrenCollapsible(false);
    grCategories = new TDataGrid(spCategories);
    grCategories->setObjectName(QStringLiteral("grCategories"));
    spCategories->addWidget(grCategories);
    spCategories->addWidget(CreateCategoriesBottom(spCategories));
    // A taller window gives its room to the totals; the lower panel keeps its height.
    spCategories->setStretchFactor(0, 1);
    spCategories->setStretchFactor(1, 0);
    // Records the lower panel's height whenever the user drags the handle, so Layout() returns it
    // and ApplyLayout restores it.
    connect(spCategories, &QSplitter::splitterMoved, this,
            [this] { m_layout.bottomHeight = paCategoriesBottom->height(); });
    layout->addWidget(spCategories, 1);
    // The grids are set up only after both halves exist, because the connections made there reach
    // the chart and every command button.
    SetupCategoriesGrids();
    // The splitters start at the default sizes of m_layout until SetLayout supplies saved ones.
    ApplyLayout();
}

QToolBar* TCategoriesPage::CreateCategoriesToolBar()
{
    auto* toolbar = new QToolBar(this);
    ToolIcons::FollowDesktop(*toolbar);

    auto* newMenu = new QMenu(toolbar);
    newMenu->setObjectName(QStringLiteral("pmNewCategory"));
    QAction* newExpense = newMenu->addAction(tr("Expense"));
    newExpense->setObjectName(QStringLiteral("mnNewExpenseCategory"));
    // m_main.Action wraps the handler, so each menu choice runs as one user action of the window.
    connect(newExpense, &QAction::triggered, this,
            m_main.Action([this] { sbNewCategoryClick(TransactionType::Expense); }));
    QAction* newIncome = newMenu->addAction(tr("Income"));
    newIncome->setObjectName(QStringLiteral("mnNewIncomeCategory"));
    connect(newIncome, &QAction::triggered, this,
            m_main.Action([this] { sbNewCategoryClick(TransactionType::Income); }));
    QToolButton* newButton = MenuButton(tr("New"), QStringLiteral("sbNewCategory"), newMenu, toolbar);
    newButton->setIcon(ToolIcons::Icon(QStringLiteral("document-new")));
    toolbar->addWidget(newButton);

    sbEditCategory = PageCommands::AddAction(m_main, toolbar, QStringLiteral("document-edit"), tr("Edit"),
                                             QStringLiteral("sbEditCategory"), [this] { btCategoryEditClick(); });
    sbDeleteCategory = PageCommands::AddAction(m_main, toolbar, QStringLiteral("edit-delete"), tr("Delete"),
                                               QStringLiteral("sbDeleteCategory"), [this] { btCategoryDeleteClick(); });

    auto* mergeMenu = new QMenu(toolbar);
    mergeMenu->setObjectName(QStringLiteral("pmMergeCategory"));
    // The merge menu is rebuilt each time it opens. It therefore lists the categories of the
    // current row's kind as they are at that moment, leaving out the current one.
    connect(mergeMenu, &QMenu::aboutToShow, this, m_main.Action([this, mergeMenu] {
        FillCategoryMenu(mergeMenu, [this](int catid) { MergeCategoryInto(catid); });
    }));
    sbMergeCategory = MenuButton(tr("Merge Into"), QStringLiteral("sbMergeCategory"), mergeMenu, toolbar);
    sbMergeCategory->setIcon(ToolIcons::Icon(QStringLiteral("merge")));
    sbMergeCategory->setToolTip(
        tr("Move every transaction, recurring transaction and import pattern of the selected category "
           "to another one, and delete the selected category"));
    toolbar->addWidget(sbMergeCategory);

    edSearchCategories = PageCommands::AddSearch(m_main, toolbar, QStringLiteral("edSearchCategories"),
                                                 [](const QString& text) { dm->Categories().SetSearchText(text); });
    PageCommands::AddReportActions(
        m_main, toolbar, tr("Categories"), [this] { return Report(); },
        [this]() -> const TDataGrid& { return *grCategories; });
    return toolbar;
}

QWidget* TCategoriesPage::CreateCategoriesBottom(QWidget* parent)
{
    paCategoriesBottom = new QWidget(parent);
    paCategoriesBottom->setObjectName(QStringLiteral("paCategoriesBottom"));
    auto* layout = new QVBoxLayout(paCategoriesBottom);
    layout->setContentsMargins(0, 0, 0, 0);
    spCategoriesBottom = new QSplitter(Qt::Horizontal, paCategoriesBottom);
    spCategoriesBottom->setObjectName(QStringLiteral("spCategoriesBottom"));
    spCategoriesBottom->setHandleWidth(3);
    spCategoriesBottom->setChildrenCollapsible(false);
    layout->addWidget(spCategoriesBottom);

    auto* transactions = new QWidget(spCategoriesBottom);
    auto* transactionsLayout = new QVBoxLayout(transactions);
    transactionsLayout->setContentsMargins(0, 0, 0, 0);
    transactionsLayout->setSpacing(0);
    auto* toolbar = new QToolBar(transactions);
    ToolIcons::FollowDesktop(*toolbar);
    sbEditTransCat = PageCommands::AddAction(m_main, toolbar, QStringLiteral("document-edit"), tr("Edit"),
                                             QStringLiteral("sbEditTransCat"), [this] { sbEditTransCatClick(); });
    auto* setMenu = new QMenu(toolbar);
    setMenu->setObjectName(QStringLiteral("pmSetCategory"));
    connect(setMenu, &QMenu::aboutToShow, this, m_main.Action([this, setMenu] {
        FillCategoryMenu(setMenu, [this](int catid) { SetCategoryOfSelected(*grTransCat, catid); });
    }));
    sbSetCategory = MenuButton(tr("Set Category"), QStringLiteral("sbSetCategory"), setMenu, toolbar);
    sbSetCategory->setIcon(ToolIcons::Icon(QStringLiteral("go-jump")));
    toolbar->addWidget(sbSetCategory);
    sbDeleteTransCat = toolbar->addAction(ToolIcons::Icon(QStringLiteral("edit-delete")), tr("Delete"));
    sbDeleteTransCat->setObjectName(QStringLiteral("sbDeleteTransCat"));
    // Deleting needs an open database; the main window then deletes the grid's selected
    // transactions.
    connect(sbDeleteTransCat, &QAction::triggered, this, m_main.Action([this] {
        if (dm->Connection().IsConnected())
            m_main.DeleteSelectedTransactions(*grTransCat);
    }));
    transactionsLayout->addWidget(toolbar);
    grTransCat = new TDataGrid(transactions);
    grTransCat->setObjectName(QStringLiteral("grTransCat"));
    transactionsLayout->addWidget(grTransCat, 1);
    spCategoriesBottom->addWidget(transactions);

    chCategory = new TCategoryChart(spCategoriesBottom);
    chCategory->setObjectName(QStringLiteral("chCategory"));
    chCategory->setMinimumWidth(ChartMinimumWidth);
    spCategoriesBottom->addWidget(chCategory);
    // A wider window gives its room to the transactions; the chart keeps its width.
    spCategoriesBottom->setStretchFactor(0, 1);
    spCategoriesBottom->setStretchFactor(1, 0);
    // What the user sets is kept with the window.
    connect(spCategoriesBottom, &QSplitter::splitterMoved, this, [this] { m_layout.chartWidth = chCategory->width(); });
    return paCategoriesBottom;
}

void TCategoriesPage::SetupCategoriesGrids()
{
    TCategoryStore& categories = dm->Categories();
    // Gives the grid a way to turn a catid into the store's category record when it draws cells.
    grCategories->SetCategoryLookup([](int catid) { return dm->Categories().FindCategory(0, catid); });
    grCategories->SetDataSet(&categories.quCategories);
    grCategories->AddColumn(QueryColumns::ctypeid, tr("Type"), 76, Qt::AlignLeft | Qt::AlignVCenter);
    grCategories->AddColumn(CategoryColumns::name, tr("Category"), 164);
    grCategories->AddColumn(QueryColumns::tcount, tr("Qty"), 44);
    grCategories->AddColumn(TransactionColumns::inflow, tr("In"), 57);
    grCategories->AddColumn(TransactionColumns::outflow, tr("Out"), 53);
    grCategories->AddColumn(QueryColumns::inflowYTD, tr("YTD In"), 50);
    grCategories->AddColumn(QueryColumns::outflowYTD, tr("YTD Out"), 54);
    grCategories->AddColumn(QueryColumns::YTDNet, tr("YTD Net"), 64);
    grCategories->SetSortMode(TDataGrid::TSortMode::ByGrid);
    grCategories->horizontalHeader()->setStretchLastSection(true);
    grCategories->SetFitColumnsToContents(true);
    grCategories->SetOnGetCellParams([this](TDataGrid::TCellParams& params) { grCategoriesGetCellParams(params); });
    connect(grCategories, &QAbstractItemView::doubleClicked, this,
            m_main.Action([this](const QModelIndex& index) { grCategoriesDblClick(index); }));
    connect(grCategories, &TDataGrid::EnterPressed, this, m_main.Action([this] { btCategoryEditClick(); }));

    grTransCat->SetDataSet(&categories.quTransCat);
    // Measures a date whose day and month both take two digits, plus 12 pixels of padding. The
    // column is never narrower than 54.
    const int dateWidth =
        grTransCat->fontMetrics().horizontalAdvance(DisplayFormat::ShortDate(QDate(2026, 12, 28))) + 12;
    grTransCat->AddColumn(TransactionColumns::tdate, tr("Date"), std::max(54, dateWidth));
    grTransCat->AddColumn(TransactionColumns::inflow, tr("In"), 54);
    grTransCat->AddColumn(TransactionColumns::outflow, tr("Out"), 56);
    grTransCat->AddColumn(TransactionColumns::notes, tr("Notes"), 115);
    grTransCat->SetSortMode(TDataGrid::TSortMode::ByGridMultiColumn);
    // Multiple selection is what Set Category and Delete act on.
    grTransCat->SetMultiSelect(true);
    grTransCat->horizontalHeader()->setStretchLastSection(true);
    grTransCat->SetFitColumnsToContents(true);
    connect(grTransCat, &TDataGrid::RowDoubleClicked, this, m_main.Action([this] { sbEditTransCatClick(); }));
    connect(grTransCat, &TDataGrid::EnterPressed, this, m_main.Action([this] { sbEditTransCatClick(); }));
    connect(grTransCat, &TDataGrid::DeleteKeyReleased, this, m_main.Action([this] {
        if (dm->Connection().IsConnected())
            m_main.DeleteSelectedTransactions(*grTransCat);
    }));

    // The chart follows the current category. It only reads: a failure is
    // reported, and the views are not reloaded, which would draw it again.
    connect(&categories.quCategories, &TDataSet::CurrentChanged, this,
            Guarded(&m_main, [this] { CategoriesCurrentChanged(); }));
    // Both data sets drive the command states, because a change of row or a reload in either can
    // empty or fill a list or change the current catid.
    for (TDataSet* dataSet :
         {static_cast<TDataSet*>(&categories.quCategories), static_cast<TDataSet*>(&categories.quTransCat)}) {
        connect(dataSet, &TDataSet::CurrentChanged, this, Guarded(&m_main, [this] { UpdateCategoryCommands(); }));
        connect(dataSet, &TDataSet::DataReset, this, Guarded(&m_main, [this] { UpdateCategoryCommands(); }));
    }
    // An amount column is widened to the largest amount it shows: none is ever cut.
    connect(&categories.quCategories, &TDataSet::DataReset, this, [this] {
        for (const QString& field : {TransactionColumns::inflow, TransactionColumns::outflow, QueryColumns::inflowYTD,
                                     QueryColumns::outflowYTD, QueryColumns::YTDNet})
            grCategories->WidenToFit(grCategories->ColumnOfField(field));
    });
    connect(&categories.quTransCat, &TDataSet::DataReset, this, [this] {
        for (const QString& field : {TransactionColumns::inflow, TransactionColumns::outflow})
            grTransCat->WidenToFit(grTransCat->ColumnOfField(field));
    });
    // Sets the commands' initial state before any data set has signalled.
    UpdateCategoryCommands();
}

void TCategoriesPage::ApplyLayout()
{
    // The lower panel never gets less than its layout needs, and the grid takes the rest, at least
    // 1 pixel. With a 600-pixel splitter and the default 201, the sizes are 399 and 201.
    const int bottom = std::max(m_layout.bottomHeight, paCategoriesBottom->minimumSizeHint().height());
    spCategories->setSizes({std::max(spCategories->height() - bottom, 1), bottom});
    // Likewise, a saved chart width below 50 becomes 50, and the transactions take the remaining
    // width.
    const int chart = std::max(m_layout.chartWidth, ChartMinimumWidth);
    spCategoriesBottom->setSizes({std::max(spCategoriesBottom->width() - chart, 1), chart});
}

int TCategoriesPage::CurrentCategoryRow() const
{
    const TQuery& totals = dm->Categories().quCategories;
    // An inactive or empty totals query yields 0, the same value as the row whose catid is 0.
    if (!totals.Active() || totals.IsEmpty())
        return 0;
    return static_cast<int>(totals.AsInteger(CategoryColumns::catid));
}

void TCategoriesPage::UpdateCategoryCommands()
{
    const bool connected = dm->Connection().IsConnected();
    // Delete and merge need a row with a nonzero catid. Edit needs only some row;
    // btCategoryEditClick handles a row that has no category record.
    const bool categoryRow = connected && CurrentCategoryRow() != 0;
    sbEditCategory->setEnabled(connected && !dm->Categories().quCategories.IsEmpty());
    sbDeleteCategory->setEnabled(categoryRow);
    sbMergeCategory->setEnabled(categoryRow && dm->Categories().FindCategory(0, CurrentCategoryRow()));
    // The transaction commands need at least one transaction in the lower grid.
    const bool transactionRow = connected && !dm->Categories().quTransCat.IsEmpty();
    sbEditTransCat->setEnabled(transactionRow);
    sbSetCategory->setEnabled(transactionRow);
    sbDeleteTransCat->setEnabled(transactionRow);
}

void TCategoriesPage::grCategoriesGetCellParams(TDataGrid::TCellParams& params)
{
    const TField* field = dm->Categories().quCategories.FindField(params.FieldName);
    // Year-to-date cells are shaded only when not highlighted, so a selected row keeps its
    // selection colour.
    if (field && field->Tag == YearToDateTag && !params.Highlighted)
        params.Background = Colors::clBtnFace;
}

void TCategoriesPage::CategoriesCurrentChanged()
{
    TQuery& totals = dm->Categories().quCategories;
    // Without a connection or a totals row, the chart is emptied and nothing is offered to the
    // quick add.
    if (!dm->Connection().IsConnected() || !totals.Active() || totals.IsEmpty()) {
        chCategory->Clear();
        return;
    }
    const int catid = CurrentCategoryRow();
    DrawCategoryChart(catid);

    // The quick add offers the category the user looks at.
    m_main.OfferQuickAddCategory(static_cast<int>(totals.AsInteger(QueryColumns::ctypeid)), catid);
}

void TCategoriesPage::DrawCategoryChart(int catid)
{
    // Cleared first, so a disconnected draw leaves an empty chart rather than the previous
    // category's.
    chCategory->Clear();
    if (!dm->Connection().IsConnected())
        return;
    // Money spent shows above the line: an expense category's amounts turn round.
    const bool expense = dm->Categories().CategoryType(0, catid) == TransactionType::Expense;
    const QDate shownMonth(m_main.ShownDate().year(), m_main.ShownDate().month(), 1);
    // With June shown, the chart starts at January, five months earlier.
    const QDate firstMonth = shownMonth.addMonths(1 - ChartMonths);
    TTotals& totals = dm->Totals();
    // The report range ends at the first day of the month after the shown one.
    totals.OpenCategoriesReport(catid, firstMonth, shownMonth.addMonths(1));
    TQuery& report = totals.quCategoriesReport;
    // Controls stay disabled while the report is walked, until this scope ends.
    const TDataSet::TControlsDisabled disabled(report);
    report.First();

    QList<QDate> months;
    QList<double> values;
    // Each of the six months gets one value. The report is walked in step and a row is used only
    // when its ym equals that month's number, so a month without a row gets 0. This matching works
    // only while report rows come in ascending month order.
    for (QDate month = firstMonth; month <= shownMonth; month = month.addMonths(1)) {
        double amount = 0;
        if (!report.Eof() && report.AsInteger(QueryColumns::ym) == MonthNumber(month)) {
            amount = report.AsFloat(QueryColumns::amount);
            report.Next();
        }
        // Zero is left alone, since negating it would give -0.0.
        if (expense && amount != 0)
            amount = -amount;
        values.append(amount);
        months.append(month);
    }
    const TCategory* category = dm->Categories().FindCategory(0, catid);
    // A catid with no category record draws in the window's text colour against its background
    // colour.
    const QColor color = category != nullptr
                             ? TCategoryChart::LineColor(category->color, category->backcolor, m_main.palette())
                             : TCategoryChart::LineColor(Colors::clWindowText, Colors::clWindow, m_main.palette());
    chCategory->ShowMonths(months, values, color);
}

// Commands on categories ------------------------------------------------------

void TCategoriesPage::sbNewCategoryClick(int kind)
{
    // The connection is checked again after EnsureDatabaseOpen, since that call may not end with
    // an open database.
    m_main.EnsureDatabaseOpen();
    if (!dm->Connection().IsConnected())
        return;
    const int catid = dm->Categories().AddCategory(kind);
    // A catid of 0 or less means no category was added.
    if (catid <= 0)
        return;
    m_main.RefreshCategoryCombo(nullptr, 0);
    m_main.MarkStale(TfmMain::StaleCategories, true);
    // The totals then move to the new category's row.
    dm->Categories().LocateCategory(catid);
}

void TCategoriesPage::btCategoryEditClick()
{
    if (!dm->Connection().IsConnected() || dm->Categories().quCategories.IsEmpty())
        return;
    // A row whose catid matches no category record gets a message instead of the editor.
    const TCategory* category = dm->Categories().FindCategory(0, CurrentCategoryRow());
    if (!category) {
        TPrompt::Message(&m_main,
                         tr("This category does not exist.\n\rTry to set existing category for transactions below"));
        return;
    }
    // The editor works on a copy: the lists keep what the database holds until it is stored.
    TCategory edited = *category;
    // A cancelled dialog changes nothing.
    if (!dm->Categories().EditCategoryDialog(edited, dm->Categories().AllCategories))
        return;
    dm->Categories().UpdateCategory(edited);
    m_main.RefreshCategoryCombo(nullptr, 0);
    // The totals keep their row: the category edited.
    dm->Transactions().SetLastChange(0, -1);
    m_main.MarkStale(TfmMain::StaleAll, true);
}

void TCategoriesPage::btCategoryDeleteClick()
{
    if (!dm->Connection().IsConnected())
        return;
    const int catid = CurrentCategoryRow();
    // With no row, or the row whose catid is 0, there is nothing to delete.
    if (catid <= 0)
        return;
    // A non-empty refusal text stops the delete and is shown as it is.
    const QString refusal = dm->Categories().DeleteRefusal(catid);
    if (!refusal.isEmpty()) {
        TPrompt::Message(&m_main, refusal);
        return;
    }
    TQuery& totals = dm->Categories().quCategories;
    const QString name = totals.AsString(CategoryColumns::name);
    // Its learned import patterns go with it.
    const int patterns = dm->Categories().CategoryUse(catid).patterns;
    const QString question = patterns == 0
                                 ? tr("Delete \"%1\" category?").arg(name)
                                 : tr("Delete \"%1\" category and the %2 learned for it?")
                                       .arg(name, Counted(patterns, tr("import pattern"), tr("import patterns")));
    if (!TPrompt::YesNo(&m_main, question))
        return;

    const TDataSet::TControlsDisabled disabled(totals);
    // The neighbour's key is taken while the row still exists. After the delete the totals move to
    // it; when it is 0, they stay where the reload puts them.
    const int neighbour = dm->Transactions().NeighbourKey(totals, CategoryColumns::catid);
    dm->Categories().DeleteCategory(catid);
    m_main.RefreshCategoryCombo(nullptr, 0);
    dm->Transactions().SetLastChange(0, -1);
    m_main.MarkStale(TfmMain::StaleCategories, true);
    if (neighbour > 0)
        dm->Categories().LocateCategory(neighbour);
}

void TCategoriesPage::MergeCategoryInto(int intoCatid)
{
    if (!dm->Connection().IsConnected())
        return;
    const int fromCatid = CurrentCategoryRow();
    const TCategory* from = dm->Categories().FindCategory(0, fromCatid);
    const TCategory* into = dm->Categories().FindCategory(0, intoCatid);
    // Both ids must name records, and merging a category into itself is refused, even though the
    // menu already leaves out the current category.
    if (!from || !into || from == into)
        return;
    // Loading the lists again frees these records: the names are kept.
    const QString fromName = from->name;
    const QString intoName = into->name;
    // The counts are read before the question, so the user sees how many rows will move.
    const TCategoryStore::TCategoryUse use = dm->Categories().CategoryUse(fromCatid);
    const QString rows = tr("%1, %2 and %3")
                             .arg(Counted(use.transactions, tr("transaction"), tr("transactions")),
                                  Counted(use.schedules, tr("recurring transaction"), tr("recurring transactions")),
                                  Counted(use.patterns, tr("import pattern"), tr("import patterns")));
    if (!TPrompt::YesNo(&m_main, tr("Merge \"%1\" into \"%2\"?\n\n%3 move to \"%2\", then \"%1\" is deleted.")
                                     .arg(fromName, intoName, rows)))
        return;

    dm->Categories().MergeCategory(fromCatid, intoCatid);
    m_main.RefreshCategoryCombo(nullptr, 0);
    dm->Transactions().SetLastChange(0, -1);
    m_main.MarkStale(TfmMain::StaleAll, true);
    // The totals then show the category that received everything.
    dm->Categories().LocateCategory(intoCatid);
}

void TCategoriesPage::grCategoriesDblClick(const QModelIndex& index)
{
    if (!dm->Connection().IsConnected() || !index.isValid())
        return;
    TQuery& totals = dm->Categories().quCategories;
    // The clicked row becomes current first, so CurrentCategoryRow and the edit below act on it
    // and not on the previously current row.
    totals.SetRecNo(index.row());
    const QString fieldName = grCategories->ColumnFieldName(index.column());
    const TField* field = totals.FindField(fieldName);
    // A year-to-date column opens the year's transactions; any other column except the name opens
    // the shown month's; the name column edits the category.
    if (field && field->Tag == YearToDateTag)
        TfmTransactionView::ShowCategoryTransactions(m_main, TfmTransactionView::RangeYearToDate, CurrentCategoryRow(),
                                                     m_main.ShownDate());
    else if (fieldName.compare(CategoryColumns::name, Qt::CaseInsensitive) != 0)
        TfmTransactionView::ShowCategoryTransactions(m_main, TfmTransactionView::RangeMonth, CurrentCategoryRow(),
                                                     m_main.ShownDate());
    else
        btCategoryEditClick();
}

// The category's transactions ---------------------------------------------------

void TCategoriesPage::sbEditTransCatClick()
{
    if (!dm->Connection().IsConnected() || dm->Categories().quTransCat.IsEmpty())
        return;
    // Pages are marked stale only when an edit is stored.
    if (m_main.EditTransaction(dm->Categories().quTransCat))
        m_main.MarkStale(TfmMain::StaleAll, true);
}

void TCategoriesPage::FillCategoryMenu(QMenu* menu, const std::function<void(int catid)>& chosen)
{
    menu->clear();
    if (!dm->Connection().IsConnected())
        return;
    const TQuery& totals = dm->Categories().quCategories;
    // The menu lists the kind of the current totals row. With no row, or a kind that is neither
    // expense nor income, it lists expense categories.
    int kind = totals.IsEmpty() ? 0 : static_cast<int>(totals.AsInteger(QueryColumns::ctypeid));
    if (kind != TransactionType::Expense && kind != TransactionType::Income)
        kind = TransactionType::Expense;
    const int current = CurrentCategoryRow();
    const TUniStringList<TCategory>& list = *dm->Categories().CategoryList(kind);
    // The first and last entries are "(no category)" and "Add new...".
    for (int i = 1; i + 1 < list.Count(); ++i) {
        const TCategory& category = *list.Objects(i);
        // The current row's own category is left out, so a merge or a move never targets it.
        if (category.catid == current)
            continue;
        QAction* item = menu->addAction(CategoryGlyph(category), MenuCaption(category.name));
        item->setData(category.catid);
        // The catid is captured by value, so the handler does not refer to a list record.
        const int catid = category.catid;
        connect(item, &QAction::triggered, this, m_main.Action([chosen, catid] { chosen(catid); }));
    }
    // A disabled line tells the user there is no other category to choose.
    if (menu->isEmpty())
        menu->addAction(tr("No other category of this kind"))->setEnabled(false);
}

void TCategoriesPage::SetCategoryOfSelected(TDataGrid& grid, int catid)
{
    TDataSet* dataSet = grid.DataSet();
    if (!dm->Connection().IsConnected() || !dataSet || catid <= 0 || dataSet->IsEmpty())
        return;
    QList<int> tids;
    // Selected records give their tid values. Without a selection the current record's tid is
    // used, and with neither nothing happens.
    for (int record : grid.SelectedRecords())
        tids.append(dataSet->RecordValue(record, TransactionColumns::tid).toInt());
    const int current = static_cast<int>(dataSet->AsInteger(TransactionColumns::tid));
    if (tids.isEmpty() && current <= 0)
        return;
    if (tids.isEmpty())
        tids.append(current);

    const TDataSet::TControlsDisabled disabled(*dataSet);
    // The moved transactions leave the list; the row after them is shown.
    const int neighbour = dm->Transactions().NeighbourKey(*dataSet, TransactionColumns::tid);
    dm->Transactions().SetTransactionsCategory(tids, catid);
    // The selection is cleared because the selected rows leave the list.
    grid.ClearSelection();
    // The totals keep their row: the category the transactions left.
    dm->Transactions().SetLastChange(0, -1);
    m_main.MarkStale(TfmMain::StaleAll, true);
    // The grid then moves to the row after the moved ones, when there is one.
    if (neighbour > 0)
        dataSet->Locate(TransactionColumns::tid, neighbour);
}

// What the main window asks of the page ----------------------------------------

void TCategoriesPage::Refresh()
{
    // The transactions selection is dropped before the reload, since its rows may not survive it.
    grTransCat->ClearSelection();
    // LastChangedCatid lets the reload put the totals back on that category's row.
    dm->Categories().LoadCategoryTotals(dm->Transactions().LastChangedCatid());
}

void TCategoriesPage::FocusSearch()
{
    edSearchCategories->setFocus(Qt::ShortcutFocusReason);
}

TDataGrid* TCategoriesPage::GridUnderPointer() const
{
    for (TDataGrid* grid : {grCategories, grTransCat}) {
        // The cursor's global position is mapped into each grid's viewport. The first viewport
        // containing it wins, so a pointer over a header or a tool bar yields nullptr.
        const QPoint local = grid->viewport()->mapFromGlobal(QCursor::pos());
        if (grid->viewport()->rect().contains(local))
            return grid;
    }
    return nullptr;
}

int TCategoriesPage::ContentWidth() const
{
    // The month's transactions of a category stand beside the chart.
    const QWidget* transCatToolbar = grTransCat->parentWidget()->findChild<QToolBar*>();
    const int bottom = std::max(grTransCat->ContentWidth(), transCatToolbar ? transCatToolbar->sizeHint().width() : 0) +
                       std::max(m_layout.chartWidth, chCategory->minimumSizeHint().width()) + 3;
    // The page needs the widest of its tool bars, the totals grid and the lower row.
    return std::max({PageCommands::ToolBarsWidth(*this), grCategories->ContentWidth(), bottom});
}

TReport TCategoriesPage::Report() const
{
    // The summary adds up whole months and this page's rows: its period line
    // names the month and this page's search, never a day.
    const QString period =
        BudgetReports::PeriodText(m_main.ShownDate(), QDate(), PageCommands::SearchText(*edSearchCategories));
    // The report is built from the totals query as currently filtered and stamped with the current
    // date and time.
    return BudgetReports::CategorySummaryReport(dm->Categories().quCategories, period, QDateTime::currentDateTime());
}

void TCategoriesPage::SetLayout(const TLayout& layout)
{
    // The sizes are stored before they are applied, so later drags and ApplyLayout calls start
    // from them.
    m_layout = layout;
    ApplyLayout();
}
