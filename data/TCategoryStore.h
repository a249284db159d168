#pragma once

#include "DomainRecords.h"
#include "TListSearch.h"
#include "TQuery.h"
#include "TUniStringList.h"

#include <QObject>
#include <stdexcept>
#include <vector>

class TBudgetConnection;
class TMonthSums;
class TPeriod;

/// A category that cannot be deleted or merged away as asked; the text is
/// worded for the user.
class TCategoryRefused : public std::runtime_error
{
public:
    explicit TCategoryRefused(const QString& message) : std::runtime_error(message.toStdString()) {}
};

/// The categories: the three in-memory category lists and their lookups, the
/// month and year-to-date totals of `quCategories` with the transactions of
/// the selected category in `quTransCat`, and every write on table `categories`.
class TCategoryStore : public QObject
{
    Q_OBJECT

public:
    /// How many rows of each table name a category: what keeps it from being
    /// deleted, and what a merge moves.
    struct TCategoryUse {
        int transactions = 0;
        int schedules = 0;
        int patterns = 0; ///< learned import patterns
    };

    TCategoryStore(TBudgetConnection& connection, const TPeriod& period, TMonthSums& sums, QObject* parent = nullptr);

    TQuery tbCategories;
    TQuery quCategories;
    TQuery quTransCat;
    TUniStringList<TCategory> AllCategories;
    TUniStringList<TCategory> ExpenseCategories;
    TUniStringList<TCategory> IncomeCategories;
    TCategoryImportPatterns ImportPatterns;

    void LoadCategories();
    /// Asks for a new category of `typeId` and stores it; its catid, or -1.
    int AddCategory(int typeId);
    /// Stores the name, kind and back colour of an existing category.
    void UpdateCategory(const TCategory& category);
    /// Deletes an unused category and its learned import patterns in one
    /// database transaction. A category that transactions or schedules still
    /// use is not touched: TCategoryRefused says why.
    void DeleteCategory(int catid);
    bool CategoryHasTransactions(int catid);
    bool CategoryHasSchedules(int catid);
    /// Why category `catid` cannot be deleted, or an empty text when nothing
    /// uses it: the message for the user names the category, counts the
    /// transactions and schedules that use it and points to the merge.
    QString DeleteRefusal(int catid);
    TCategoryUse CategoryUse(int catid);
    /// Moves every transaction, schedule and learned import pattern of
    /// `fromCatid` to the existing category `intoCatid` and deletes `fromCatid`:
    /// all of it in one database transaction, or nothing. Gives what moved.
    TCategoryUse MergeCategory(int fromCatid, int intoCatid);
    void LoadCategoryTotals(int catid);
    void LocateCategory(int catid);
    void RefreshCategoryTransactions(int tid);
    bool EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& allCategories);

    /// The category list of a type: 0 all, 1 and 3 expense, 2 income; nullptr otherwise.
    TUniStringList<TCategory>* CategoryList(int type);
    const TUniStringList<TCategory>* CategoryList(int type) const;
    /// The real categories of every kind (no "(no category)"), by name in the
    /// user's language, case ignored: what menus and choosers offer.
    std::vector<const TCategory*> CategoriesByName() const;
    int IndexOfCategory(int type, int catid) const;
    TCategory* CategoryAt(int type, int index) const;
    int CategoryIdAt(int type, int index) const;
    TCategory* FindCategory(int type, int catid) const;
    QString CategoryName(int type, int catid) const;
    int CategoryType(int type, int catid) const;
    TColor CategoryBackColor(int type, int catid) const;

    /// Stores the search text of the Categories page and applies it.
    void SetSearchText(const QString& text) { m_search.SetText(text); }
    QString SearchText() const { return m_search.Text(); }

private:
    int CountRows(const QString& table, int catid);
    /// Points quTransCat at the category of the current row of quCategories.
    void CategoriesCurrentChanged();
    /// Fills the year-to-date columns of quCategories from the month sums of
    /// `from` up to, not including, `to` (first days of months), with a row
    /// for each category id that has transactions then but no row yet.
    void FillYearToDate(const QDate& from, const QDate& to);
    void Close();

    TBudgetConnection& m_connection;
    const TPeriod& m_period;
    TMonthSums& m_sums;
    TListSearch m_search;
};
