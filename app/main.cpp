#include "TApplication.h"
#include "TSingleInstance.h"
#include "TWindowDialogs.h"
#include "Tdm.h"
#include "TfmException.h"
#include "TfmMain.h"

#include <memory>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    // From here on an error that reaches the user opens the error report window.
    InstallErrorReportWindow();

    // The data module comes first: it chooses and opens the budget file,
    // asking through the start-up dialogs until the main window exists. A
    // file that cannot be opened is reported and leads to the file manager;
    // without a chosen file the program ends, having written nothing.
    Tdm dataModule;
    dm = &dataModule;
    const TWindowDialogs startupDialogs(dataModule);
    bool fileChosen = false;
    try {
        fileChosen = dataModule.DataModuleCreate();
    } catch (const std::exception& error) {
        TApplication::ShowError(error);
        fileChosen = dataModule.Connection().CurrentFile() != nullptr;
    }
    if (!fileChosen)
        return 0;

    // A second start hands over to the running window and ends.
    TSingleInstance instance;
    if (!instance.TryBecomePrimary()) {
        dataModule.Connection().SetModified(false);
        return 0;
    }

    std::unique_ptr<TfmMain> mainWindow;
    try {
        mainWindow = std::make_unique<TfmMain>();
    } catch (const std::exception& error) {
        TApplication::ShowError(error);
        return 1;
    }
    fmMain = mainWindow.get();
    QObject::connect(&instance, &TSingleInstance::Activated, mainWindow.get(), [window = mainWindow.get()] {
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    });
    mainWindow->show();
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
