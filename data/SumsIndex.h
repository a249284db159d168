#pragma once

#include <QString>

class TDbConnection;

/// The index `tdate_sums` that the month sums, the balance and the year's
/// category totals are read from (see TMonthSums). Its structure may be whole
/// while its entries disagree with the rows it indexes (written by a tool
/// that left it out, a flipped bit in an entry): the engine's quick check
/// does not see that, and every figure read from it would be wrong.
namespace SumsIndex {

/// How the index disagrees with the transactions, in words for the user;
/// empty when it agrees, or when the file has no such index yet (bringing the
/// file up to date builds it from the rows). Compares the count, the amounts,
/// the categories and the dates summed over the index alone with the same
/// over the table's rows: two passes, no sorting. Throws TDbError.
QString Disagreement(TDbConnection& db);

/// Rebuilds every index of the transactions from their rows, in one
/// transaction, and gives what Disagreement finds then (empty: they agree).
/// Throws TDbError; a damaged table shows there as the engine's damage error.
QString Rebuild(TDbConnection& db);

} // namespace SumsIndex
