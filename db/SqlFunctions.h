#pragma once

struct sqlite3;

namespace SqlFunctions {

/// Registers on `db` the SQL functions the program's queries use:
/// iif(cond, a, b) gives a when cond is true, else b (a NULL cond gives b);
/// year(date) and month(date) read the stored date text YYYY-MM-DD and give
/// an integer, NULL for NULL or anything else; the aggregate last(value)
/// gives the value of the last row it aggregated. Throws TDbError.
void Register(sqlite3* db);

} // namespace SqlFunctions
