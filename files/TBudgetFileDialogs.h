#pragma once

#include "DomainRecords.h"

#include <QString>

/// The purposes the welcome dialog serves.
enum class TWelcomeMode { FirstRun = 1, Add = 2, Edit = 3 };

/// How the user left the welcome dialog: cancelled, or what to do with the file.
enum class TWelcomeChoice { None = 0, Create = 1, Use = 2, Restore = 3 };

/// The budget file manager.
class TFileManagerDialog
{
public:
    virtual ~TFileManagerDialog() = default;
    /// The manager over the registry, with the row of `select` selected (found
    /// by file name; nullptr: the first row). Gives the entry of the selected
    /// row when the user chose "Open selected", else nullptr.
    virtual TBudgetFile* ShowFileManager(const TBudgetFile* select) = 0;
};

/// The welcome dialog, which sets up a budget file: at the first run, or to add or edit a registry entry.
class TWelcomeDialog
{
public:
    virtual ~TWelcomeDialog() = default;
    /// The dialog in `mode` on `file`. On the user's choice it has written the
    /// trimmed file name and alias into `file` and the chosen backup copy into
    /// `backupFileName`; on cancel it changes neither.
    virtual TWelcomeChoice ShowWelcomeDialog(TBudgetFile& file, QString& backupFileName, TWelcomeMode mode) = 0;
};
