#pragma once

#include "TDbError.h"

struct sqlite3;

/// The error the engine reported on `db` for result `rc`, in words a user can
/// act on for the failures a user can cause (a file moved away, read-only, a
/// full disk, another program holding it), with the engine's own text after.
TDbError EngineError(sqlite3* db, int rc);

/// The failures of a database file a user can mend, as the engine reports them.
enum class TFileFailure {
    None,        ///< no failure of the file: a fault of the program or a damaged file
    ReadOnly,    ///< the file cannot be written, or was moved or deleted while open
    DiskFull,    ///< the disk holding the file is full
    InUse,       ///< another program holds the file
    Unreachable, ///< the file or its disk cannot be read or opened
};

/// Which failure of the file the engine result `code` (primary, as
/// TDbError::Code gives it) is. These are the failures EngineError words for
/// the user.
TFileFailure FileFailureOf(int code);
