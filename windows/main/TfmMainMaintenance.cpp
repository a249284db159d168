// The File menu's backup and maintenance commands and the backup settings.
// Each command closes the open database while it works (which backs it up
// when it was changed) and reopens it with the views afterwards, also when
// it failed.

#include "BudgetFileType.h"
#include "TFirstError.h"
#include "TPrompt.h"
#include "TWaitCursor.h"
#include "Tdm.h"
#include "TfmBackupSetup.h"
#include "TfmMain.h"
#include "TfmRestoreBackup.h"
#include "TfmSetDBPassword.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

// This is the opening of every restore failure message; a reason or a hint is added to it, after a
// space or as its own sentence.
const QString NotRestored = QCoreApplication::translate("TfmMainMaintenance", "The budget file was not restored.");

// Where the budget is now, and which file the next start opens: after Save
// As the user must not find the old file at the next start unawares.
QString SavedAsMessage(const QString& previous)
{
    // Read after the operation has run, so this is the copy's name, while previous is the file it
    // was saved from.
    const QString copy = dm->Connection().CurrentFileName();
    QString text = QCoreApplication::translate("TfmMainMaintenance",
                                               "The budget file was saved to the new location: \"%1\". Quillpurse goes "
                                               "on with this copy; \"%2\" stays as it was and is no longer in the "
                                               "list of budget files.")
                       .arg(QDir::toNativeSeparators(copy), QDir::toNativeSeparators(previous));
    // There are three cases: the default is the copy itself, another file (shown by its alias, or
    // by its base name when the registry does not know it, e.g. "budget" for "budget.qbf"), or no
    // file at all.
    const QString next = dm->FileRegistry().DefaultFileName();
    text += QStringLiteral("\n\n");
    if (next == copy) {
        text += QCoreApplication::translate("TfmMainMaintenance", "The next start opens this copy.");
    } else if (!next.isEmpty()) {
        const TBudgetFile* entry = dm->FileRegistry().FindFileByName(next);
        text += QCoreApplication::translate("TfmMainMaintenance", "The next start opens the default budget file "
                                                                  "\"%1\" (\"%2\").")
                    .arg(entry ? entry->Alias : QFileInfo(next).completeBaseName(), QDir::toNativeSeparators(next));
    } else {
        text += QCoreApplication::translate("TfmMainMaintenance", "The next start asks which budget file to open.");
    }
    return text;
}

} // namespace

// Appends the command at the end of the File menu; FileMenuAboutToShow looks commands up by this
// object name to enable them, and the handler runs wrapped by Action.
void TfmMain::AddFileCommand(const QString& caption, const char* name, void (TfmMain::*handler)())
{
    QAction* command = m_fileMenu->addAction(caption);
    command->setObjectName(QLatin1String(name));
    connect(command, &QAction::triggered, this, Action(handler));
}

void TfmMain::RunFileOperation(const std::function<void()>& operation)
{
    // The order is: views frozen, operation run under the wait cursor, cursor restored, then the
    // database and views reloaded even when the operation threw. TFirstError keeps the first
    // exception, and Rethrow passes it on only after the reload.
    FreezeViews();
    TFirstError first;
    {
        const TWaitCursor wait;
        first.Run(operation);
    }
    first.Run([this] { ReloadAfterDatabaseChange(); });
    first.Rethrow();
}

void TfmMain::mnBackupClick()
{
    if (!dm->Connection().IsConnected())
        return;
    TBackups& backups = dm->Backups();
    // Settings are reloaded from storage first. When none are configured, the settings dialog
    // opens; if the setup is cancelled or still empty, the command ends with no backup.
    backups.LoadBackupSettings(false);
    if (!backups.BackupConfigured()) {
        mnBackupSettingsClick();
        if (!backups.BackupConfigured())
            return;
    }
    bool made = false;
    // made stays false when the lambda throws, so no success message shows before the error goes
    // on.
    RunFileOperation([&] { made = backups.BackupDatabase(true); });
    if (made)
        TPrompt::Message(this, tr("The backup of your budget file is complete."));
}

