// The desktop's standard keys for the window's commands, and toolbar buttons
// that the Tab key reaches, so that every command works without a mouse.

#include "KeyboardReach.h"
#include "TfmMain.h"

#include <QAction>
#include <QMenuBar>
#include <QShortcut>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

QList<QKeySequence> TfmMain::StandardKeys(QKeySequence::StandardKey key)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    // Some desktops bind no key to Save As or Quit; the keys most desktops use stand in.
    if (keys.isEmpty() && key == QKeySequence::SaveAs)
        keys.append(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    if (keys.isEmpty() && key == QKeySequence::Quit)
        keys.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
    return keys;
}

namespace {

// The command of the page showing whose object name begins with prefix.
QAction* PageCommand(QWidget* page, const QString& prefix)
{
    if (page == nullptr)
        return nullptr;
    for (QAction* action : page->findChildren<QAction*>()) {
        if (action->objectName().startsWith(prefix) && action->isVisible())
            return action;
    }
    return nullptr;
}

// The page's menu button standing for a command: "sbNewCategory" for "sbAddNew".
QString MenuButtonName(const QString& prefix)
{
    return prefix == QStringLiteral("sbAddNew") ? QStringLiteral("sbNewCategory") : QString();
}

QString WithKey(const QString& tip, const QKeySequence& key)
{
    return QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText));
}

} // namespace

void TfmMain::CreateStandardKeys()
{
    const auto menuCommand = [this](const char* name) {
        return menuBar()->findChild<QAction*>(QLatin1StringView(name));
    };
    if (QAction* open = menuCommand("mnOpenManager"))
        open->setShortcuts(StandardKeys(QKeySequence::Open));
    if (QAction* saveAs = menuCommand("mnSaveAs"))
        saveAs->setShortcuts(StandardKeys(QKeySequence::SaveAs));
    if (QAction* exit = menuCommand("mnExit"))
        exit->setShortcuts(StandardKeys(QKeySequence::Quit));

    // New and Print act on the page showing: each page has its own (the
    // Categories page's New is a menu, which the key opens).
    const auto pageKey = [this](QKeySequence::StandardKey key, const QString& prefix) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, prefix] {
            QWidget* page = pcMain->currentWidget();
            if (QAction* command = PageCommand(page, prefix)) {
                if (command->isEnabled())
                    command->trigger();
            } else if (auto* button = page->findChild<QToolButton*>(MenuButtonName(prefix)); button && button->menu())
                button->showMenu();
        });
        for (int page = 0; page < pcMain->count(); ++page) {
            if (QAction* command = PageCommand(pcMain->widget(page), prefix))
                command->setToolTip(WithKey(command->text(), QKeySequence(key)));
            if (auto* button = pcMain->widget(page)->findChild<QToolButton*>(MenuButtonName(prefix)))
                button->setToolTip(WithKey(button->text(), QKeySequence(key)));
        }
    };
    pageKey(QKeySequence::New, QStringLiteral("sbAddNew"));
    pageKey(QKeySequence::Print, QStringLiteral("sbPrint"));

    // Toolbar buttons take no focus by default; here Tab reaches them and
    // Space presses them.
    for (QToolBar* toolbar : findChildren<QToolBar*>())
        KeyboardReach::TabToButtons(*toolbar);
}
