#pragma once

#include "TColor.h"
#include "TDataGridDelegate.h"
#include "TDataSetModel.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QTableView>
#include <functional>

class QMenu;
class TDataSet;
class TIniStorage;
struct TCategory;
namespace Settings {
struct TGridNames;
}

/// The data grid of the main window's pages: a read-only table over a data
/// set, with the columns the window defines, whole-row selection that stays
/// visible without focus, alternate rows in the grid's own colour, per-cell
/// colours and italics from the window, category colour swatches, sorting by a
/// click on a title, fitting a column by a double click on its title, the
/// "Change Background" menu and its column layout and sort kept in the settings.
///
/// The grid's object name is its name in the settings ("grTransactions").
/// The current row follows the data set's current row both ways.
class TDataGrid : public QTableView
{
    Q_OBJECT

public:
    /// How a click on a title sorts.
    enum class TSortMode {
        None,              ///< titles do not sort
        ByProgram,         ///< one column; the window sorts on SortRequested
        ByGrid,            ///< one column; the grid sorts its data set
        ByGridMultiColumn, ///< as ByGrid; a shift+click adds a column to the sort
    };

    /// One column of a sort: its field and direction.
    struct TSortField {
        QString FieldName;
        bool Descending = false;

        bool operator==(const TSortField&) const = default;
    };
    using TSortList = QList<TSortField>;

    /// How one cell is painted; the window's handler may change the colours
    /// and the italic style. Colours left at clDefault keep the grid's own.
    struct TCellParams {
        int Row = -1;             ///< row of the data set's view
        QString FieldName;        ///< the column's field
        bool Highlighted = false; ///< the row is selected
        TColor Background = Colors::clDefault;
        TColor FontColor = Colors::clDefault;
        bool Italic = false;
    };
    using TCellParamsHandler = std::function<void(TCellParams& params)>;

    /// The design value of the alternate-row colour: red 204, green 255, blue 204.
    static constexpr TColor DefaultAlternateRowColor = 13434828;
    /// Row and title height at the design font.
    static constexpr int DesignRowHeight = 17;

    explicit TDataGrid(QWidget* parent = nullptr);
    ~TDataGrid() override;

    // Set-up ---------------------------------------------------------------

    /// Shows `dataSet` (not owned). Call it once, before restoring a layout:
    /// a later call starts again from the columns' design widths.
    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const;
    TDataSetModel* Model() const { return m_model; }

    /// Appends a column for `fieldName` with its title, width in pixels,
    /// alignment (none: right for numbers, left otherwise) and the alignment
    /// of its title (none: the header's).
    void AddColumn(const QString& fieldName, const QString& title, int width, Qt::Alignment alignment = {},
                   Qt::Alignment titleAlignment = {});
    /// Field name of a (logical) column, or an empty text.
    QString ColumnFieldName(int column) const;
    /// The (logical) column of a field, or -1.
    int ColumnOfField(const QString& fieldName) const;

    /// One selected row (the default) or several (extended selection).
    void SetMultiSelect(bool multiSelect);
    bool MultiSelect() const;

    void SetSortMode(TSortMode mode);

    /// The handler asked for every cell before it is painted.
    void SetOnGetCellParams(TCellParamsHandler handler);
    /// The parameters the cell at `index` is painted with: the grid's defaults
    /// changed by the window's handler.
    TCellParams CellParams(const QModelIndex& index) const;
    /// The background and text colours the cell at index is painted in now.
    QColor CellBackground(const QModelIndex& index) const;
    QColor CellTextColor(const QModelIndex& index) const;

    // Colours ----------------------------------------------------------------

    TColor AlternateRowColor() const { return m_alternateRowColor; }
    void SetAlternateRowColor(TColor color);
    /// The colour dialog, starting at the alternate-row colour; OK sets it.
    /// The grid's context menu item "Change Background" runs it.
    void ChangeBackground();

    /// The category whose colour swatch is drawn in the cell at `index`, or
    /// nullptr: only in a column of field `name`, on a row whose `catid` is
    /// positive and names a category with colours other than the defaults.
    const TCategory* SwatchCategory(const QModelIndex& index) const;
    /// Where the grid finds the category of a `catid` for its swatches;
    /// without one it draws none.
    void SetCategoryLookup(std::function<const TCategory*(int catid)> lookup) { m_categoryLookup = std::move(lookup); }

    // Rows -----------------------------------------------------------------

    /// The record indexes (see TDataSet) of the selected rows, in row order.
    /// The current row is selected whenever there is one, so a single-select
    /// grid gives the current record. Record indexes stay valid through sorts
    /// and filters but not through deletes: read the keys first.
    QList<int> SelectedRecords() const;
    /// Selects the current row alone.
    void ClearSelection();
    /// Moves the current row by one line: down for a positive direction, up
    /// for a negative one; takes the focus first. The window's wheel handling
    /// calls it.
    void ScrollLine(int direction);

