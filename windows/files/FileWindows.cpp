// The budget file windows as the data module's dialogs: the password prompt,
// the file manager and the welcome dialog.

#include "TBudgetFileDialogs.h"
#include "TWindowDialogs.h"
#include "TfmBudgetFileManager.h"
#include "TfmDBPassword.h"
#include "TfmWelcome.h"

#include <QApplication>

namespace {

class TPasswordWindow final : public TWindowDialog<TPasswordDialog>
{
public:
    using TWindowDialog::TWindowDialog;
    bool AskDatabasePassword(const TPasswordRequest& request, QString& password) override
    {
        return TfmDBPassword::Execute(Owner().Parent(), request, password);
    }
};

class TFileManagerWindow final : public TWindowDialog<TFileManagerDialog>
{
public:
    using TWindowDialog::TWindowDialog;
    TBudgetFile* ShowFileManager(const TBudgetFile* select) override
    {
        return TfmBudgetFileManager::ShowFileManager(Owner().Module(), select, Owner().Parent());
    }
};

class TWelcomeWindow final : public TWindowDialog<TWelcomeDialog>
{
public:
    using TWindowDialog::TWindowDialog;
    TWelcomeChoice ShowWelcomeDialog(TBudgetFile& file, QString& backupFileName, TWelcomeMode mode) override
    {
        // Over the active window, so that it stacks above the file manager that opened it.
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : Owner().Parent();
        return TfmWelcome::ShowWelcomeDialog(Owner().Module(), file, backupFileName, mode, parent);
    }
};

const bool passwordRegistered = TWindowDialogs::Add<TPasswordWindow>();
const bool managerRegistered = TWindowDialogs::Add<TFileManagerWindow>();
const bool welcomeRegistered = TWindowDialogs::Add<TWelcomeWindow>();

} // namespace
