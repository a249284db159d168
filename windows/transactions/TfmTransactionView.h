#pragma once

#include "TListSearch.h"

#include <QDate>
#include <QDialog>
#include <memory>

class QAction;
class TDataGrid;
class TQuery;
class TSearchEdit;
class TfmMain;

/// The transactions view: the transactions of one category (or of none, or of
/// all) over a period, in a window of their own, with their own search, sort,
/// edit and delete. The list is a snapshot taken when the window opens.
class TfmTransactionView : public QDialog
{
    Q_OBJECT

public:
    /// The periods ShowCategoryTransactions shows around a date.
    enum TRange {
        RangeDay = 0,        ///< the date alone
        RangeMonth = 1,      ///< the date's month
        RangeYearToDate = 2, ///< 1 January of the date's year to the end of its month
    };

    /// Shows the transactions of category `catid` (0: without a category,
    /// negative: of every category) in the period `range` of `date`.
    static void ShowCategoryTransactions(TfmMain& owner, int range, int catid, const QDate& date);
    /// Shows the transactions of `catid` dated `from` through `to` modally over
    /// `owner`; nothing shows without an open database.
    static void ShowTransactionView(TfmMain& owner, int catid, const QDate& from, const QDate& to);
    /// The caption: the category's name ("Transactions" for all of them,
    /// "Undefined Category" for none), then the period in short dates.
    static QString ViewTitle(int catid, const QDate& from, const QDate& to);

    /// A view of `list` (open, not null), which it keeps; the main window
    /// `owner` edits and deletes its transactions and refreshes its own views.
    TfmTransactionView(TfmMain& owner, std::unique_ptr<TQuery> list);
    ~TfmTransactionView() override;

    /// Closes the window, keeping its placement and columns in the settings.
    void done(int result) override;

    TQuery& List() const { return *m_list; }

    TDataGrid* grTransactionsView;
    TSearchEdit* edSearch;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sbEditClick();
    void sbDeleteClick();
    void UpdateCommands();
    void RestoreState();
    void SaveState();

    TfmMain& m_owner;
    // Declared before the list, which calls its filter while it lives.
    TListSearch m_search;
    std::unique_ptr<TQuery> m_list;
    QAction* m_sbEdit = nullptr;
    QAction* m_sbDelete = nullptr;
    bool m_stateRestored = false;
    bool m_stateSaved = false;
};
