#include "TSingleInstance.h"
#include "TWindowDialogs.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillpurse"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillpurse"));

    // The data module comes first: it chooses and opens the budget file,
    // asking through the start-up dialogs until the main window exists.
    Tdm dataModule;
    dm = &dataModule;
    TWindowDialogs startupDialogs;
    dataModule.SetDialogs(&startupDialogs);
    if (!dataModule.DataModuleCreate())
        return 0;

    // A second start hands over to the running window and ends.
    TSingleInstance instance;
    if (!instance.TryBecomePrimary()) {
        dataModule.SetModified(false);
        return 0;
    }

    TfmMain mainWindow;
    fmMain = &mainWindow;
    QObject::connect(&instance, &TSingleInstance::Activated, &mainWindow, [&mainWindow] {
        if (mainWindow.isMinimized())
            mainWindow.showNormal();
        mainWindow.raise();
        mainWindow.activateWindow();
    });
    mainWindow.show();
    const int result = QApplication::exec();
    fmMain = nullptr;
    return result;
}
