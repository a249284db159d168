#pragma once

#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>
#include <algorithm>

/// The order in which the Tab key moves through a window, read by pressing it.
namespace TabOrder {

/// The widgets of window that Tab can reach now: visible, enabled, taking
/// focus by Tab.
inline QList<QWidget*> Reachable(QWidget& window)
{
    QList<QWidget*> widgets;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        // A widget that hands its focus on (a tab widget to its tabs, a date
        // field's edit to the field) counts as the one it hands it to.
        if (widget->focusProxy() == nullptr)
            widgets.append(widget);
    }
    return widgets;
}

/// Presses Tab in window from first until the focus comes back to it or
/// leaves the window (at most limit presses); gives every widget the focus
/// went to, first included.
inline QList<QWidget*> Walk(QWidget& window, QWidget* first, int limit = 80)
{
    QList<QWidget*> visited;
    first->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    // A date field moves through its parts first: the same widget again goes on.
    for (int press = 0; focus != nullptr && focus->window() == window.window() && press < limit; ++press) {
        if (visited.isEmpty() || visited.constLast() != focus) {
            if (visited.contains(focus))
                break;
            visited.append(focus);
        }
        QTest::keyClick(focus, Qt::Key_Tab);
        QCoreApplication::processEvents();
        focus = QApplication::focusWidget();
    }
    return visited;
}

/// The place of a widget in the window as one reads it: by its row (its
/// top, with widgets whose middles share a line counting as one row), then
/// from left to right.
inline QRect PlaceIn(QWidget& window, const QWidget* widget)
{
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

/// Whether b comes after a as one reads a form: further down, or on the same
/// line further right. A widget beside a taller one (the buttons right of a
/// list) counts as on its line.
inline bool ReadsAfter(QWidget& window, const QWidget* a, const QWidget* b)
{
    const QRect ra = PlaceIn(window, a);
    const QRect rb = PlaceIn(window, b);
    const bool sameLine = rb.top() < ra.bottom() && ra.top() < rb.bottom();
    if (sameLine)
        return rb.left() >= ra.left() || rb.top() > ra.top() + ra.height() / 2;
    return rb.top() >= ra.bottom() - 1 || rb.left() > ra.right();
}

/// A text naming the widgets of a walk, for messages.
inline QString Names(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names.append(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                    : widget->objectName());
    return names.join(QStringLiteral(" > "));
}

} // namespace TabOrder
