/*
 * Reviews bank-statement lines before they are imported and writes the chosen ones to the open
 * budget. ReviewLines builds one review per line, at the same index. ReviewByReference checks each
 * line against the imported table by bank id, account and stored amount, and falls back to plain
 * transactions for lines stored before imports were remembered. Unread amounts and credit-card
 * payments then adjust the verdicts, and FindPossibleDuplicates compares the lines still New or
 * CardPayment with stored transactions of close dates, the same amount and shared notes words.
 * WriteLines stores lines in one outer database transaction, stops at the first failure, and
 * updates the caller's lines only for those written.
 */
#include "TImportStore.h"

#include "Amounts.h"
#include "BudgetColumns.h"
#include "DisplayFormat.h"
#include "StoredValues.h"
#include "TBudgetConnection.h"
#include "TCategoryStore.h"
#include "TDbTransaction.h"
#include "TOfxReader.h"
#include "TTransactionStore.h"

#include <QCoreApplication>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace {

// Shared by both ways ReviewByReference finds a line already imported.
const QString AlreadyImportedTip = QCoreApplication::translate("TImportStore", "This transaction was already imported");

/// The signed amount of a line in its stored form, as remembered imports keep it; none for an
/// amount no budget can hold (a statement may have one), which then matches nothing.
std::optional<qint64> StoredAmount(double inflow, double outflow)
{
    // Inflow 0 and outflow 12.5 give -12.5, which is then turned into its stored form; a
    // difference IsStorableAmount rejects gives none, so that line matches no stored amount.
    const double amount = inflow - outflow;
    if (!Amounts::IsStorableAmount(amount))
        return std::nullopt;
    return Amounts::ToStored(amount);
}

std::optional<qint64> StoredAmount(const TBaseTransaction& line)
{
    return StoredAmount(line.inflow, line.outflow);
}

/// The words of a notes text that say something: runs of letters and digits of three or more, upper-cased.
QSet<QString> NotesWords(const QString& notes)
{
    // Letters are upper-cased as they are collected, so "Acme" and "ACME" are the same word.
    QSet<QString> words;
    QString word;
    auto flush = [&words, &word] {
        // Runs shorter than three are dropped: "CARD 12/03 acme" gives CARD and ACME, without 12
        // or 03.
        if (word.size() >= 3)
            words.insert(word);
        word.clear();
    };
    for (const QChar c : notes) {
        if (c.isLetterOrNumber())
            word.append(c.toUpper());
        else
            flush();
    }
    // The last run has no separator after it, so it is only kept by this final flush.
    flush();
    return words;
}

/// Whether two notes texts may describe the same payment: they share a word, or
/// one of them has none to compare (a hand-entered transaction without notes).
bool SimilarNotes(const QSet<QString>& a, const QSet<QString>& b)
{
    // A notes text with no word of three or more characters, such as "ok", counts as similar to
    // every other.
    return a.isEmpty() || b.isEmpty() || a.intersects(b);
}

// A stored transaction in the statement's date window, kept under its stored amount; its words are
// worked out once per row, not once per line compared.
struct TStoredCandidate {
    int tid = 0;
    QDate date;
    QString notes;
    QSet<QString> words;
};

// Formats a line as "date, amount, \"notes\"" for tips and error messages.
QString LineText(const TBaseTransaction& line, const QString& amount)
{
    return QStringLiteral("%1, %2, \"%3\"").arg(DisplayFormat::ShortDate(line.date), amount, line.notes);
}

QString LineText(const TBaseTransaction& line)
{
    return LineText(line, DisplayFormat::FormatFloat(QStringLiteral(",0.00"), line.inflow - line.outflow));
}

QString LineText(const TTransaction& line)
{
    // The stored inflow and outflow of a line whose amount did not read mean nothing, so the
    // statement's own text is shown instead.
    return line.amountunread ? LineText(line, TImportStore::UnreadAmountText(line))
                             : LineText(static_cast<const TBaseTransaction&>(line));
}

/// What the review says of a line whose bank id or account was shortened.
QString CutIdNote()
{
    return QCoreApplication::translate("TImportStore", "The statement's id of this line is longer than %1 characters: "
                                                       "it is kept shortened, the same way at every import")
        .arg(MaxBankIdLength);
}

/// `tip` with `note` on a line of its own after it.
QString WithNote(const QString& tip, const QString& note)
{
    return tip.isEmpty() ? note : tip + QLatin1Char('\n') + note;
}

} // namespace

TImportStore::TImportStore(TBudgetConnection& connection, const TCategoryStore& categories,
                           TTransactionStore& transactions)
    : m_connection(connection), m_categories(categories), m_transactions(transactions)
{
}

