#pragma once

// Drives the program's modal dialogs from window tests: the test queues what
// to do with the dialog, then runs the code that shows it.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>

/// Runs `action` on the modal dialog as soon as it is shown. A fallback closes
/// that dialog if it is still open five seconds later, so that a failed check
/// cannot hang the suite. The fallback belongs to the dialog and stops when the
/// dialog closes, so it can never close a dialog shown later.
inline void WhenModal(std::function<void(QDialog*)> action)
{
    QTimer::singleShot(0, [action = std::move(action)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* fallback = new QTimer(dialog);
        fallback->setSingleShot(true);
        QObject::connect(fallback, &QTimer::timeout, dialog, &QDialog::reject);
        QObject::connect(dialog, &QDialog::finished, fallback, &QTimer::stop);
        fallback->start(5000);
        action(dialog);
    });
}

/// Runs `action` on the modal dialog with the object name `name` as soon as it
/// is shown; dialogs shown before it may come and go (for a dialog that opens
/// after another one closes, or one opened by a queued event). Fails the test
/// when none is shown within five seconds; closes it, as WhenModal does, when
/// it is still open five seconds after it was shown.
inline void WhenModalNamed(const QString& name, std::function<void(QDialog*)> action)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QElapsedTimer deadline;
    deadline.start();
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, name, action = std::move(action)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name) {
            if (deadline.elapsed() > 5000) {
                poll->stop();
                poll->deleteLater();
                QFAIL(qPrintable(QStringLiteral("No window %1 was shown").arg(name)));
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        auto* fallback = new QTimer(dialog);
        fallback->setSingleShot(true);
        QObject::connect(fallback, &QTimer::timeout, dialog, &QDialog::reject);
        QObject::connect(dialog, &QDialog::finished, fallback, &QTimer::stop);
        fallback->start(5000);
        action(dialog);
    });
    poll->start(5);
}

/// While it lives, fails the test when a modal dialog other than one named
/// `allowed` is shown, and closes that dialog so that the test goes on.
class TNoModal
{
public:
    explicit TNoModal(const QString& allowed = {})
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, allowed] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || (!allowed.isEmpty() && dialog->objectName() == allowed))
                return;
            dialog->reject();
            QFAIL(qPrintable(QStringLiteral("Unexpected window: ") + dialog->windowTitle()));
        });
        m_poll.start(5);
    }
    TNoModal(const TNoModal&) = delete;
    TNoModal& operator=(const TNoModal&) = delete;

private:
    QTimer m_poll;
};

/// The child widget of `parent` with the object name `name`, or nullptr.
template <class T> T* Child(QWidget* parent, const QString& name)
{
    return parent->findChild<T*>(name);
}

template <class T> T* Child(QWidget* parent, const char* name)
{
    return Child<T>(parent, QString::fromLatin1(name));
}
