#pragma once

#include <QString>

/// The failures of the budget file the user can mend, and what to do about them.
namespace FileProblems {

/// Whether an engine result `code` (primary, as TDbError::Code gives it) is a
/// problem of the budget file rather than of the program: the file moved
/// away, read-only, locked by another program, on a full or failing disk.
bool IsFileProblem(int code);

/// What the user can do about the file problem `code`; empty for any other code.
QString FileProblemAdvice(int code);

} // namespace FileProblems
