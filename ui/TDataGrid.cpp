/*
 * Shows a TDataSet through a TDataSetModel as a read-only table, with one row per record. It keeps
 * the view's current row and the data set's record number in step both ways, and the m_syncing
 * flag stops each side from echoing the other. Columns defined by AddColumn reach the model
 * through ApplyColumns. Title clicks build a sort list that either goes to the data set or, in
 * ByProgram mode, is emitted as SortRequested. Column widths are fitted to measured text, and in
 * long columns only the texts most likely to be widest are shaped; column layout and sort are
 * saved to and restored from settings.
 */
#include "TDataGrid.h"

#include "BudgetColumns.h"
#include "ColorConvert.h"
#include "Contrast.h"
#include "DomainRecords.h"
#include "ReportError.h"
#include "Settings.h"
#include "Swatch.h"
#include "TDataGridDelegate.h"
#include "TDataSet.h"
#include "TPrompt.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <vector>

namespace {

// Room every fitted column gets beside its widest content: a 2-pixel margin on
// each side of the text.
constexpr int FitPadding = 2 * TDataGridDelegate::TextMargin;
// The narrowest width a fitted column gets, even with no text and an empty title.
constexpr int FitMinimumWidth = 10;
// A title double click this close to the right of a divider fits the column left of it.
constexpr int FitDividerReach = 7;

// Text is laid out in fractions of a pixel: a fitted column must hold the whole of it.
int TextAdvance(const QFont& font, const QString& text)
{
    // Rounded up, so an advance of 37.2 pixels needs a 38-pixel column.
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

TDataGrid::TDataGrid(QWidget* parent) : QTableView(parent)
{
    // The delegate paints the cells and also supplies the colours that CellColorsOf reports.
    setItemDelegate(new TDataGridDelegate(*this));
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(true);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The filter lets eventFilter record the keys held at a title click and take over double
    // clicks on the titles.
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this, Guarded(this, [this](int column) { TitleClicked(column); }));
    // The sort arrow takes room in its title.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] {
        if (m_fitToContents)
            FitColumnsToContents();
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT RowDoubleClicked(index.row()); });

    m_menu = new QMenu(this);
    QAction* changeBackground = m_menu->addAction(tr("Change Background"));
    changeBackground->setObjectName(QStringLiteral("mnChangeBackground"));
    connect(changeBackground, &QAction::triggered, this, &TDataGrid::ChangeBackground);

    ApplyPalette();
    ApplyHeights();
    // Titles start unclickable and without an arrow until a caller picks a sort mode.
    SetSortMode(TSortMode::None);
}

TDataGrid::~TDataGrid() = default;

// Set-up -------------------------------------------------------------------

void TDataGrid::SetDataSet(TDataSet* dataSet)
{
    // Connections from the previous data set are dropped, so its CurrentChanged no longer moves
    // this grid.
    if (TDataSet* old = DataSet())
        disconnect(old, nullptr, this, nullptr);
    TDataSetModel* oldModel = m_model;
    // The new model is set on the view before the old one is deleted, so the view never refers to
    // a deleted model.
    m_model = new TDataSetModel(dataSet, this);
    setModel(m_model);
    delete oldModel;
    // setModel replaces the selection model, so this connection has to be made again for each data
    // set.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ViewCurrentChanged(current); });
    if (dataSet != nullptr)
        connect(dataSet, &TDataSet::CurrentChanged, this, &TDataGrid::DataSetCurrentChanged);
    // Rows shown afresh (a new period, a search) may need wider columns.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_fitToContents)
            FitColumnsToContents();
    });
    ApplyColumns();
    // Every defined column gets its design width on its section in the new model.
    for (int column = 0; column < m_columns.size(); ++column)
        horizontalHeader()->resizeSection(column, m_columns.at(column).width);
}

TDataSet* TDataGrid::DataSet() const
{
    return m_model != nullptr ? m_model->DataSet() : nullptr;
}

