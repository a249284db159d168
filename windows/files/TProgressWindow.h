#pragma once

#include "TProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

/// The progress of a long operation on a budget file in a small modal
/// window. The window appears only when the operation is still running
/// `delayMs` after it began, so that quick ones show nothing; its Cancel
/// button is enabled only in the steps that may be stopped. While it shows,
/// the window is repainted and Cancel is heard at each advance.
class TProgressWindow final : public TProgress
{
public:
    TProgressWindow(QWidget* parent, const QString& title, int delayMs = 500);
    ~TProgressWindow() override;
    TProgressWindow(const TProgressWindow&) = delete;
    TProgressWindow& operator=(const TProgressWindow&) = delete;

    void Step(const QString& text, bool cancellable) override;
    bool Advance(qint64 done, qint64 total) override;

    /// The window, for the tests; shown only once the delay has passed.
    QDialog* Window() const { return m_window; }

private:
    /// Shows the window when the delay has passed; lets it repaint and hear
    /// Cancel while it shows.
    void Update();

    QPointer<QDialog> m_window;
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QElapsedTimer m_started;
    QElapsedTimer m_lastUpdate;
    int m_delayMs;
    bool m_stopAsked = false;
    bool m_cursorSet = false;
};
