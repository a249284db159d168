#pragma once

#include <QString>

/// File helpers shared by restoring, compacting and saving under a new name,
/// which all replace a database file by copy-and-swap.
namespace FileOps {

/// The name of the side file beside `fileName`: its extension gets a "~" in
/// front (home.qpdt becomes home.~qpdt); a name without extension gets ".~".
QString TildeName(const QString& fileName);

/// Renames `source` to `target`, replacing an existing target only when
/// `replace` is set. Where renaming fails (another file system) the file is
/// copied and the source removed after a successful copy.
bool Move(const QString& source, const QString& target, bool replace);

/// Copies `source` to `target`, replacing an existing target only when
/// `overwrite` is set. When `target` is a folder the copy keeps the source's
/// name inside it.
bool Copy(const QString& source, const QString& target, bool overwrite);

/// Sends the file to the desktop's trash, from where the user can bring it
/// back. Shows nothing; gives whether it went.
bool MoveToTrash(const QString& fileName);

} // namespace FileOps