void TDataGrid::AddColumn(const QString& fieldName, const QString& title, int width, Qt::Alignment alignment,
                          Qt::Alignment titleAlignment)
{
    m_columns.append({{fieldName, title, alignment, titleAlignment}, width});
    ApplyColumns();
    if (m_model != nullptr)
        horizontalHeader()->resizeSection(static_cast<int>(m_columns.size()) - 1, width);
}

QString TDataGrid::ColumnFieldName(int column) const
{
    // Defined columns answer from their definitions; any other column asks the model for its
    // field, and an empty name means neither knows.
    if (column >= 0 && column < m_columns.size())
        return m_columns.at(column).column.FieldName;
    const int field = m_model != nullptr ? m_model->FieldOfColumn(column) : -1;
    return field >= 0 ? DataSet()->Field(field).FieldName : QString();
}

int TDataGrid::ColumnOfField(const QString& fieldName) const
{
    return m_model != nullptr ? m_model->ColumnOfField(fieldName) : -1;
}

void TDataGrid::SetMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? ExtendedSelection : SingleSelection);
}

bool TDataGrid::MultiSelect() const
{
    return selectionMode() == ExtendedSelection;
}

void TDataGrid::SetSortMode(TSortMode mode)
{
    m_sortMode = mode;
    // Only None forgets the sort; a switch between sorting modes keeps the current sort list.
    if (mode == TSortMode::None) {
        m_sortList.clear();
        m_indicatorField.clear();
    }
    horizontalHeader()->setSectionsClickable(mode != TSortMode::None);
    horizontalHeader()->setSortIndicatorShown(mode != TSortMode::None);
    ShowSortIndicator();
}

void TDataGrid::SetOnGetCellParams(TCellParamsHandler handler)
{
    m_onGetCellParams = std::move(handler);
    viewport()->update();
}

TDataGrid::TCellParams TDataGrid::CellParams(const QModelIndex& index) const
{
    // The handler can change any field, such as Italic, after Row, FieldName and Highlighted are
    // filled in.
    TCellParams params;
    params.Row = index.row();
    params.FieldName = ColumnFieldName(index.column());
    params.Highlighted = selectionModel() != nullptr && selectionModel()->isSelected(index);
    if (m_onGetCellParams)
        m_onGetCellParams(params);
    return params;
}

QColor TDataGrid::CellBackground(const QModelIndex& index) const
{
    return CellColorsOf(index).Background;
}

QColor TDataGrid::CellTextColor(const QModelIndex& index) const
{
    return CellColorsOf(index).Text;
}

TDataGridDelegate::TCellColors TDataGrid::CellColorsOf(const QModelIndex& index) const
{
    // The option the view paints the cell with.
    QStyleOptionViewItem option;
    // The option is built as the view builds it for painting, so the delegate returns the colours
    // actually shown; odd rows count as alternate only while alternating colours are on.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (selectionModel() != nullptr && selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    if (alternatingRowColors() && index.row() % 2 == 1)
        option.features |= QStyleOptionViewItem::Alternate;
    return static_cast<const TDataGridDelegate*>(itemDelegate())->CellColors(option, index);
}

void TDataGrid::ApplyColumns()
{
    if (m_model == nullptr)
        return;
    QList<TDataSetModel::TColumn> columns;
    for (const TColumnDef& def : std::as_const(m_columns))
        columns.append(def.column);
    m_model->SetColumns(columns);
    // A reset of the model forgets the current row; the data set still knows it.
    if (DataSet() != nullptr)
        DataSetCurrentChanged(DataSet()->RecNo());
}

QPalette TDataGrid::WantedPalette() const
{
    QPalette palette = this->palette();
    // The chosen colour is kept as it is; under a dark theme its rows show only a trace of it.
    palette.setColor(QPalette::AlternateBase, Contrast::RowTint(palette.color(QPalette::Base),
                                                                ColorConvert::ToQColor(m_alternateRowColor, palette),
                                                                palette.color(QPalette::Text)));
    // The selection stays as visible when another control has the focus.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    return palette;
}

