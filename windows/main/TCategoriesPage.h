#pragma once

#include "TDataGrid.h"

#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QModelIndex;
class QSplitter;
class QToolBar;
class QToolButton;
class TCategoryChart;
class TfmMain;
class TSearchEdit;
struct TReport;

/// The Categories page of the main window: the month's and the year's totals
/// of every category, the commands on categories, the selected category's
/// transactions of the month with their commands, and its six-month chart.
class TCategoriesPage : public QWidget
{
    Q_OBJECT

public:
    /// The sizes of the page's panels the user sets, kept with the window.
    struct TLayout {
        int chartWidth = 178;
        int bottomHeight = 201;
    };

    TCategoriesPage(TfmMain& main, QWidget* parent);

    /// Reloads the totals, keeping the row of the category last changed.
    void Refresh();
    void FocusSearch();
    /// The grid the mouse pointer is over, else nullptr.
    TDataGrid* GridUnderPointer() const;
    /// The width that shows the tool bars and every column whole, the chart beside them.
    int ContentWidth() const;
    /// The report the page prints: the rows its totals grid shows.
    TReport Report() const;
    TDataGrid& TotalsGrid() const { return *grCategories; }
    TDataGrid& TransactionsGrid() const { return *grTransCat; }
    TLayout Layout() const { return m_layout; }
    /// The panels take the sizes of `layout`.
    void SetLayout(const TLayout& layout);

private:
    QToolBar* CreateCategoriesToolBar();
    QWidget* CreateCategoriesBottom(QWidget* parent);
    void SetupCategoriesGrids();
    void ApplyLayout();
    void sbNewCategoryClick(int kind);
    void btCategoryEditClick();
    void btCategoryDeleteClick();
    void grCategoriesDblClick(const QModelIndex& index);
    void CategoriesCurrentChanged();
    void grCategoriesGetCellParams(TDataGrid::TCellParams& params);
    void sbEditTransCatClick();
    /// Draws the six months up to the shown one of category `catid` in the chart.
    void DrawCategoryChart(int catid);
    /// Moves the selected transactions of `grid` (or its current one) to category `catid`.
    void SetCategoryOfSelected(TDataGrid& grid, int catid);
    /// Merges the category of the current totals row into `intoCatid`, after a question.
    void MergeCategoryInto(int intoCatid);
    /// Fills `menu` with the categories of the current totals row's kind other
    /// than that row's own; choosing one runs `chosen` with its catid.
    void FillCategoryMenu(QMenu* menu, const std::function<void(int catid)>& chosen);
    void UpdateCategoryCommands();
    /// The current totals row's catid; 0 for none (or the row of uncategorised transactions).
    int CurrentCategoryRow() const;

    TfmMain& m_main;
    QAction* sbEditCategory = nullptr;
    QAction* sbDeleteCategory = nullptr;
    QToolButton* sbMergeCategory = nullptr;
    TSearchEdit* edSearchCategories = nullptr;
    QSplitter* spCategories = nullptr;
    TDataGrid* grCategories = nullptr;
    QWidget* paCategoriesBottom = nullptr;
    QSplitter* spCategoriesBottom = nullptr;
    QAction* sbEditTransCat = nullptr;
    QToolButton* sbSetCategory = nullptr;
    QAction* sbDeleteTransCat = nullptr;
    TDataGrid* grTransCat = nullptr;
    TCategoryChart* chCategory = nullptr;
    TLayout m_layout;
};
