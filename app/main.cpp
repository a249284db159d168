#include "CommandLine.h"
#include "TApplication.h"
#include "THelpViewer.h"
#include "TSingleInstance.h"
#include "TTranslations.h"
#include "TWindowDialogs.h"
#include "Tdm.h"
#include "TfmException.h"
#include "TfmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStringList>
#include <QWidget>
#include <memory>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    // Before the first text is shown, the help of the command line's too.
    const TTranslations translations{QLocale()};
    // A budget file the desktop starts the program on (Exec=quillpurse %f).
    const QString fileToOpen = CommandLine::Parse(application);
    // From here on an error that reaches the user opens the error report window,
    // and F1 opens the help of the window in front, the start-up's dialogs too.
    InstallErrorReportWindow();
    THelpKey::Install();

    Tdm dataModule;
    dm = &dataModule;
    const TWindowDialogs startupDialogs(dataModule);

    // A later start comes to the running window, and hands it its file,
    // before it chooses or opens any file of its own: that would only ask for
    // a password in vain and clear away side files the running program may
    // still need.
    TSingleInstance instance;
    std::unique_ptr<TfmMain> mainWindow;
    QStringList handedOver; // files handed over before the main window exists
    QObject::connect(
        &instance, &TSingleInstance::Activated, &application,
        [&mainWindow] {
            // Still choosing its file: the dialog that asks comes forward.
            if (!mainWindow) {
                if (QWidget* asking = QApplication::activeModalWidget()) {
                    asking->raise();
                    asking->activateWindow();
                }
                return;
            }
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
    if (!instance.TryBecomePrimary(fileToOpen)) {
        if (instance.HandedOver())
            return 0;
        dataModule.Dialogs().ShowError(
            fileToOpen.isEmpty()
                ? QCoreApplication::translate("main", "Quillpurse is running but did not answer. Try again once it "
                                                      "answers.")
                : QCoreApplication::translate(
                      "main", "Quillpurse is running but did not answer, so the budget file \"%1\" was not opened. "
                              "Open it again once Quillpurse answers.")
                      .arg(QDir::toNativeSeparators(fileToOpen)));
        return 1;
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

    try {
        mainWindow = std::make_unique<TfmMain>();
    } catch (const std::exception& error) {
        TApplication::ShowError(error);
        return 1;
    }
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
    return result;
}