void TDataGrid::ApplyPalette()
{
    const QPalette wanted = WantedPalette();
    // Setting the palette announces a change of it once more; then nothing is left to do.
    if (wanted != palette() || wanted.resolveMask() != palette().resolveMask())
        setPalette(wanted);
}

void TDataGrid::ApplyHeights()
{
    // The design height fits an 8-point font; a larger desktop font gets rows that fit it.
    const int rowHeight = std::max(DesignRowHeight, fontMetrics().height() + 4);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setMinimumHeight(DesignRowHeight);
}

void TDataGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // A font change re-measures the rows and, while fitting is on, widens the columns.
    if (event->type() == QEvent::FontChange) {
        ApplyHeights();
        if (m_fitToContents)
            FitColumnsToContents();
    }
    // The desktop switched between a light and a dark theme.
    if (event->type() == QEvent::PaletteChange)
        ApplyPalette();
}

// Colours ------------------------------------------------------------------

void TDataGrid::SetAlternateRowColor(TColor color)
{
    m_alternateRowColor = color;
    ApplyPalette();
}

void TDataGrid::ChangeBackground()
{
    TColor color = m_alternateRowColor;
    // The colour is applied only when the prompt reports a choice, and color then holds the chosen
    // value.
    if (TPrompt::ChooseColor(this, m_alternateRowColor, color))
        SetAlternateRowColor(color);
}

const TCategory* TDataGrid::SwatchCategory(const QModelIndex& index) const
{
    const TDataSet* dataSet = DataSet();
    // A swatch needs a category lookup, a data set and the category name column, whose field name
    // is compared without case.
    if (!m_categoryLookup || dataSet == nullptr || !index.isValid() ||
        ColumnFieldName(index.column()).compare(CategoryColumns::name, Qt::CaseInsensitive) != 0)
        return nullptr;
    // The category id is read from the record behind the row, and an id of zero or less means the
    // record has no category.
    const int catid = dataSet->RecordValue(dataSet->RecordOfRow(index.row()), TransactionColumns::catid).toInt();
    if (catid <= 0)
        return nullptr;
    const TCategory* category = m_categoryLookup(catid);
    // A category gets a swatch only when Swatch::Wanted accepts its colours.
    return category != nullptr && Swatch::Wanted(category->color, category->backcolor) ? category : nullptr;
}

void TDataGrid::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->exec(event->globalPos());
}

// Rows ---------------------------------------------------------------------

QList<int> TDataGrid::SelectedRecords() const
{
    // Returns record numbers in row order, not in the order rows were selected, and nothing when
    // no data set is set.
    if (DataSet() == nullptr)
        return {};
    QList<int> rows;
    if (selectionModel() != nullptr)
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QList<int> records;
    for (const int row : std::as_const(rows))
        records.append(DataSet()->RecordOfRow(row));
    return records;
}

