#include "Tdm.h"
#include "TfmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillpurse"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillpurse"));

    Tdm dataModule;
    dm = &dataModule;
    TfmMain mainWindow;
    fmMain = &mainWindow;
    mainWindow.show();
    const int result = QApplication::exec();
    fmMain = nullptr;
    return result;
}
