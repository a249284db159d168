#pragma once

#include "DomainRecords.h"
#include "TBudgetFileDialogs.h"

class TBudgetConnection;
class TBudgetFileRegistry;
class TFileMaintenance;

/// Which budget file is open: the choice at start-up, switching to another
/// file, and setting up a file through the welcome dialog.
class TBudgetFiles
{
public:
    TBudgetFiles(TBudgetConnection& connection, TBudgetFileRegistry& registry, TFileMaintenance& maintenance)
        : m_connection(connection), m_registry(registry), m_maintenance(maintenance)
    {
    }

    /// The registry entry to open at start-up: the default file, else the one
    /// opened in the file manager, else the one set up by the first-run
    /// dialog; nullptr when the user chose none.
    TBudgetFile* ChooseStartupFile();
    /// A plain start opens the default file. While no file is marked default,
    /// the registered file that is open becomes it, so that a file opened from
    /// the command line or the file manager is the one the next start opens.
    void MakeDefaultWhenNone();
    /// Opens `file`, asking for its password when it has one, and only then
    /// closes the open database, makes a copy of `file` current and saves the
    /// registry. True when `file` is open afterwards; false, with the user told
    /// why and the file that was open still open, when it cannot be opened.
    bool SwitchBudgetFile(const TBudgetFile* file);
    /// Opens the budget file at `path` (a file handed to the program by the
    /// desktop) as SwitchBudgetFile does: its registry entry, or, for a file
    /// not registered yet, a new entry named after the file (numbered when
    /// that alias is taken), registered once the file has opened. False, with
    /// the user told why, when it was not opened; the open file stays open.
    bool OpenBudgetFileAt(const QString& path);
    /// An alias for the file `fileName` that no entry has: its name without
    /// the extension, numbered from 2 when taken.
    QString AliasForFile(const QString& fileName) const;
    /// Copies the open database to `newFileName` and goes on with the copy:
    /// the current file's registry entry takes the new name (and keeps the
    /// default mark when it had it) and the copy is opened (asking for its
    /// password when it has one); the old file stays on the disk,
    /// unregistered. A current file without an entry gets one for the copy,
    /// so that a later start can open it. An existing file is replaced only when the
    /// user agrees (it goes to the trash), and never the file of another
    /// registry entry. False, with the user told why (or the user having
    /// declined), when it was not done; the old file is then still current.
    bool SaveDatabaseAs(const QString& newFileName);
    /// The file manager with `select`'s row selected; the entry to open, or nullptr.
    TBudgetFile* ShowFileManager(const TBudgetFile* select);
    /// The welcome dialog in `mode` on `file`, then what the user chose:
    /// create the database, use it, or restore a backup copy into it. True
    /// when that was done; false when the dialog was cancelled (`cancelled`
    /// set) or when it failed (the user was told why; an edited entry is then
    /// as it was). A file to use must be there and be a budget database. The
    /// default mark follows an edited entry to its new file name.
    bool EditBudgetFile(TBudgetFile& file, TWelcomeMode mode, bool* cancelled = nullptr);

private:
    /// Opens `file` as the current file and, when it opened, registers a copy
    /// of it; the registered entry, or nullptr.
    TBudgetFile* RegisterOpened(const TBudgetFile& file);
    /// The first-run dialog until the user sets up a file that opens or gives up.
    TBudgetFile* ChooseFirstRunFile();
    /// Creates, checks or restores `file` as the welcome dialog's `choice`
    /// asks; an edited entry that keeps its file name `keptFileName` is not
    /// checked again. False, with the user told why, when that failed.
    bool CarryOutWelcomeChoice(const TBudgetFile& file, TWelcomeChoice choice, const QString& backupFileName,
                               const QString& keptFileName);

    TBudgetConnection& m_connection;
    TBudgetFileRegistry& m_registry;
    TFileMaintenance& m_maintenance;
};