QString TImportStore::UnreadAmountText(const TTransaction& line)
{
    // Empty text shows as "no amount"; anything else is shown between curly quotes.
    const QString text = line.statementamount.trimmed();
    if (text.isEmpty())
        return QCoreApplication::translate("TImportStore", "no amount");
    QString shown;
    shown.reserve(text.size() + 2);
    shown += QChar(0x201C);
    for (const QChar c : text) {
        // A NUL or another control character shows as its picture, not as nothing.
        if (c.unicode() < 0x20)
            shown += QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            shown += QChar(0x2421);
        else
            shown += c;
    }
    shown += QChar(0x201D);
    return shown;
}

// Gives the tid of the first transaction with this trimmed reference, or 0 when there is none, the
// reference is blank or no database is open.
int TImportStore::FindByReference(const QString& reference)
{
    const QString trimmed = reference.trimmed();
    if (!m_connection.IsConnected() || trimmed.isEmpty())
        return 0;
    TDbStatement row =
        m_connection.dbConnection.Prepare(QStringLiteral("SELECT tid FROM transactions WHERE reference=:reference"),
                                          {{TransactionColumns::reference, trimmed}});
    return row.Next() ? static_cast<int>(row.Int64(0)) : 0;
}

std::vector<TLineReview> TImportStore::ReviewLines(const std::vector<TTransaction*>& lines)
{
    std::vector<TLineReview> reviews;
    reviews.reserve(lines.size());
    for (TTransaction* line : lines) {
        // The reference verdict alone sets importstate, before the later rules change the review.
        TLineReview review = ReviewByReference(*line);
        line->importstate =
            review.verdict == TLineReview::AlreadyImported ? ImportState::AlreadyImported : ImportState::New;
        // An unread amount overrides any verdict but AlreadyImported, so such a line starts
        // unchecked and says how to give it its amount.
        if (line->amountunread && review.verdict != TLineReview::AlreadyImported) {
            review.verdict = TLineReview::UnreadAmount;
            review.checked = false;
            review.tip =
                line->statementamount.trimmed().isEmpty()
                    ? QCoreApplication::translate("TImportStore", "The statement gives this line no amount: "
                                                                  "double-click it to give it one")
                    : QCoreApplication::translate("TImportStore", "The amount %1 in the statement is not one a "
                                                                  "budget can hold: double-click the line to "
                                                                  "give it its amount")
                          .arg(UnreadAmountText(*line));
        }
        // This rule only sees lines still checked, so already-imported and unread lines keep their
        // verdicts; a line with another verdict is unchecked here but keeps that verdict.
        if (review.checked && line->statementkind == StatementKind::CreditCard &&
            line->notes.toUpper().contains(QStringLiteral("PAYMENT"))) {
            review.checked = false;
            if (review.verdict == TLineReview::New) {
                review.verdict = TLineReview::CardPayment;
                review.tip = QCoreApplication::translate(
                    "TImportStore", "A payment to the card: it is usually in the budget from the bank's "
                                    "side already");
            }
        }
        // The shortened-id note is added to whatever tip the earlier rules left.
        if (line->idcut)
            review.tip = WithNote(review.tip, CutIdNote());
        reviews.push_back(review);
    }
    // Runs last, and only on lines whose verdict is still New or CardPayment.
    FindPossibleDuplicates(lines, reviews);
    return reviews;
}

