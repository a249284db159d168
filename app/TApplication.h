#pragma once

#include <QApplication>

/// The program's application object. An error that no handler caught ends
/// here instead of ending the program: it is shown in a message box and the
/// event loop goes on.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    /// Shows an error that reached the application: its message in a message box.
    static void ShowError(const std::exception& error);
};