void TDataGrid::ClearSelection()
{
    // The current row is selected again after clearing, so the current record keeps its highlight.
    clearSelection();
    const QModelIndex current = currentIndex();
    if (current.isValid())
        selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TDataGrid::ScrollLine(int direction)
{
    // The grid takes the focus even when there is nothing to scroll.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    TDataSet* dataSet = DataSet();
    if (dataSet == nullptr || dataSet->IsEmpty() || direction == 0)
        return;
    // Only the sign of direction counts: any positive value moves one record forward.
    dataSet->SetRecNo(dataSet->RecNo() + (direction > 0 ? 1 : -1));
}

void TDataGrid::ViewCurrentChanged(const QModelIndex& current)
{
    // A move the grid itself made while syncing comes back here through currentRowChanged and is
    // ignored.
    if (m_syncing || DataSet() == nullptr || !current.isValid())
        return;
    const QScopedValueRollback syncing(m_syncing, true);
    DataSet()->SetRecNo(current.row());
}

void TDataGrid::DataSetCurrentChanged(int row)
{
    if (m_syncing || m_model == nullptr)
        return;
    const QModelIndex current = currentIndex();
    // A row outside the model, such as -1 for an empty data set, clears the view's selection.
    if (row < 0 || row >= m_model->rowCount()) {
        if (current.isValid())
            selectionModel()->clear();
        return;
    }
    if (current.isValid() && current.row() == row)
        return;
    // The current column is kept; with no current index the first column shown is used, and with
    // no column shown nothing is selected.
    const int column = current.isValid() ? current.column() : FirstShownColumn();
    if (column < 0)
        return;
    const QScopedValueRollback syncing(m_syncing, true);
    const QModelIndex index = m_model->index(row, column);
    // ClearAndSelect with Rows selects the whole row and drops any other selected rows.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int TDataGrid::FirstShownColumn() const
{
    const QHeaderView* header = horizontalHeader();
    // Visual order is walked because columns can be moved, and the logical index is returned.
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            return header->logicalIndex(visual);
    return -1;
}

void TDataGrid::keyboardSearch(const QString& search)
{
    // Typing letters does not search.
    Q_UNUSED(search)
}

void TDataGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter is consumed only when there is a current row; otherwise the view handles it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT EnterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDataGrid::keyReleaseEvent(QKeyEvent* event)
{
    // Reported on release, and the view still receives the event.
    if (event->key() == Qt::Key_Delete)
        Q_EMIT DeleteKeyReleased();
    QTableView::keyReleaseEvent(event);
}

// Columns and sorting --------------------------------------------------------

void TDataGrid::WidenToFit(int column)
{
    if (m_model == nullptr || column < 0 || column >= m_model->columnCount())
        return;
    // Unlike FitColumn this only widens, and it adds one margin pair more than the padding, as
    // ContentNeed does.
    const int widest = WidestText(font(), column);
    const int needed = widest + FitPadding + 2 * TDataGridDelegate::TextMargin;
    if (columnWidth(column) < needed)
        setColumnWidth(column, needed);
}

void TDataGrid::SetFitColumnsToContents(bool fit)
{
    m_fitToContents = fit;
    if (fit)
        FitColumnsToContents();
}

void TDataGrid::FitColumnsToContents()
{
    if (m_model == nullptr)
        return;
    // While the last section stretches, the header sets the last shown column's width, so that
    // column is skipped.
    const int last = horizontalHeader()->stretchLastSection() ? LastShownColumn() : -1;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (column == last || horizontalHeader()->isSectionHidden(column))
            continue;
        const int needed = ContentNeed(column);
        if (columnWidth(column) < needed)
            setColumnWidth(column, needed);
    }
}

int TDataGrid::ContentWidth() const
{
    // The count starts with the frame on both sides and the width of a vertical scroll bar,
    // whether or not one is shown.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (m_model == nullptr)
        return width;
    const int last = horizontalHeader()->stretchLastSection() ? LastShownColumn() : -1;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (horizontalHeader()->isSectionHidden(column))
            continue;
        if (column == last) {
            // The stretching column's own width is whatever room is left; it
            // asks for its design width, room for its title and, holding
            // amounts, for the largest of them.
            const int design = column < m_columns.size() ? m_columns.at(column).width : 0;
            const int amount = m_model->rowCount() > 0 ? WidestAmount(font(), column) : -1;
            width += std::max(
                {design, TitleWidth(column) + FitPadding + GridLineWidth(), horizontalHeader()->sectionSizeHint(column),
                 amount >= 0 ? amount + FitPadding + 2 * TDataGridDelegate::TextMargin + GridLineWidth() : 0});
        } else {
            width += columnWidth(column);
        }
    }
    return width;
}

