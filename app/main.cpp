#include "TfmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillpurse"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillpurse"));

    TfmMain fmMain;
    fmMain.show();
    return QApplication::exec();
}