    // Columns and sorting ------------------------------------------------------

    /// Fits the width of a (logical) column to its title and the cells of the
    /// rows now visible: the widest text, plus the widest colour swatch, plus 4
    /// (and the grid line, which the column's width includes), at least 10. The
    /// title counts with the room its header needs (margins, sort arrow).
    void FitColumn(int column);
    /// Widens a (logical) column, never narrows it, so that the display text
    /// of every row, not only the visible ones, fits (amount columns: the
    /// month's largest amount must never show cut).
    void WidenToFit(int column);
    /// Keeps every shown column but the last, which stretches, at least as
    /// wide as its title and the display text (and colour swatch) of every
    /// row, widening them whenever the data set's rows are reset.
    void SetFitColumnsToContents(bool fit);
    /// Widens every shown column but a stretching last one to its title and
    /// contents; never narrows one.
    void FitColumnsToContents();
    /// The width that shows every shown column whole: their widths (the last,
    /// stretching column at its design width or its title), the frame and a
    /// vertical scroll bar.
    int ContentWidth() const;
    /// The column a title double click at `x` (viewport coordinates of the
    /// header) fits, or -1: the one under the point, but within 7 pixels right
    /// of a divider the column left of that divider (unless none is there).
    int FitColumnAt(int x) const;

    /// The sort in force, first column first.
    TSortList SortList() const { return m_sortList; }
    /// Applies a sort and shows its arrow. A grid that sorts by program emits
    /// SortRequested for the first column only; a grid that sorts itself sorts
    /// its data set (a sort by several columns runs in the first one's direction).
    void SetSort(const TSortList& sortList);

    // Settings -------------------------------------------------------------

    /// Writes the column layout under `names`: removes its section, then one
    /// key per column with "position,width" (width -1 for a hidden column).
    void SaveColumnLayout(TIniStorage& storage, const Settings::TGridNames& names) const;
    /// Reads the layout SaveColumnLayout wrote; missing keys, numbers that
    /// cannot be read and widths no screen holds keep the current values.
    void RestoreColumnLayout(const TIniStorage& storage, const Settings::TGridNames& names);
    /// Writes the sort list under `names`: "A" or "D" and the field name per column.
    void SaveGridSort(TIniStorage& storage, const Settings::TGridNames& names) const;
    /// Reads the sort list SaveGridSort wrote and applies it (SetSort); a
    /// damaged count keeps the grid's sort. Never throws.
    void RestoreGridSort(const TIniStorage& storage, const Settings::TGridNames& names);

    /// Typing in a read-only grid does nothing.
    void keyboardSearch(const QString& search) override;

Q_SIGNALS:
    /// A grid that sorts by program asks for a sort by one field.
    void SortRequested(const QString& fieldName, bool descending);
    /// A data row (not a title) was double-clicked.
    void RowDoubleClicked(int row);
    /// The Delete key was released on the grid.
    void DeleteKeyReleased();
    /// Enter or Return was pressed on a data row.
    void EnterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The width of the widest display text of a (logical) column, over every row.
    int WidestText(const QFont& font, int column) const;
    /// The same for an amount column, from its largest amounts; -1 for another column.
    int WidestAmount(const QFont& font, int column) const;
    /// The width a (logical) column needs for its title and the display text
    /// and swatch of every row.
    int ContentNeed(int column) const;
    /// The last column in the header's order that is shown, or -1.
    int LastShownColumn() const;
    TDataGridDelegate::TCellColors CellColorsOf(const QModelIndex& index) const;
    struct TColumnDef {
        TDataSetModel::TColumn column;
        int width = 0;
    };

    void ApplyColumns();
    void ApplySort(const TSortList& sortList, const QString& indicatorField);
    int FirstShownColumn() const;
    QPalette WantedPalette() const;
    void ApplyPalette();
    void ApplyHeights();
    void TitleClicked(int column);
    void ShowSortIndicator();
    void ViewCurrentChanged(const QModelIndex& current);
    void DataSetCurrentChanged(int row);
    int TextWidth(const QModelIndex& index) const;
    int TitleWidth(int column) const;
    int GridLineWidth() const;

    TDataSetModel* m_model = nullptr; // a child of the grid
    QList<TColumnDef> m_columns;
    TSortMode m_sortMode = TSortMode::None;
    TSortList m_sortList;
    QString m_indicatorField; // the sort column that shows the arrow
    TCellParamsHandler m_onGetCellParams;
    TColor m_alternateRowColor = DefaultAlternateRowColor;
    std::function<const TCategory*(int catid)> m_categoryLookup;
    QMenu* m_menu = nullptr;
    Qt::KeyboardModifiers m_clickModifiers;
    bool m_syncing = false;
    bool m_fitToContents = false;
};
