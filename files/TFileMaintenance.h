#pragma once

#include <QString>

class TBackups;
class TBudgetConnection;
class TProgress;

/// Work on whole budget files: putting a backup copy in the place of one,
/// compacting the open one, copying it to another name and changing its
/// password. Each closes the connection while it works (which backs up a
/// changed database) and leaves it closed: the caller reopens. A file is only
/// ever replaced by one rename of a checked copy written beside it, so its
/// name holds the old file or the whole new one at every moment.
class TFileMaintenance
{
public:
    TFileMaintenance(TBudgetConnection& connection, TBackups& backups) : m_connection(connection), m_backups(backups) {}

    /// Rewrites the open database file compacted, with its password. False,
    /// with the user told why (not when the user stopped it), when it failed;
    /// the file is then as it was.
    bool CompactCurrentDatabase();

    /// Gives the open database the password `newPassword` (empty: none).
    /// A backup copy with the old password is made first, changed or not,
    /// and the password is not changed without it. False, with the user told
    /// why, when that or the change failed; the file and its password are
    /// then as they were. Nothing is done, and true given, for no password
    /// on a file that has none. Once a password is set, the user is told how
    /// many backup copies it does not protect and may delete them.
    bool ChangeDatabasePassword(const QString& newPassword);

    /// Copies the closed current database file to `target`, replacing a file
    /// there (which goes to the trash). The copy is written beside `target`
    /// and must open with the current password and pass the engine's
    /// integrity check before it takes the name. False, with the reason in
    /// `reason` (empty when the user stopped it), when it failed; `target`
    /// is then as it was.
    bool CopyDatabaseFile(const QString& target, QString& reason);

    /// Puts a copy of `backupFile` in the place of `databaseFile`. The copy
    /// must open as a budget database (its password is asked for when it has
    /// one, and kept for opening the restored file when that is the current
    /// file or there is none) and pass the engine's integrity check, and an
    /// existing `databaseFile` is replaced only when the user agrees. The copy
    /// is written beside it and renamed over it in one step; the replaced
    /// file goes to the trash. False, with the database file left in its
    /// place and the reason in `reason` (empty when the user declined), when
    /// a step fails.
    /// `knownPassword`, when it opens the copy, spares the question.
    bool RestoreDatabase(const QString& backupFile, const QString& databaseFile, QString* reason = nullptr,
                         const QString& knownPassword = QString());

    /// Puts a copy of the sound backup copy `backupFile` (opened with
    /// `password`) in the place of the damaged `databaseFile`, which is kept
    /// as `keptName` beside it: never deleted, never written. The copy is
    /// written beside the file, checked, and renamed over it in one step.
    /// False, with everything as it was and the reason in `reason` (empty
    /// when the user stopped it), when a step fails.
    bool ReplaceDamagedFile(const QString& backupFile, const QString& databaseFile, const QString& keptName,
                            const QString& password, QString& reason);

private:
    /// The step a copy for a replace stopped at.
    enum class TCopyStep { Done, Copying, Checking };
    /// Copies `source` to `copy` (which takes the permissions of `source`)
    /// and checks that the copy opens with `password` and passes the engine's
    /// integrity check, telling `progress` (may be none) `copyingText`, then
    /// the check. On failure `copy` is removed and `error` says why (empty
    /// when the user stopped it).
    TCopyStep CopyAndCheck(const QString& source, const QString& copy, const QString& password, TProgress* progress,
                           const QString& copyingText, QString& error);
    /// Whether `backupFile` opens as a budget database (asking for its
    /// password when it has one) and passes the engine's integrity check;
    /// `password` is tried first and is the one that opened it, `reason` why
    /// it failed.
    bool CheckBackupCopy(const QString& backupFile, QString& password, QString& reason);
    /// Puts the whole, checked file `incoming`, written beside `target`, in
    /// its place in one rename; a file replaced goes to the trash. False,
    /// with `target` as it was and `incoming` left to the caller, on failure.
    bool PutInPlace(const QString& incoming, const QString& target, QString& reason);
    /// Tells how many copies of the current file `newPassword` does not
    /// open, and deletes them when the user agrees.
    void OfferToDeleteOpenCopies(const QString& newPassword);

    TBudgetConnection& m_connection;
    TBackups& m_backups;
};
