#pragma once

// The plain records the data module and the windows pass around. They carry
// values only; reading and writing them belongs to the stores.

#include "TColor.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

/// Transaction and schedule kinds, the column `typeid` (in the records `typeId`,
/// since `typeid` is a C++ keyword).
namespace TransactionType {
enum Value : int { Expense = 1, Income = 2, Refund = 3 };

/// "Expense" for 1, "Income" for 2, nothing for any other kind.
inline QString TypeText(const QVariant& typeId)
{
    switch (typeId.toInt()) {
    case Expense:
        return QCoreApplication::translate("TransactionType", "Expense");
    case Income:
        return QCoreApplication::translate("TransactionType", "Income");
    default:
        return {};
    }
}
} // namespace TransactionType

/// The kind of account a statement line came from.
namespace StatementKind {
enum Value : int { Other = 0, BankAccount = 1, CreditCard = 2 };
} // namespace StatementKind

/// Where a statement line stands against the budget.
namespace ImportState {
enum Value : int { NotImported = 0, AlreadyImported = 1, New = 2 };
} // namespace ImportState

/// One row of table `categories`.
struct TCategory {
    int catid = 0; ///< 0 for "(no category)", -1 for "Add new..."
    QString name;
    int typeId = 0; ///< 1 expense, 2 income
    TColor color = 0;
    TColor backcolor = 0;
};

/// What a transaction and a schedule share.
struct TBaseTransaction {
    int id = 0; ///< `tid` or `atid`; 0 while not stored
    QDate date; ///< `tdate`, or a schedule's next due date `tnext`
    int typeId = 0;
    double inflow = 0;
    double outflow = 0;
    int catid = 0;
    QString notes;

    /// Puts `amount` into the amount that `typeId` uses and zeroes the other:
    /// an expense uses `outflow`, an income or a refund `inflow`, any other kind neither.
    void SetAmount(double amount)
    {
        inflow = (typeId == TransactionType::Income || typeId == TransactionType::Refund) ? amount : 0;
        outflow = typeId == TransactionType::Expense ? amount : 0;
    }
};

/// An actual transaction.
struct TTransaction : TBaseTransaction {
    int atid = 0;          ///< schedule that produced it; 0 when entered or imported
    int stype = 0;         ///< kind of that schedule; not stored
    QDate seriesStart;     ///< start of that schedule's series, whose days it keeps; not stored
    QString reference;     ///< statement line identifier of an imported transaction
    QString account;       ///< account of the statement it came from; not stored
    int statementkind = 0; ///< a StatementKind
    int importstate = 0;   ///< an ImportState
    /// A statement line whose amount did not read as one a budget holds (none,
    /// not a number, out of range): it carries no amount until the user gives
    /// it one, and is never written as it is. Not stored.
    bool amountunread = false;
    QString statementamount; ///< that amount as the statement wrote it; not stored
    /// The statement's bank id or account of this line was too long and is
    /// kept shortened; not stored.
    bool idcut = false;
};

/// A recurring transaction; `date` is its next due date.
struct TSchedule : TBaseTransaction {
    QDate tend; ///< last date it may fall due; null when it has no end
    int stype = 0;
    bool hold = false;
    QDate start; ///< `tstart`: the day the series started; null when not known
};

/// One registered budget database file.
struct TBudgetFile {
    QString FileName;
    QString Alias;
};

/// Totals of one day of the current month.
struct TDailyTotal {
    int day = 0;
    double income = 0;
    double expenses = 0;
    double refunds = 0;
};

/// The day totals of a month, in the order they were added.
class TDailyTotals
{
public:
    /// Appends a day with zero totals and returns it; the item lives as long as the collection.
    TDailyTotal* AddDay(int day)
    {
        m_items.push_back(std::make_unique<TDailyTotal>());
        m_items.back()->day = day;
        return m_items.back().get();
    }
    /// The first item of `day`, or nullptr.
    TDailyTotal* FindDay(int day) const
    {
        for (const auto& item : m_items) {
            if (item->day == day)
                return item.get();
        }
        return nullptr;
    }
    int Count() const { return static_cast<int>(m_items.size()); }
    TDailyTotal* Items(int index) const { return m_items.at(index).get(); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TDailyTotal>> m_items;
};

/// A learned rule mapping statement text to a category.
struct TCategoryImportPattern {
    int cilid = 0;
    int patterntype = 0;
    QString pattern;
    int catid = 0;
};

/// The learned import patterns, in the order they were added.
class TCategoryImportPatterns
{
public:
    /// Appends a pattern with `cilid` 0, `patterntype` 1, no text and `catid` 0.
    TCategoryImportPattern* AddPattern()
    {
        m_items.push_back(std::make_unique<TCategoryImportPattern>());
        m_items.back()->patterntype = 1;
        return m_items.back().get();
    }
    int Count() const { return static_cast<int>(m_items.size()); }
    TCategoryImportPattern* Items(int index) const { return m_items.at(index).get(); }
    void Delete(int index) { m_items.erase(m_items.begin() + index); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TCategoryImportPattern>> m_items;
};
