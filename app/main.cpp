#include "CommandLine.h"
#include "TApplication.h"
#include "TSingleInstance.h"
#include "TWindowDialogs.h"
#include "Tdm.h"
#include "TfmException.h"
#include "TfmMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <memory>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    // A budget file the desktop starts the program on (Exec=quillpurse %f).
    const QString fileToOpen = CommandLine::Parse(application);
    // From here on an error that reaches the user opens the error report window.
    InstallErrorReportWindow();

    Tdm dataModule;
    dm = &dataModule;
    const TWindowDialogs startupDialogs(dataModule);

    // A later start comes to the running window, and hands it its file. A
    // start on a file hands the file over before it chooses or opens any
    // file of its own, which would only ask for a password in vain.
    TSingleInstance instance;
    std::unique_ptr<TfmMain> mainWindow;
    QStringList handedOver; // files handed over before the main window exists
    QObject::connect(
        &instance, &TSingleInstance::Activated, &application,
        [&mainWindow] {
            if (!mainWindow)
                return;
            if (mainWindow->isMinimized())
                mainWindow->showNormal();
            mainWindow->raise();
            mainWindow->activateWindow();
        },
        Qt::QueuedConnection);
    QObject::connect(
        &instance, &TSingleInstance::OpenFileRequested, &application,
        [&mainWindow, &handedOver](const QString& path) {
            if (mainWindow)
                mainWindow->OpenBudgetFileAt(path);
            else
                handedOver.append(path);
        },
        Qt::QueuedConnection);
    bool primary = false;
    if (!fileToOpen.isEmpty()) {
        if (!instance.TryBecomePrimary(fileToOpen)) {
            if (instance.HandedOver())
                return 0;
            dataModule.Dialogs().ShowError(
                QCoreApplication::translate(
                    "main", "Quillpurse is running but did not answer, so the budget file \"%1\" was not opened. "
                            "Open it again once Quillpurse answers.")
                    .arg(QDir::toNativeSeparators(fileToOpen)));
            return 1;
        }
        primary = true;
    }

    // The data module comes first: it chooses and opens the budget file,
    // asking through the start-up dialogs until the main window exists. A
    // file that cannot be opened is reported and leads to the file manager;
    // without a chosen file the program ends, having written nothing.
    bool fileChosen = false;
    try {
        fileChosen = dataModule.DataModuleCreate(fileToOpen);
    } catch (const std::exception& error) {
        TApplication::ShowError(error);
        fileChosen = dataModule.Connection().CurrentFile() != nullptr;
    }
    if (!fileChosen)
        return 0;

    // A second start hands over to the running window and ends; what it
    // registered is on the disk first, for the running one to find.
    dataModule.Storage().Flush();
    if (!primary && !instance.TryBecomePrimary()) {
        dataModule.Connection().SetModified(false);
        return 0;
    }

    try {
        mainWindow = std::make_unique<TfmMain>();
    } catch (const std::exception& error) {
        TApplication::ShowError(error);
        return 1;
    }
    fmMain = mainWindow.get();
    mainWindow->show();
    for (const QString& path : std::as_const(handedOver)) {
        QMetaObject::invokeMethod(
            mainWindow.get(), [window = mainWindow.get(), path] { window->OpenBudgetFileAt(path); },
            Qt::QueuedConnection);
    }
    handedOver.clear();
    const int result = TApplication::exec();
    // A changed database is backed up while the main window can still tell
    // of a failure.
    try {
        dataModule.DataModuleDestroy();
    } catch (const std::exception& error) {
        TApplication::ShowError(error);
    }
    mainWindow.reset();
    fmMain = nullptr;
    return result;
}
