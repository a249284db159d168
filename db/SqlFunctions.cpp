/*
 * Implements the SQL functions Register installs on a connection: the scalars iif, year and month,
 * and the aggregate last. year and month both parse a stored date through StoredDate and give NULL
 * when it fails. last keeps a duplicated value in its aggregate context across steps and frees it
 * in the final call. Check turns a failed registration into a thrown TDbError.
 */
#include "SqlFunctions.h"

#include "TDbError.h"

#include <QDate>
#include <QString>
#include <sqlite3.h>

namespace SqlFunctions {
namespace {

void Iif(sqlite3_context* context, int /*argc*/, sqlite3_value** argv)
{
    // A NULL condition stays false, so the third argument is chosen.
    bool condition = false;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        condition = sqlite3_value_int64(argv[0]) != 0;
        break;
    default:
        // Texts and reals count as their numeric value, as SQL's own CASE does.
        condition = sqlite3_value_double(argv[0]) != 0.0;
        break;
    }
    // The chosen argument is passed through with its own type, not converted.
    sqlite3_result_value(context, condition ? argv[1] : argv[2]);
}

/// The day of a stored date text (its first ten characters), or an invalid
/// date for anything else.
QDate StoredDate(sqlite3_value* value)
{
    // A text shorter than ten bytes cannot hold YYYY-MM-DD; a longer one with a time part reads as
    // its day.
    if (sqlite3_value_type(value) != SQLITE_TEXT || sqlite3_value_bytes(value) < 10)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QDate::fromString(QString::fromLatin1(text, 10), Qt::ISODate);
}

void Year(sqlite3_context* context, int /*argc*/, sqlite3_value** argv)
{
    const QDate date = StoredDate(argv[0]);
    if (date.isValid())
        sqlite3_result_int(context, date.year());
    else
        sqlite3_result_null(context);
}

void Month(sqlite3_context* context, int /*argc*/, sqlite3_value** argv)
{
    const QDate date = StoredDate(argv[0]);
    if (date.isValid())
        sqlite3_result_int(context, date.month());
    else
        sqlite3_result_null(context);
}

// last(): the aggregate context holds a copy of the latest value.
void LastStep(sqlite3_context* context, int /*argc*/, sqlite3_value** argv)
{
    // The context memory is zeroed when first allocated, so `kept` starts null and freeing it on
    // the first row does nothing.
    auto** kept = static_cast<sqlite3_value**>(sqlite3_aggregate_context(context, sizeof(sqlite3_value*)));
    if (kept == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    sqlite3_value* copy = sqlite3_value_dup(argv[0]);
    if (copy == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // Only the latest row's copy is held; the earlier one is released here.
    sqlite3_value_free(*kept);
    *kept = copy;
}

void LastFinal(sqlite3_context* context)
{
    // Asking for size 0 allocates nothing, so a group with no rows gives a null context and a NULL
    // result.
    auto** kept = static_cast<sqlite3_value**>(sqlite3_aggregate_context(context, 0));
    if (kept == nullptr || *kept == nullptr) {
        sqlite3_result_null(context);
        return;
    }
    // The result takes its own copy, so the kept value can be freed at once.
    sqlite3_result_value(context, *kept);
    sqlite3_value_free(*kept);
    *kept = nullptr;
}

void Check(sqlite3* db, int rc)
{
    // The code is reduced to its primary part, as TDbError::Code holds it elsewhere.
    if (rc != SQLITE_OK)
        throw TDbError(rc & 0xff, QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

void Register(sqlite3* db)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    Check(db, sqlite3_create_function_v2(db, "iif", 3, flags, nullptr, Iif, nullptr, nullptr, nullptr));
    Check(db, sqlite3_create_function_v2(db, "year", 1, flags, nullptr, Year, nullptr, nullptr, nullptr));
    Check(db, sqlite3_create_function_v2(db, "month", 1, flags, nullptr, Month, nullptr, nullptr, nullptr));
    // Giving step and final with no scalar function makes last an aggregate, and it is registered
    // without SQLITE_DETERMINISTIC.
    Check(db, sqlite3_create_function_v2(db, "last", 1, SQLITE_UTF8, nullptr, nullptr, LastStep, LastFinal, nullptr));
}

} // namespace SqlFunctions
