#pragma once

#include "TDbError.h"

struct sqlite3;

/// The error the engine reported on `db` for result `rc`, in words a user can
/// act on for the failures a user can cause (a file moved away, read-only, a
/// full disk, another program holding it), with the engine's own text after.
TDbError EngineError(sqlite3* db, int rc);

/// Whether an engine result `code` (primary, as TDbError::Code gives it) is a
/// problem of the budget file rather than of the program: the file moved
/// away, read-only, locked by another program, on a full or failing disk.
/// These are the failures EngineError words for the user.
bool IsFileProblem(int code);

/// What the user can do about the file problem `code`; empty for any other code.
QString FileProblemAdvice(int code);
