#include "TApplication.h"

#include "TPrompt.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quillpurse"));
    setApplicationDisplayName(QStringLiteral("Quillpurse"));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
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
    TPrompt::Message(activeModalWidget() ? activeModalWidget() : activeWindow(), QString::fromUtf8(error.what()));
}
