#pragma once

#include <QString>
#include <QStringList>
#include <functional>

/// File helpers shared by restoring, compacting, saving under a new name and
/// changing the password, which all put a new database file in the place of
/// an old one.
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

/// Copies the bytes of `source` into `target` (made, or emptied first) and
/// flushes them to the disk. `advance` (when given) hears
/// of the bytes copied of the whole after each part and stops the copy by
/// giving false. False when the copy did not finish, with the system's
/// reason in `error` (empty when `advance` stopped it); `target` then holds
/// a part of the file.
bool CopyContents(const QString& source, const QString& target, QString& error,
                  const std::function<bool(qint64 done, qint64 total)>& advance = {});

/// Sends the file to the desktop's trash, from where the user can bring it
/// back. Shows nothing; gives whether it went. A side file that holds the
/// replaced `shownName` (home.~qpdt for home.qpdt, in the same folder) is
/// listed in the trash under that name, so that putting it back gives the
/// file its own name.
bool MoveToTrash(const QString& fileName, const QString& shownName = QString());

/// Puts `source` in the place of `target` in one step: at every moment the
/// name `target` holds either the old file or the whole new one. Both must be
/// in the same folder. The file's data and the folder entry are flushed to
/// the disk before it returns true.
bool ReplaceAtomically(const QString& source, const QString& target);

/// Gives `source` the name `target` only when no file has that name; false,
/// with `source` left in place, when one has or the rename fails.
bool RenameNoReplace(const QString& source, const QString& target);

/// Makes `link` a second name of the file `existing` (a hard link), so that
/// the file outlives a replace of its first name.
bool HardLink(const QString& existing, const QString& link);

/// Flushes the file's data to the disk.
bool SyncFile(const QString& fileName);

/// The hidden name of a file being written beside `fileName` by an operation
/// that will rename it into place: ".home.qpdt.<random>.new". Reserves the
/// name (an empty file) and gives it; empty when the folder is not writable.
QString ReserveSideName(const QString& fileName, const QString& suffix);

/// What an interrupted replace of a database file may leave beside it.
struct TSideFiles {
    /// Copies of the file as it was before the operation (restore, compaction,
    /// password change, save-as), the most useful first.
    QStringList originals;
    /// Copies being written to take its place, not yet known to be whole.
    QStringList incoming;
};

/// The side files beside `fileName` that the program's own replace
/// operations make and remove again when they finish.
TSideFiles FindSideFiles(const QString& fileName);

/// Removes the incoming copies an interrupted write of `fileName` left
/// beside it (hidden names only); the file itself is not touched.
void RemoveIncomingCopies(const QString& fileName);

/// Clears what interrupted operations left in `folder` for any file in it:
/// incoming copies of budget files and backup copies (".<name>.XXXXXX.new")
/// are deleted, and each budget file there that has side files gets
/// CleanSideFiles. The side files of a file that is missing stay, to be
/// offered back when it is opened.
void CleanFolder(const QString& folder);

/// Removes what an interrupted replace left beside `fileName`, which must
/// exist: incoming copies are deleted, a copy of the old file that is not
/// the file itself goes to the trash, as its operation meant it to. Gives the
/// names that could not be removed.
QStringList CleanSideFiles(const QString& fileName);

/// Whether this program may write to the file or folder `path`, as the
/// system's permissions and read-only mounts say.
bool IsWritable(const QString& path);

/// Whether the two names are one file on the disk (the same inode).
bool SameFile(const QString& first, const QString& second);

} // namespace FileOps
