#pragma once

#include "DomainRecords.h"
#include "TUniStringList.h"

#include <QString>

class Tdm;

/// The purposes the welcome dialog serves.
enum class TWelcomeMode { FirstRun = 1, Add = 2, Edit = 3 };

/// How the user left the welcome dialog: cancelled, or what to do with the file.
enum class TWelcomeChoice { None = 0, Create = 1, Use = 2, Restore = 3 };

/// What the data module asks of the user. The data layer shows nothing
/// itself: the program wires this to its real windows at start-up, and tests
/// replace it with a script.
class TDialogSeam
{
public:
    virtual ~TDialogSeam() = default;

    /// The password prompt ("Database is protected"); true with the entered
    /// text on Ok, false on Cancel, leaving `password` unchanged.
    virtual bool AskDatabasePassword(QString& password) = 0;
    /// A plain message box with the text and an Ok button.
    virtual void ShowMessage(const QString& text) = 0;
    /// A message box that tells of a failure (the critical icon) with an Ok button.
    virtual void ShowError(const QString& text) = 0;
    /// A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text) = 0;
    /// The category editor on `category`; true when the user confirmed.
    virtual bool EditCategory(TCategory& category, const TUniStringList<TCategory>& allCategories) = 0;
    /// The transaction editor on `transaction`; true when the user confirmed.
    virtual bool EditTransaction(TTransaction& transaction) = 0;
    /// The budget file manager over the registry of `module`, with the row of
    /// `select` selected (found by file name; nullptr: the first row). Gives the
    /// entry of the selected row when the user chose "Open selected", else nullptr.
    virtual TBudgetFile* ShowFileManager(Tdm& module, const TBudgetFile* select) = 0;
    /// The welcome dialog in `mode` on `file`. On the user's choice it has
    /// written the trimmed file name and alias into `file` and the chosen backup
    /// copy into `backupFileName`; on cancel it changes neither.
    virtual TWelcomeChoice ShowWelcomeDialog(Tdm& module, TBudgetFile& file, QString& backupFileName,
                                             TWelcomeMode mode) = 0;
};
