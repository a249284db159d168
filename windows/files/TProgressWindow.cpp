/*
 * Shows a long operation's progress in an application-modal window that stays hidden until
 * `delayMs` has passed since construction. Step sets the text and whether Cancel may be pressed,
 * and Advance moves the bar. Both call Update, which shows the window once the delay is over and
 * then runs pending events, so the window repaints and hears Cancel. Pressing Cancel only sets a
 * flag, which Advance returns to the caller; the operation itself must stop. The registered
 * TProgressWindows gives these windows to code that asks for a progress.
 */
#include "TProgressWindow.h"

#include "TProgressDialog.h"
#include "TWindowDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// How often the window is brought up to date while it shows.
constexpr int UpdateIntervalMs = 50;
// The bar's resolution: a known total is scaled onto 0..1000.
constexpr int BarSteps = 1000;

// Escape and the close box stand for Cancel, and only while it is enabled.
class TProgressFrame final : public QDialog
{
public:
    using QDialog::QDialog;
    // Set by the owning TProgressWindow; while it is null, Escape and the close box do nothing.
    QPushButton* cancel = nullptr;

    void reject() override
    {
        if (cancel && cancel->isEnabled())
            cancel->click();
    }
};

} // namespace

// The window starts hidden with a busy bar (range 0..0) and Cancel disabled; the delay is counted
// from here, not from the first Step.
TProgressWindow::TProgressWindow(QWidget* parent, const QString& title, int delayMs) : m_delayMs(delayMs)
{
    auto* frame = new TProgressFrame(parent);
    m_window = frame;
    frame->setObjectName(QStringLiteral("fmProgress"));
    frame->setWindowTitle(title);
    frame->setWindowModality(Qt::ApplicationModal);
    m_label = new QLabel(frame);
    m_label->setObjectName(QStringLiteral("laStep"));
    m_label->setWordWrap(true);
    m_label->setMinimumWidth(m_label->fontMetrics().averageCharWidth() * 58);
    m_bar = new QProgressBar(frame);
    m_bar->setObjectName(QStringLiteral("pbProgress"));
    m_bar->setRange(0, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, frame);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("btCancel"));
    m_cancel->setEnabled(false);
    frame->cancel = m_cancel;
    // Once asked, the stop stays asked: Step never enables Cancel again, and every later Advance
    // returns false.
    QObject::connect(m_cancel, &QPushButton::clicked, frame, [this] {
        m_stopAsked = true;
        m_cancel->setEnabled(false);
        m_label->setText(QCoreApplication::translate("TProgressWindow", "Stopping..."));
    });
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_started.start();
}

TProgressWindow::~TProgressWindow()
{
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
    delete m_window.data();
}

void TProgressWindow::Step(const QString& text, bool cancellable)
{
    if (!m_window)
        return;
    m_label->setText(text);
    m_cancel->setEnabled(cancellable && !m_stopAsked);
    m_bar->setRange(0, 0);
    m_lastUpdate.invalidate();
    Update();
}

// Example: done 250 of total 1000 gives 250 * 1000 / 1000 = 250, a quarter of the bar; a done
// beyond total is clamped to 1000. A total of 0 or less shows the busy bar. Events run at most
// every 50 ms, however often this is called.
bool TProgressWindow::Advance(qint64 done, qint64 total)
{
    if (!m_window)
        return !m_stopAsked;
    if (total > 0) {
        m_bar->setRange(0, BarSteps);
        m_bar->setValue(int(std::clamp<qint64>(done * BarSteps / total, 0, BarSteps)));
    } else {
        m_bar->setRange(0, 0);
    }
    if (!m_lastUpdate.isValid() || m_lastUpdate.elapsed() >= UpdateIntervalMs)
        Update();
    return !m_stopAsked;
}

void TProgressWindow::Update()
{
    m_lastUpdate.start();
    // The window and the cursor are each set up once, on the first call after the delay; the
    // destructor restores the cursor.
    if (!m_window->isVisible() && m_started.elapsed() >= m_delayMs) {
        m_window->show();
        // The pointer says "busy" but may still press Cancel.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorSet = true;
    }
    if (m_window->isVisible())
        QCoreApplication::processEvents();
}

namespace {

class TProgressWindows final : public TWindowDialog<TProgressDialog>
{
public:
    using TWindowDialog::TWindowDialog;
    std::unique_ptr<TProgress> StartProgress(const QString& title) override
    {
        // Parented to the topmost modal window, if any, so the progress stays above it.
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : Owner().Parent();
        return std::make_unique<TProgressWindow>(parent, title);
    }
};

const bool registered = TWindowDialogs::Add<TProgressWindows>();

} // namespace