int TDataGrid::ContentNeed(int column) const
{
    // An empty model leaves the title and the header's size hint to decide.
    int text = m_model->rowCount() > 0 ? WidestText(font(), column) : 0;
    // A category's colour swatch sits at the right end of its cell: the text keeps clear of it.
    if (text > 0 && m_categoryLookup && ColumnFieldName(column) == CategoryColumns::name)
        text += Swatch::Size(QRect(0, 0, text, verticalHeader()->defaultSectionSize())) + 3;
    // Italic rows run a little wider than the plain font measures them: as WidenToFit, a margin more.
    // The title keeps room for a sort arrow, whichever column is sorted.
    return std::max({text + FitPadding + 2 * TDataGridDelegate::TextMargin + GridLineWidth(),
                     TitleWidth(column) + FitPadding + GridLineWidth(), horizontalHeader()->sectionSizeHint(column),
                     FitMinimumWidth});
}

// The mirror of FirstShownColumn: walks visual positions from the right.
int TDataGrid::LastShownColumn() const
{
    const QHeaderView* header = horizontalHeader();
    for (int visual = header->count() - 1; visual >= 0; --visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            return header->logicalIndex(visual);
    return -1;
}

int TDataGrid::WidestText(const QFont& font, int column) const
{
    // Money columns are ranked by value instead; WidestAmount returns -1 for any other column.
    if (const int shaped = WidestAmount(font, column); shaped >= 0)
        return shaped;
    // Shaping each text of a long month costs more than loading the month. A
    // text is as wide as the sum of its characters' advances, give or take
    // kerning, so that sum ranks the texts and only the few widest are shaped.
    constexpr int ShapedTexts = 24;
    const QFontMetricsF metrics(font);
    // Each distinct character is measured once and its advance reused across all rows.
    QHash<char16_t, qreal> advances;
    struct TCandidate {
        qreal estimate;
        QString text;
    };
    std::vector<TCandidate> candidates;
    candidates.reserve(static_cast<size_t>(m_model->rowCount()));
    int widest = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QString text = m_model->index(row, column).data().toString();
        qreal estimate = 0;
        bool plain = true;
        for (const QChar c : std::as_const(text)) {
            if (c.unicode() >= 0x0300) { // combining marks, other scripts, surrogates: shape them
                plain = false;
                break;
            }
            auto advance = advances.constFind(c.unicode());
            if (advance == advances.cend())
                advance = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
            estimate += *advance;
        }
        if (plain)
            candidates.push_back({estimate, std::move(text)});
        else
            widest = std::max(widest, TextAdvance(font, text));
    }
    // Up to 24 candidates with the largest estimates are moved to the front, largest first; with
    // 10 rows all 10 are shaped.
    const auto shaped = candidates.begin() + std::min<std::ptrdiff_t>(ShapedTexts, std::ssize(candidates));
    std::partial_sort(candidates.begin(), shaped, candidates.end(),
                      [](const TCandidate& a, const TCandidate& b) { return a.estimate > b.estimate; });
    for (auto candidate = candidates.begin(); candidate != shaped; ++candidate)
        widest = std::max(widest, TextAdvance(font, candidate->text));
    return widest;
}

int TDataGrid::WidestAmount(const QFont& font, int column) const
{
    const TDataSet* dataSet = m_model->DataSet();
    const int field = m_model->FieldOfColumn(column);
    // Only money fields without their own text handler are ranked, so any other field is measured
    // as plain text by WidestText.
    if (dataSet == nullptr || field < 0 || field >= dataSet->FieldCount() ||
        dataSet->Field(field).DataType != TFieldType::Money || dataSet->Field(field).OnGetText)
        return -1;
    // An amount's text grows with its digits and its sign, and its digits are
    // as wide as each other in the fonts tables use: the texts of the largest
    // amounts are the widest, so only those are formatted and shaped.
    constexpr int ShapedAmounts = 8;
    struct TRank {
        int digits;
        bool negative;
        double magnitude;
        int row;
        bool operator>(const TRank& other) const
        {
            // More digits rank first, then a negative sign, then the larger magnitude: 1234.5 (4
            // digits) ranks above -999 (3 digits), and -999 above 999.
            return std::tie(digits, negative, magnitude) > std::tie(other.digits, other.negative, other.magnitude);
        }
    };
    std::vector<TRank> ranks;
    ranks.reserve(static_cast<size_t>(m_model->rowCount()));
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QVariant value = dataSet->RecordValue(dataSet->RecordOfRow(row), field);
        // Records with no value are left out of the ranking.
        if (!value.isValid())
            continue;
        const double amount = value.toDouble();
        const double magnitude = std::fabs(amount);
        // 0.5 counts as 1 digit, 1234.5 gives floor(3.09) + 1 = 4, and infinite or NaN magnitudes
        // count as 1.
        const int digits = magnitude >= 1 && std::isfinite(magnitude) ? static_cast<int>(std::log10(magnitude)) + 1 : 1;
        ranks.push_back({digits, amount < 0, magnitude, row});
    }
    const auto shaped = ranks.begin() + std::min<std::ptrdiff_t>(ShapedAmounts, std::ssize(ranks));
    // std::greater uses operator>, so the 8 highest ranks come first.
    std::partial_sort(ranks.begin(), shaped, ranks.end(), std::greater<>());
    int widest = 0;
    for (auto rank = ranks.begin(); rank != shaped; ++rank)
        widest = std::max(widest, TextAdvance(font, m_model->index(rank->row, column).data().toString()));
    return widest;
}

