#include "TApplication.h"

#include "ReportError.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quillpurse"));
    // No display name: Qt would add it to every window title, and the main
    // window's title already names the program and the file.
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
        ShowError(std::runtime_error("An unexpected error occurred."));
    }
    return false;
}

void TApplication::ShowError(const std::exception& error)
{
    ReportError(activeModalWidget() ? activeModalWidget() : activeWindow(), error);
}
