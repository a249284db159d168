#pragma once

// Drives the program's modal dialogs from window tests: the test queues what
// to do with the dialog, then runs the code that shows it.

#include <QApplication>
#include <QDialog>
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

/// The child widget of `parent` with the object name `name`, or nullptr.
template <class T> T* Child(QWidget* parent, const QString& name)
{
    return parent->findChild<T*>(name);
}

template <class T> T* Child(QWidget* parent, const char* name)
{
    return Child<T>(parent, QString::fromLatin1(name));
}
