#pragma once

#include <QString>

class TBudgetConnection;

/// Work on whole budget files: putting a backup copy in the place of one.
class TFileMaintenance
{
public:
    explicit TFileMaintenance(TBudgetConnection& connection) : m_connection(connection) {}

    /// Puts a copy of `backupFile` in the place of `databaseFile`. The copy
    /// must open as a budget database (its password is asked for when it has
    /// one, and kept for opening the restored file when that is the current
    /// file or there is none) and pass the engine's integrity check, and an
    /// existing `databaseFile` is replaced only when the user agrees. The copy
    /// is written beside it and renamed over it in one step; the replaced
    /// file goes to the trash. False, with the database file left in its
    /// place and the reason in `reason` (empty when the user declined), when
    /// a step fails.
    bool RestoreDatabase(const QString& backupFile, const QString& databaseFile, QString* reason = nullptr);

private:
    /// Whether `backupFile` opens as a budget database (asking for its
    /// password when it has one) and passes the engine's integrity check;
    /// `password` is the one that opened it, `reason` why it failed.
    bool CheckBackupCopy(const QString& backupFile, QString& password, QString& reason);

    TBudgetConnection& m_connection;
};