int TDataGrid::FitColumnAt(int x) const
{
    const QHeaderView* header = horizontalHeader();
    const int column = header->logicalIndexAt(x);
    // Within a few pixels right of a divider the double click means the column left of it.
    if (column < 0 || x - FitDividerReach < 0 || header->logicalIndexAt(x - FitDividerReach) == column)
        return column;
    // With a column starting at x 100, a double click at x 103 has x - 7 in the column before, so
    // the nearest shown column to its left is fitted.
    for (int visual = header->visualIndex(column) - 1; visual >= 0; --visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            return header->logicalIndex(visual);
    return column;
}

void TDataGrid::FitColumn(int column)
{
    if (m_model == nullptr || column < 0 || column >= m_model->columnCount())
        return;
    // Unlike FitColumnsToContents this sets the width outright, so it can also narrow, and it
    // measures only the rows on screen.
    int widestText = -1;
    int widestSwatch = 0;
    const int first = rowAt(0);
    // rowAt(0) is -1 with no rows, and a column without a field is fitted to its title alone.
    if (first >= 0 && m_model->FieldOfColumn(column) >= 0) {
        int last = rowAt(viewport()->height() - 1);
        // When the rows end above the viewport's bottom, the last row of the model ends the range.
        if (last < 0)
            last = m_model->rowCount() - 1;
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = m_model->index(row, column);
            widestText = std::max(widestText, TextWidth(index));
            if (SwatchCategory(index) != nullptr)
                widestSwatch = std::max(widestSwatch, Swatch::Size(visualRect(index)));
        }
    }
    widestText = std::max(widestText, TitleWidth(column));
    // The widest text and the widest swatch may come from different rows; both are added.
    setColumnWidth(column, std::max(widestText + widestSwatch + FitPadding + GridLineWidth(), FitMinimumWidth));
}

int TDataGrid::GridLineWidth() const
{
    // A column's width here includes its grid line; the cell is the rest.
    return showGrid() ? 1 : 0;
}

int TDataGrid::TextWidth(const QModelIndex& index) const
{
    QFont cellFont = font();
    // Rows shown in italic are measured in italic.
    cellFont.setItalic(CellParams(index).Italic);
    return TextAdvance(cellFont, index.data().toString());
}

int TDataGrid::TitleWidth(int column) const
{
    // The caption with the room the header's style keeps around it: margins
    // and, in the sorted column, the arrow. Less the room every column gets.
    const QHeaderView* header = horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.state |= QStyle::State_Horizontal;
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.text = m_model->headerData(column, Qt::Horizontal).toString();
    option.textAlignment = header->defaultAlignment();
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
        option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                  : QStyleOptionHeader::SortUp;
    // On a 1000-pixel probe, a label rect 970 wide means the style keeps 30 pixels for margins and
    // arrow; FitPadding and the grid line are subtracted because callers add them back.
    constexpr int probeWidth = 1000;
    option.rect = QRect(0, 0, probeWidth, header->height());
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    return TextAdvance(header->font(), option.text) + probeWidth - label.width() - FitPadding - GridLineWidth();
}