TLineReview TImportStore::ReviewByReference(const TTransaction& line)
{
    TLineReview review;
    const QString reference = line.reference.trimmed();
    // A line without a bank id gets the default review; it can still be flagged later as a
    // possible duplicate.
    if (reference.isEmpty() || !m_connection.IsConnected())
        return review;

    const std::optional<qint64> amount = StoredAmount(line);
    bool seen = false;
    bool sameAccount = false;
    // Whether a remembered line is this one. An account kept whole by an older
    // version compares in its shortened form; an amount that did not read
    // cannot be compared, so account and bank id decide.
    const auto matches = [&](const QString& account, const QVariant& stored) {
        // Every row read sets seen, and sameAccount stays true once any row has the same account,
        // whether or not its amount matches.
        seen = true;
        const bool accountMatches = BoundedBankId(account) == line.account;
        sameAccount = sameAccount || accountMatches;
        const std::optional<qint64> storedAmount = StoredAmount(StoredValues::MoneyFromStored(stored), 0);
        // When the statement amount does not read, account and id alone decide; an amount
        // StoredAmount rejects never equals a stored one.
        return accountMatches && (line.amountunread || (amount && storedAmount == amount));
    };
    const auto alreadyImported = [&review] {
        review.verdict = TLineReview::AlreadyImported;
        review.checked = false;
        review.tip = AlreadyImportedTip;
        return review;
    };
    TDbStatement rows = m_connection.dbConnection.Prepare(
        QStringLiteral("SELECT account, amount FROM imported WHERE reference=:reference"),
        {{ImportedColumns::reference, reference}});
    while (rows.Next()) {
        if (matches(rows.Text(0), rows.Value(1)))
            return alreadyImported();
    }
    // Only a reference at least MaxBankIdLength - 1 long can be a shortened one; each longer
    // stored reference is shortened the same way before it is compared.
    if (line.idcut && reference.size() >= MaxBankIdLength - 1) {
        // An older version kept a long bank id whole.
        TDbStatement whole = m_connection.dbConnection.Prepare(
            QStringLiteral("SELECT account, amount, reference FROM imported WHERE length(reference) > :length"),
            {{QStringLiteral("length"), int(MaxBankIdLength)}});
        while (whole.Next()) {
            if (BoundedBankId(whole.Text(2)) == reference && matches(whole.Text(0), whole.Value(1)))
                return alreadyImported();
        }
    }
    // The id was seen but never matched: the line keeps its checked state and gets a tip saying
    // whether the account or only the amount differs.
    if (seen) {
        review.verdict = TLineReview::SameIdOtherAmount;
        review.tip =
            sameAccount ? QCoreApplication::translate("TImportStore", "Same bank id as an earlier line, other amount")
                        : QCoreApplication::translate("TImportStore", "Same bank id as an earlier line, other account");
        return review;
    }
    // Lines written before imports were remembered are known by their bank id alone.
    if (FindByReference(reference) > 0 || (line.idcut && FindByWholeReference(reference) > 0))
        return alreadyImported();
    return review;
}

int TImportStore::FindByWholeReference(const QString& shortened)
{
    // Reads every transaction with a reference longer than MaxBankIdLength and returns the first
    // whose shortened reference equals `shortened`.
    if (shortened.size() < MaxBankIdLength - 1)
        return 0;
    TDbStatement rows = m_connection.dbConnection.Prepare(
        QStringLiteral("SELECT tid, reference FROM transactions WHERE length(reference) > :length"),
        {{QStringLiteral("length"), int(MaxBankIdLength)}});
    while (rows.Next()) {
        if (BoundedBankId(rows.Text(1)) == shortened)
            return static_cast<int>(rows.Int64(0));
    }
    return 0;
}

void TImportStore::FindPossibleDuplicates(const std::vector<TTransaction*>& lines, std::vector<TLineReview>& reviews)
{
    // The window covers only New and CardPayment lines with valid dates; when none has one,
    // nothing is read.
    QDate first;
    QDate last;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TLineReview::TVerdict verdict = reviews[i].verdict;
        if (verdict != TLineReview::New && verdict != TLineReview::CardPayment)
            continue;
        const QDate date = lines[i]->date;
        if (!date.isValid())
            continue;
        first = first.isValid() ? std::min(first, date) : date;
        last = last.isValid() ? std::max(last, date) : date;
    }
    if (!first.isValid() || !m_connection.IsConnected())
        return;

    // One read of the statement's days instead of a query per line.
    std::unordered_multimap<qint64, TStoredCandidate> candidates;
    // Were DuplicateDays 3, lines dated 3 to 10 March would read transactions from 28 February up
    // to, but not including, 14 March; the upper bound is exclusive, hence the + 1.
    TDbStatement rows =
        m_connection.dbConnection.Prepare(QStringLiteral("SELECT tid, tdate, inflow, outflow, notes FROM transactions "
                                                         "WHERE tdate >= :from_date AND tdate < :to_date"),
                                          {{QStringLiteral("from_date"), first.addDays(-DuplicateDays)},
                                           {QStringLiteral("to_date"), last.addDays(DuplicateDays + 1)}});
    while (rows.Next()) {
        const std::optional<qint64> amount =
            StoredAmount(StoredValues::MoneyFromStored(rows.Value(2)), StoredValues::MoneyFromStored(rows.Value(3)));
        // A stored row whose amount cannot be held is never a candidate.
        if (!amount)
            continue;
        TStoredCandidate candidate;
        candidate.tid = static_cast<int>(rows.Int64(0));
        candidate.date = StoredValues::DateFromStored(rows.Value(1));
        candidate.notes = rows.Text(4);
        candidate.words = NotesWords(candidate.notes);
        candidates.emplace(*amount, std::move(candidate));
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
        TLineReview& review = reviews[i];
        if (review.verdict != TLineReview::New && review.verdict != TLineReview::CardPayment)
            continue;
        const TTransaction& line = *lines[i];
        const std::optional<qint64> amount = StoredAmount(line);
        if (!amount)
            continue;
        // Candidates are keyed by stored amount, so only transactions with exactly the line's
        // signed amount are looked at.
        const auto [begin, end] = candidates.equal_range(*amount);
        if (begin == end)
            continue;
        const QSet<QString> words = NotesWords(line.notes);
        for (auto it = begin; it != end; ++it) {
            const TStoredCandidate& candidate = it->second;
            // The first candidate within DuplicateDays of the line that has similar notes wins;
            // the break after it stops the search.
            if (std::abs(candidate.date.daysTo(line.date)) > DuplicateDays || !SimilarNotes(words, candidate.words))
                continue;
            // The candidate's date and notes are shown with the line's own amount, which is the
            // same once stored.
            TBaseTransaction stored;
            stored.date = candidate.date;
            stored.inflow = line.inflow;
            stored.outflow = line.outflow;
            stored.notes = candidate.notes;
            review.verdict = TLineReview::PossibleDuplicate;
            review.checked = false;
            review.duplicateTid = candidate.tid;
            review.tip = QCoreApplication::translate("TImportStore", "Possible duplicate of the transaction of %1")
                             .arg(LineText(stored));
            // The tip was just replaced, so the shortened-id note has to be added again.
            if (line.idcut)
                review.tip = WithNote(review.tip, CutIdNote());
            break;
        }
    }
}

