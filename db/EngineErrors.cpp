/*
 * Turns an engine result code into a TDbError whose text a user can act on, and sorts the same
 * codes into TFileFailure kinds. Both functions switch on the primary code (the low byte of the
 * result), and both cover the same five primary codes, so each code EngineError words for the user
 * has a TFileFailure other than None. For worded codes, the engine's own message follows in
 * parentheses.
 */
#include "EngineErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <sqlite3.h>

TDbError EngineError(sqlite3* db, int rc)
{
    // With a connection, sqlite3_errmsg gives its latest message and the extended code can tell a
    // moved file from a read-only one; without one, only the generic text for `rc` is available.
    const QString engineText = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const char* const fileName = db ? sqlite3_db_filename(db, "main") : nullptr;
    // An in-memory or temporary database has an empty name, which falls back to the unnamed
    // wording.
    const QString file = fileName && *fileName ? QCoreApplication::translate("EngineErrors", "The budget file \"%1\"")
                                                     .arg(QDir::toNativeSeparators(QString::fromUtf8(fileName)))
                                               : QCoreApplication::translate("EngineErrors", "The budget file");
    QString words;
    // Masking drops the extended bits, so for example SQLITE_READONLY_DBMOVED lands in the
    // SQLITE_READONLY case.
    switch (rc & 0xff) {
    case SQLITE_READONLY:
        words = extended == SQLITE_READONLY_DBMOVED
                    ? file + QCoreApplication::translate(
                                 "EngineErrors", " was moved or deleted while it was open; the change was not saved.")
                    : file + QCoreApplication::translate(
                                 "EngineErrors", " cannot be written (it is read-only); the change was not saved.");
        break;
    case SQLITE_FULL:
        words = QCoreApplication::translate("EngineErrors", "The disk is full; the change was not saved.");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        words = file + QCoreApplication::translate(
                           "EngineErrors", " is in use by another program; the change was not saved. Try again later.");
        break;
    case SQLITE_IOERR:
        words = file + QCoreApplication::translate("EngineErrors", " cannot be read or written.");
        break;
    case SQLITE_CANTOPEN:
        words = file + QCoreApplication::translate("EngineErrors", " cannot be opened.");
        break;
    default:
        // Codes a user cannot mend keep only the engine's text, still with the primary code.
        return TDbError(rc & 0xff, engineText);
    }
    return TDbError(rc & 0xff, words + QStringLiteral(" (") + engineText + QLatin1Char(')'));
}

TFileFailure FileFailureOf(int code)
{
    // These cases must stay in step with EngineError's switch.
    switch (code & 0xff) {
    case SQLITE_READONLY:
        return TFileFailure::ReadOnly;
    case SQLITE_FULL:
        return TFileFailure::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TFileFailure::InUse;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return TFileFailure::Unreachable;
    default:
        return TFileFailure::None;
    }
}
