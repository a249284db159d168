#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TBudgetConnection;
class TBudgetFileRegistry;
class TIniStorage;
class TProgress;

/// Where backup copies go and how many are kept.
struct TBackupSettings {
    QString Location;  ///< the folder of the copies
    QString Suffix;    ///< put between the database's name and the time stamp
    int Histories = 0; ///< older copies kept besides the newest
};

/// One backup copy of the open budget file, as read from the copy itself.
struct TBackupCopy {
    enum class TCheck {
        NotRead,       ///< not looked into
        Passed,        ///< opens and passes the engine's integrity check
        Damaged,       ///< cannot be read, or fails the check (see Problem)
        NeedsPassword, ///< protected by a password other than the open file's
    };

    QString FileName;
    QDateTime Made; ///< when the copy was made: its name's time stamp, else the file's time
    qint64 Size = 0;
    TCheck Check = TCheck::NotRead;
    int Transactions = -1; ///< rows of `transactions`; -1 when not read
    QDate LastTransaction; ///< the latest `tdate`; null when none or not read
    QString Problem;       ///< why the copy is damaged
};

/// Dated backup copies of the open budget file: the settings, the copy made
/// whenever the connection to a changed database closes (and on demand),
/// and the list of copies kept per budget file.
///
/// A copy is a compacted copy with the database's password. It counts only
/// once it is whole, passes the engine's integrity check with that password
/// and is on record in the settings file; only then are copies beyond the
/// number kept deleted, so a copy that fails never costs the last good one.
/// The record names every copy on the disk at every moment, and may name
/// copies being deleted; a copy of the file in the folder that is not on
/// record (a backup killed before its record was written) is taken on record,
/// or deleted when another password than the file's opens it, by the next
/// backup.
class TBackups
{
public:
    /// Backs up a changed database each time `connection` closes it, and
    /// clears what interrupted operations left in the folders of a file that
    /// opens. `registry` tells which copies are other files' own.
    TBackups(TIniStorage& storage, TBudgetConnection& connection, const TBudgetFileRegistry& registry);

    TBackupSettings BackupSettings;
    /// Whether the user has set a backup location.
    bool BackupConfigured() const { return m_configured; }
    bool BackupSettingsLoaded() const { return m_loaded; }

    /// Reads the settings, unless they were read before in this run and
    /// `force` is false. Without a stored location the copies go beside the
    /// budget file they copy.
    void LoadBackupSettings(bool force);
    /// Writes the settings; the backup counts as configured from then on.
    void SaveBackupSettings();

    /// Makes one backup copy of the current budget file when `force` is set
    /// or the database was changed since it opened; closes the connection
    /// first. True when a copy was made; a failure is shown to the user and
    /// leaves the older copies and their list as they were.
    bool BackupDatabase(bool force);
    /// As BackupDatabase, but a failure is only told in `reason` (empty when
    /// the user stopped the copy or there was nothing to copy).
    bool BackupDatabase(bool force, QString& reason);

    /// The folder the copies of the current budget file go to.
    QString BackupFolder() const;
    /// The name of a new copy of the current file made at `when`, free on
    /// the disk: "<folder>/<name>_backup_yyyyMMdd_hhmmss.qpdt", with "_1",
    /// "_2"... before ".qpdt" while that name is taken.
    QString BackupFileName(const QDateTime& when) const;
    /// The names of the copies of the budget file `alias`, oldest first.
    QStringList HistoryList(const QString& alias) const;

    /// The copies of the current budget file that are still on the disk,
    /// newest first, not yet read.
    QList<TBackupCopy> BackupCopies() const;
    /// The copies of the budget file `alias` that are still on the disk,
    /// newest first, not yet read.
    QList<TBackupCopy> BackupCopiesOf(const QString& alias) const;
    /// The copies of the current budget file on record and on the disk that
    /// `password` (empty: none) does not open, oldest first: those made
    /// before a password change, or without a password.
    QStringList CopiesNotProtectedBy(const QString& password) const;
    /// Takes `copies` off the current file's record and deletes them for
    /// good (not to the trash); gives those that could not be deleted.
    QStringList DeleteCopies(const QStringList& copies);

    /// Reads `copy` with `password` (the open file's, or none, when empty):
    /// its transactions and whether it passes the engine's integrity check.
    static void InspectCopy(TBackupCopy& copy, const QString& password, TProgress* progress = nullptr);

    /// The clock the copies' time stamps come from; tests set their own.
    void SetClock(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    enum class TResult { NotNeeded, Made, Failed, Stopped };
    TResult Backup(bool force, QString& reason);
    /// Removes the copies being written that a backup of the current file
    /// cut short left in `folder`.
    void RemoveUnfinishedCopies(const QString& folder) const;
    /// Takes the copies of the current file in `folder` that are on no
    /// record into `history` (oldest first) when they open with `key` and
    /// pass the check; deletes those that only another key opens. `made` is
    /// the copy just made.
    void TakeStrayCopies(const QString& folder, const QByteArray& key, const QString& made, QStringList& history) const;
    /// Whether `copy` is on the record of a registered file other than the current one.
    bool OnOtherRecord(const QString& copy) const;
    /// Clears what interrupted operations left in the folders of the file just opened.
    void CleanFolders();

    TIniStorage& m_storage;
    TBudgetConnection& m_connection;
    const TBudgetFileRegistry& m_registry;
    std::function<QDateTime()> m_now;
    bool m_configured = false;
    bool m_loaded = false;
    bool m_locationStored = false;
};
