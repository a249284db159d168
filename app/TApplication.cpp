#include "TApplication.h"

#include "ProgramVersion.h"
#include "ReportError.h"

#include <QIcon>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quillpurse"));
    setApplicationVersion(ProgramVersion());
    // No display name: Qt would add it to every window title, and the main
    // window's title already names the program and the file.
    // The desktop finds the launcher, and with it the icon, by this name.
    setDesktopFileName(QStringLiteral(QP_APP_ID));
    QIcon builtIn;
    for (const int size : {16, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    setWindowIcon(QIcon::fromTheme(QStringLiteral(QP_APP_ID), builtIn));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Every handler catches its own errors; this is the last net for one that
    // did not, so that it is reported instead of ending the program.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowError(error);
    } catch (...) {
        ShowError(std::runtime_error(tr("An unexpected error occurred.").toStdString()));
    }
    return false;
}

void TApplication::ShowError(const std::exception& error)
{
    ReportError(activeModalWidget() ? activeModalWidget() : activeWindow(), error);
}