void TDataGrid::TitleClicked(int column)
{
    const QString field = ColumnFieldName(column);
    if (m_sortMode != TSortMode::None && !field.isEmpty()) {
        const auto sameField = [&field](const TSortField& sortField) {
            return sortField.FieldName.compare(field, Qt::CaseInsensitive) == 0;
        };
        TSortList sortList = m_sortList;
        // A shift-click adds to the sort only in multi-column mode and only when a sort already
        // exists; the keys come from the header's release in eventFilter.
        const bool adding =
            m_sortMode == TSortMode::ByGridMultiColumn && (m_clickModifiers & Qt::ShiftModifier) && !sortList.isEmpty();
        if (adding) {
            // One direction for the whole sort: a column already in it turns the sort round.
            if (std::any_of(sortList.cbegin(), sortList.cend(), sameField)) {
                for (TSortField& sortField : sortList)
                    sortField.Descending = !sortField.Descending;
            } else {
                // A newly added field takes the direction the sort already has.
                sortList.append({field, sortList.first().Descending});
            }
        } else {
            // A plain click on the first sort field while it is ascending sorts descending; any
            // other plain click sorts ascending on that field alone.
            const bool descending = !sortList.isEmpty() && sameField(sortList.first()) && !sortList.first().Descending;
            sortList = {{field, descending}};
        }
        ApplySort(sortList, field);
    }
    // The header turns its own arrow on a click; the grid's sort decides.
    ShowSortIndicator();
}

void TDataGrid::SetSort(const TSortList& sortList)
{
    // The first field of the list gets the arrow.
    ApplySort(sortList, sortList.isEmpty() ? QString() : sortList.first().FieldName);
}

void TDataGrid::ApplySort(const TSortList& sortList, const QString& indicatorField)
{
    if (m_sortMode == TSortMode::None)
        return;
    m_sortList = sortList;
    // Modes other than multi-column keep only the first field.
    if (m_sortMode != TSortMode::ByGridMultiColumn && m_sortList.size() > 1)
        m_sortList.resize(1);
    // Every field takes the first field's direction, since a single direction goes to the data set
    // or to SortRequested.
    const bool descending = !m_sortList.isEmpty() && m_sortList.first().Descending;
    QStringList fields;
    for (TSortField& sortField : m_sortList) {
        sortField.Descending = descending;
        fields.append(sortField.FieldName);
    }
    m_indicatorField = indicatorField;
    ShowSortIndicator();
    if (m_sortMode == TSortMode::ByProgram) {
        if (!m_sortList.isEmpty())
            Q_EMIT SortRequested(m_sortList.first().FieldName, descending);
    } else if (DataSet() != nullptr) {
        // The fields are joined with semicolons, such as "date;amount".
        DataSet()->Sort(fields.join(u';'), descending);
    }
}

