// The File menu's items for the registered budget files and the commands
// that open another budget file.

#include "TPrompt.h"
#include "TWaitCursor.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QTimer>

namespace {

// Menu items for budget files carry a tag of 1000 and more: the "Open File"
// submenu 1000, the file at index i 1001 + i.
constexpr int FileItemTag = 1000;
const char* const TagProperty = "tag";

int Tag(const QAction* action)
{
    return action->property(TagProperty).toInt();
}

} // namespace

void TfmMain::FileMenuAboutToShow()
{
    const bool connected = dm->Connection().IsConnected();
    m_openCurrent->setVisible(!connected);
    for (const char* name : {"mnBackup", "mnCompact", "mnSaveAs", "mnSetPassword"}) {
        if (auto* command = m_fileMenu->findChild<QAction*>(QLatin1String(name)))
            command->setEnabled(connected);
    }
    BuildFileMenu();
}

void TfmMain::BuildFileMenu()
{
    const QList<QAction*> actions = m_fileMenu->actions();
    for (QAction* action : actions) {
        if (Tag(action) < FileItemTag)
            continue;
        m_fileMenu->removeAction(action);
        if (QMenu* submenu = action->menu())
            delete submenu; // it owns its items and its own menu action
        else
            delete action;
    }

    const int count = dm->FileRegistry().BudgetFiles.Count();
    if (count < 2)
        return;
    QMenu* target = m_fileMenu;
    QAction* before = m_fileMenu->actions().value(1);
    if (count >= 4) {
        target = new QMenu(tr("Open File"), m_fileMenu);
        target->menuAction()->setProperty(TagProperty, FileItemTag);
        m_fileMenu->insertMenu(before, target);
        before = nullptr;
    }
    for (int i = 0; i < count; ++i) {
        const TBudgetFile* file = dm->FileRegistry().BudgetFiles.Objects(i);
        auto* item = new QAction(tr("Open ") + file->Alias, target);
        item->setProperty(TagProperty, FileItemTag + 1 + i);
        item->setStatusTip(file->FileName);
        item->setToolTip(file->FileName);
        item->setCheckable(true);
        item->setChecked(dm->Connection().IsConnected() && dm->Connection().IsCurrentFile(file));
        connect(item, &QAction::triggered, this, Action([this, i] { OpenFileMenuItemClick(i); }));
        target->insertAction(before, item);
    }
}

void TfmMain::OpenFileMenuItemClick(int index)
{
    if (index >= 0 && index < dm->FileRegistry().BudgetFiles.Count() && dm->FileRegistry().BudgetFiles.Objects(index))
        SwitchTo(dm->FileRegistry().BudgetFiles.Objects(index));
}

void TfmMain::mnOpenManagerClick()
{
    const bool wasOpen = dm->Connection().IsConnected();
    if (const TBudgetFile* file = dm->Files().ShowFileManager(dm->Connection().CurrentFile()))
        SwitchTo(file);
    else if (wasOpen && !dm->Connection().IsConnected())
        ReloadAfterDatabaseChange(); // a backup was restored over the open file
}

void TfmMain::DamagedFileFound(const QString& problem)
{
    // A dialog in front works on the open file: it is closed once that dialog has gone.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(200, this, Action([this, problem] { DamagedFileFound(problem); }));
        return;
    }
    FreezeViews();
    try {
        const TWaitCursor wait;
        dm->Connection().ReplaceDamagedFile(problem);
    } catch (...) {
        RebindViews(false);
        throw;
    }
    RebindViews(false);
}

void TfmMain::SwitchTo(const TBudgetFile* file)
{
    // The data module leaves the new file open, or the one open before as
    // it was when the new one cannot be opened: the views are only rebound.
    FreezeViews();
    {
        const TWaitCursor wait;
        try {
            dm->Files().SwitchBudgetFile(file);
        } catch (...) {
            // The views are rebound whatever happened; the error goes on afterwards.
            RebindViews(false);
            throw;
        }
    }
    RebindViews(false);
}

void TfmMain::OpenBudgetFileAt(const QString& path)
{
    RunAction([this, &path] {
        // A dialog in front works on the open file, which must not change under it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            TPrompt::Error(modal, QCoreApplication::translate(
                                      "TfmMain", "The budget file \"%1\" was not opened: close the window \"%2\" "
                                                 "first, then open the file again.")
                                      .arg(QDir::toNativeSeparators(path), modal->windowTitle()));
            return;
        }
        FreezeViews();
        {
            const TWaitCursor wait;
            try {
                dm->Files().OpenBudgetFileAt(path);
            } catch (...) {
                RebindViews(false);
                throw;
            }
        }
        RebindViews(false);
    });
}
