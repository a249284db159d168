#pragma once

#include "DomainRecords.h"

#include <QString>
#include <vector>

class TBudgetConnection;
class TCategoryStore;
class TTransactionStore;

/// How one statement line stands against the budget, and whether the review
/// proposes to write it.
struct TLineReview {
    enum TVerdict {
        New,               ///< not seen before
        AlreadyImported,   ///< account, bank id and amount match a line written before
        SameIdOtherAmount, ///< the bank id was seen with another amount or account: new all the same
        PossibleDuplicate, ///< a new bank id, but a stored transaction looks the same
        CardPayment,       ///< a payment to a credit card, usually in the budget from the bank's side
        UnreadAmount,      ///< the statement gives no amount that reads: the user gives it one
    };
    TVerdict verdict = New;
    /// Whether the line starts checked.
    bool checked = true;
    /// What the user is told about the line; empty for a plain new line.
    QString tip;
    /// The stored transaction a possible duplicate looks like.
    int duplicateTid = 0;
};

/// How writing the checked lines went.
struct TImportWriteResult {
    /// How many lines were written, all of them before `failed`.
    int written = 0;
    /// The index of the line that could not be written, or -1.
    int failed = -1;
    /// Why, naming the line, in words for the user; empty when all were written.
    QString error;
};

/// Statement import against the open budget: which lines are already in it,
/// the kind each line is written as, and writing the lines the user keeps.
///
/// Every written line is remembered by account, bank id (FITID) and amount in
/// table `imported`, also when its transaction is deleted later. Banks reuse a
/// bank id for a purchase and its fee, or across accounts, so a line counts as
/// imported only when all three match; files written before that table are
/// checked by the transactions' `reference` alone.
class TImportStore
{
public:
    /// Days either side of a line's date in which a stored transaction of the
    /// same amount can be the same payment under another bank id.
    static constexpr int DuplicateDays = 3;

    TImportStore(TBudgetConnection& connection, const TCategoryStore& categories, TTransactionStore& transactions);

    /// The `tid` of a transaction whose `reference` is `reference` (trimmed), or 0.
    int FindByReference(const QString& reference);

    /// Reviews `lines`: sets each line's `importstate` (AlreadyImported or New)
    /// and gives one review per line, in the same order. A line whose amount
    /// did not read starts unchecked and says so; one whose bank id was
    /// shortened says that too. A bank id written whole by an older version
    /// is recognised in its shortened form.
    std::vector<TLineReview> ReviewLines(const std::vector<TTransaction*>& lines);

    /// How the review shows the amount of a line whose amount did not read:
    /// the statement's text in quotes, its control characters made visible, or
    /// a word saying that there is none.
    static QString UnreadAmountText(const TTransaction& line);

    /// Gives `line` its kind by the direction of its money and its category: an
    /// outflow is an expense, an inflow an income, or a refund when it is
    /// given an expense category.
    void SetLineType(TTransaction& line) const;

    /// Writes `lines` in order, each with its kind (SetLineType), as one
    /// database transaction in which each line is its own step: a line that
    /// cannot be written (an amount that did not read among them) stops the
    /// run, the lines before it stay written, and the result names it. Each written line is remembered for later
    /// statements and becomes AlreadyImported. Throws TDbError when what was
    /// written cannot be stored; nothing is written then.
    TImportWriteResult WriteLines(const std::vector<TTransaction*>& lines);

private:
    TLineReview ReviewByReference(const TTransaction& line);
    int FindByWholeReference(const QString& shortened);
    void FindPossibleDuplicates(const std::vector<TTransaction*>& lines, std::vector<TLineReview>& reviews);
    void WriteLine(TTransaction& line);

    TBudgetConnection& m_connection;
    const TCategoryStore& m_categories;
    TTransactionStore& m_transactions;
};