void TfmMain::mnBackupSettingsClick()
{
    TBackups& backups = dm->Backups();
    backups.LoadBackupSettings(false);
    // The dialog edits a copy, so a cancel leaves the loaded settings untouched and nothing is
    // saved.
    TBackupSettings settings = backups.BackupSettings;
    if (!TfmBackupSetup::EditBackupSettings(this, settings))
        return;
    backups.BackupSettings = settings;
    backups.SaveBackupSettings();
}

void TfmMain::mnRestoreClick()
{
    TBackups& backups = dm->Backups();
    backups.LoadBackupSettings(false);
    const QList<TBackupCopy> copies = backups.BackupCopies();
    QString chosen;
    // With no backup copies, the user picks any file instead of a copy from the list; cancelling
    // either dialog ends the command.
    if (copies.isEmpty() ? !TfmRestoreBackup::ChooseOtherFile(*dm, this, chosen)
                         : !TfmRestoreBackup::ChooseBackup(*dm, copies, this, chosen))
        return;
    // A chosen path that is not an existing regular file is refused before the open database is
    // touched.
    if (!QFileInfo(chosen).isFile()) {
        TPrompt::Message(this, NotRestored);
        return;
    }
    const QString target = dm->Connection().CurrentFileName();
    if (target.isEmpty()) {
        TPrompt::Error(this, NotRestored + tr(" No budget file is chosen: open one first."));
        return;
    }
    bool restored = false;
    QString reason;
    RunFileOperation([&] {
        restored = dm->Maintenance().RestoreDatabase(chosen, target, &reason, dm->Connection().DatabasePassword());
    });
    // There are three outcomes: restored, not restored with no reason given, or failed with the
    // reason added to the message.
    if (restored)
        TPrompt::Message(this, tr("The budget file was restored from selected source. Previous budget file is "
                                  "moved to the trash."));
    else if (reason.isEmpty())
        TPrompt::Message(this, NotRestored); // the user kept the file
    else
        TPrompt::Error(this, NotRestored + QLatin1Char(' ') + reason);
}

void TfmMain::mnCompactClick()
{
    if (!dm->Connection().IsConnected())
        return;
    bool compacted = false;
    RunFileOperation([&] { compacted = dm->Maintenance().CompactCurrentDatabase(); });
    if (compacted)
        TPrompt::Message(this, tr("The budget file is compacted."));
}

void TfmMain::mnSaveAsClick()
{
    if (!dm->Connection().IsConnected())
        return;
    // Taken before the operation, since afterwards the connection names the copy; it seeds the
    // save dialog and the final message.
    const QString previous = dm->Connection().CurrentFileName();
    QString fileName;
    if (!TPrompt::ChooseFileName(this, BudgetFileType::Request(TPrompt::TFileDialogKind::Save, previous), fileName))
        return;
    bool saved = false;
    RunFileOperation([&] { saved = dm->Files().SaveDatabaseAs(fileName); });
    if (saved)
        TPrompt::Message(this, SavedAsMessage(previous));
}

void TfmMain::mnSetPasswordClick()
{
    if (!dm->Connection().IsConnected())
        return;
    QString password;
    if (!TfmSetDBPassword::AskNewPassword(this, password)) {
        // The views are reopened whatever the user chose.
        ReloadAfterDatabaseChange();
        return;
    }
    // Removing a password the file does not have runs no operation; the views are reloaded, as on
    // cancel, before the message shows.
    if (password.isEmpty() && dm->Connection().DatabasePassword().isEmpty()) {
        ReloadAfterDatabaseChange();
        TPrompt::Message(this, tr("The budget file has no password, so there is none to remove."));
        return;
    }
    bool changed = false;
    RunFileOperation([&] { changed = dm->Maintenance().ChangeDatabasePassword(password); });
    // An empty new password that was applied means the password was removed.
    if (changed && password.isEmpty())
        TPrompt::Message(this, tr("The password has been removed: the current budget file opens without one."));
    else if (changed)
        TPrompt::Message(this, tr("New password has been set for current budget file."));
}
