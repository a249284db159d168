#pragma once

#include "TDataGrid.h"

#include <QWidget>

class QAction;
class QLabel;
class TfmMain;
class TSearchEdit;
struct TReport;

/// The Transactions page of the main window: its tool bar, the grid over the
/// month table, the search box and the day summary bar.
class TTransactionsPage : public QWidget
{
    Q_OBJECT

public:
    TTransactionsPage(TfmMain& main, QWidget* parent);

    /// Reloads the month's transactions, selecting the one last changed.
    void Refresh();
    /// Edit, Delete and Recur are enabled only while there is a row to act on.
    void UpdateCommands();
    /// The day bar: the totals of the day chosen, else of the current row's day.
    void UpdateDayTotals();
    void ClearSelection();
    /// Repaints the grid, whose cells of the quick add's category are marked.
    void ShowQuickAddCategory();
    void FocusSearch();
    /// The grid when the mouse pointer is over its rows, else nullptr.
    TDataGrid* GridUnderPointer() const;
    /// The width that shows the tool bar and every column whole.
    int ContentWidth() const;
    TDataGrid& Grid() const { return *grTransactions; }
    /// The report the page prints: the rows its grid shows.
    TReport Report() const;

private:
    void SetupGrid();
    /// The In and Out columns are widened to the month's largest amount.
    void FitAmountColumns();
    void GetCellParams(TDataGrid::TCellParams& params) const;
    void NewTransaction();
    void EditCurrent();
    void DeleteSelected();
    /// "Recur": a new schedule from the current transaction.
    void MakeRecurring();
    /// "Import": the statement import window; the written lines then show in every view.
    void ImportTransactions();

    TfmMain& m_main;
    QAction* sbEditTransaction = nullptr;
    QAction* sbDeleteTransaction = nullptr;
    QAction* sbMakeRecurring = nullptr;
    TSearchEdit* edSearch = nullptr;
    TDataGrid* grTransactions = nullptr;
    QLabel* laDay = nullptr;
    QLabel* laDayTotals = nullptr;
};
