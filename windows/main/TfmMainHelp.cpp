// The main window's Help menu: documentation, the maker's pages, the problem
// report and the About window.

#include "OpenAddress.h"
#include "ProgramVersion.h"
#include "SupportSettings.h"
#include "SystemText.h"
#include "THelpViewer.h"
#include "Tdm.h"
#include "TfmAbout.h"
#include "TfmException.h"
#include "TfmMain.h"

#include <QApplication>
#include <QMenuBar>

namespace {

// Read anew on each click, so a changed site applies without rebuilding the menu; when there is no
// data module (dm null), the defaults are used instead.
TSupportSettings SupportSettings()
{
    return dm ? TSupportSettings::Read(dm->Storage()) : TSupportSettings::Defaults();
}

} // namespace

void TfmMain::CreateHelpMenu()
{
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnHelp"));
    QAction* onlineHelp = help->addAction(tr("Online Help..."));
    onlineHelp->setObjectName(QStringLiteral("mnOnlineHelp"));
    // Online Help is the menu's default action, which Qt draws in bold.
    help->setDefaultAction(onlineHelp);
    connect(onlineHelp, &QAction::triggered, this,
            Action([this] { OpenAddress(this, SupportAddresses::Support(SupportSettings().site, ProgramVersion())); }));

    QAction* documentation = help->addAction(tr("Documentation"));
    documentation->setObjectName(QStringLiteral("mnDocumentation"));
    documentation->setShortcut(QKeySequence::HelpContents);
    connect(documentation, &QAction::triggered, this, Action([this] {
                // Context help goes to the focused widget only when that widget lies in this
                // window; if the focus is in another window, or nowhere, the help shown is for the
                // main window itself.
                QWidget* focus = QApplication::focusWidget();
                THelpViewer::ShowContextHelp(focus && focus->window() == this ? focus : this);
            }));
    // F1 in the other windows, where this window's shortcut does not reach;
    // the program's start installs it before any window shows.
    THelpKey::Install();

    QAction* submit = help->addAction(tr("Submit Bug/Suggestion..."));
    submit->setObjectName(QStringLiteral("mnSubmitBugReport"));
    connect(submit, &QAction::triggered, this,
            Action([this] { ShowErrorReport(this, TReportKind::Suggestion, QString(), SystemVersionText()); }));

    QAction* updates = help->addAction(tr("Check for updates..."));
    updates->setObjectName(QStringLiteral("mnCheckForUpdates"));
    connect(updates, &QAction::triggered, this, Action([this] {
                // The download page depends on the support site setting and the running program's
                // version, both read at the moment of the click.
                OpenAddress(this, SupportAddresses::Download(SupportSettings().site, ProgramVersion()));
            }));

    help->addSeparator();
    QAction* about = help->addAction(tr("About Quillpurse"));
    about->setObjectName(QStringLiteral("mnAbout"));
    connect(about, &QAction::triggered, this, Action([this] { TfmAbout::Execute(this); }));
}