void TDataGrid::ShowSortIndicator()
{
    QHeaderView* header = horizontalHeader();
    const auto it = std::find_if(m_sortList.cbegin(), m_sortList.cend(), [this](const TSortField& sortField) {
        return sortField.FieldName.compare(m_indicatorField, Qt::CaseInsensitive) == 0;
    });
    // The arrow goes on the column of m_indicatorField only while that field is in the sort list
    // and shown as a column; otherwise no arrow is shown.
    const int column = it == m_sortList.cend() ? -1 : ColumnOfField(it->FieldName);
    if (column < 0)
        header->setSortIndicator(-1, Qt::AscendingOrder);
    else
        header->setSortIndicator(column, it->Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool TDataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // The header reports a title click on the release, without its keys.
            m_clickModifiers = static_cast<QMouseEvent*>(event)->modifiers();
            break;
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            // Taken here, so the header's own fitting at a divider does not run.
            FitColumn(FitColumnAt(mouse->position().toPoint().x()));
            return true;
        }
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

// Settings -----------------------------------------------------------------

void TDataGrid::SaveColumnLayout(TIniStorage& storage, const Settings::TGridNames& names) const
{
    // The whole section is removed first, so fields no longer in the grid leave no entries behind.
    Settings::RemoveSection(storage, names.Setting(Settings::TKey::GridColumns));
    if (m_model == nullptr)
        return;
    const QHeaderView* header = horizontalHeader();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const QString field = ColumnFieldName(column);
        // A column without a field name cannot be stored under a name and is skipped.
        if (field.isEmpty())
            continue;
        // Each field stores its visual position and its width, with -1 for a hidden column.
        const int width = header->isSectionHidden(column) ? -1 : header->sectionSize(column);
        Settings::WritePair(storage, names.Column(field), {header->visualIndex(column), width});
    }
}

void TDataGrid::RestoreColumnLayout(const TIniStorage& storage, const Settings::TGridNames& names)
{
    constexpr int LargestColumnWidth = 100000;
    if (m_model == nullptr)
        return;
    QHeaderView* header = horizontalHeader();
    const int count = header->count();
    struct TPlace {
        int position;
        bool stored;
        int column;
    };
    QList<TPlace> places;
    for (int column = 0; column < count; ++column) {
        TPlace place{header->visualIndex(column), false, column};
        const QString field = ColumnFieldName(column);
        if (!field.isEmpty() && Settings::Stored(storage, names.Column(field))) {
            const bool hidden = header->isSectionHidden(column);
            // A hidden section's size is 0, so its design width stands in as the default.
            const int width =
                hidden && column < m_columns.size() ? m_columns.at(column).width : header->sectionSize(column);
            const TIniStorage::TPlacementPair stored =
                Settings::ReadPair(storage, names.Column(field), {place.position, width});
            place = {stored[0], true, column};
            // A stored width of -1 hides the column; any other stored value shows it.
            if (stored[1] == -1) {
                header->hideSection(column);
            } else {
                header->showSection(column);
                // A width no screen holds is damage: the column keeps its own.
                header->resizeSection(column, stored[1] >= 0 && stored[1] <= LargestColumnWidth ? stored[1] : width);
            }
        }
        places.append(place);
    }
    // Columns go to their positions in ascending order; where a stored position
    // meets a column that kept its own, the stored one goes first.
    std::stable_sort(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) {
        // On equal positions a stored column goes before one that kept its own: column 3 stored at
        // 0 goes before column 0 that kept position 0.
        return a.position != b.position ? a.position < b.position : a.stored && !b.stored;
    });
    for (int position = 0; position < count; ++position)
        header->moveSection(header->visualIndex(places.at(position).column), position);
}

void TDataGrid::SaveGridSort(TIniStorage& storage, const Settings::TGridNames& names) const
{
    QStringList items;
    for (const TSortField& sortField : m_sortList)
        items.append((sortField.Descending ? QStringLiteral("D") : QStringLiteral("A")) + sortField.FieldName);
    Settings::WriteStringList(storage, names.Setting(Settings::TKey::GridSort), items);
}

void TDataGrid::RestoreGridSort(const TIniStorage& storage, const Settings::TGridNames& names)
{
    // A damaged count is as no sort stored: the grid keeps its own.
    if (Settings::ReadIntegerIn(storage, names.Setting(Settings::TKey::GridSortCount), -1) < 0)
        return;
    const QStringList items = Settings::ReadStringList(storage, names.Setting(Settings::TKey::GridSort));
    TSortList sortList;
    for (const QString& item : std::as_const(items)) {
        // An entry without a field name has nothing to sort by.
        if (item.size() < 2)
            continue;
        // Only a leading 'D' means descending; any other first character means ascending.
        sortList.append({item.mid(1), item.startsWith(u'D')});
    }
    if (!sortList.isEmpty())
        SetSort(sortList);
}