void TImportStore::SetLineType(TTransaction& line) const
{
    // A positive inflow is a Refund when its category is an expense category, and Income
    // otherwise; a line with no inflow, even 0 and 0, is an Expense.
    if (line.inflow > 0) {
        const bool expenseCategory =
            line.catid > 0 && m_categories.CategoryType(0, line.catid) == TransactionType::Expense;
        line.typeId = expenseCategory ? TransactionType::Refund : TransactionType::Income;
    } else {
        line.typeId = TransactionType::Expense;
    }
}

TImportWriteResult TImportStore::WriteLines(const std::vector<TTransaction*>& lines)
{
    TImportWriteResult result;
    if (!m_connection.IsConnected() || lines.empty())
        return result;
    std::vector<int> tids;
    // Each line gets its own nested transaction inside the outer one; the failing line's step is
    // never committed, while the earlier lines are committed with the outer one.
    TDbTransaction all(m_connection.dbConnection);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A copy is written, so a failure leaves the caller's line untouched.
        TTransaction line = *lines[i];
        try {
            TDbTransaction step(m_connection.dbConnection);
            WriteLine(line);
            step.commit();
        } catch (const std::exception& error) {
            // failed is the index of the line that failed, and it is also the count of lines
            // written before it, which the message reports.
            result.failed = static_cast<int>(i);
            result.error = QCoreApplication::translate("TImportStore", "The line of %1 was not written: %2")
                               .arg(LineText(line), QString::fromUtf8(error.what()));
            if (i == 1)
                result.error += QCoreApplication::translate("TImportStore", "\n\nThe line before it was written.");
            else if (i > 1)
                result.error +=
                    QCoreApplication::translate("TImportStore", "\n\nThe %1 lines before it were written.").arg(i);
            // Later lines are not tried; a second run after a correction meets the written lines
            // as already imported.
            break;
        }
        tids.push_back(line.id);
    }
    all.commit();
    // Only what is stored changes the lines, so that a second run writes the rest and nothing twice.
    for (std::size_t i = 0; i < tids.size(); ++i) {
        TTransaction& line = *lines[i];
        SetLineType(line);
        line.reference = line.reference.trimmed();
        line.id = tids[i];
        line.importstate = ImportState::AlreadyImported;
    }
    result.written = static_cast<int>(tids.size());
    return result;
}

void TImportStore::WriteLine(TTransaction& line)
{
    // Throws so that WriteLines reports the line and stops, rather than storing an amount that was
    // never read.
    if (line.amountunread)
        throw std::runtime_error(QCoreApplication::translate("TImportStore", "its amount %1 does not read as one a "
                                                                             "budget can hold. Give it its amount "
                                                                             "first.")
                                     .arg(UnreadAmountText(line))
                                     .toStdString());
    SetLineType(line);
    line.reference = line.reference.trimmed();
    // atid is cleared before the insert, and the id it returns becomes the line's.
    line.atid = 0;
    line.id = m_transactions.InsertTransactionRow(line);
    // Without a bank id there is nothing to find the line by later, so no imported row is written.
    if (line.reference.isEmpty())
        return;
    // The amount is stored as inflow minus outflow, the same form ReviewByReference compares
    // against on the next import.
    m_connection.dbConnection.Execute(
        QStringLiteral("INSERT INTO imported (account, reference, amount, tid) VALUES (:account, :reference, "
                       ":amount, :tid)"),
        {{ImportedColumns::account, line.account},
         {ImportedColumns::reference, line.reference},
         {ImportedColumns::amount, Amounts::ToStored(line.inflow - line.outflow)},
         {ImportedColumns::tid, line.id}});
}
