#pragma once

#include "TDbError.h"

struct sqlite3;

/// The error the engine reported on `db` for result `rc`, in words a user can
/// act on for the failures a user can cause (a file moved away, read-only, a
/// full disk, another program holding it), with the engine's own text after.
TDbError EngineError(sqlite3* db, int rc);
