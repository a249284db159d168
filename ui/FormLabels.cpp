/*
 * Builds and styles form labels: right-aligned field labels tied to a buddy widget, a label
 * holding a small painted rounded square, and coloured label text. The wanted text colour is
 * passed through Contrast::ReadableOn against the label's own Window colour. Each label is created
 * with the given parent, which owns it.
 */
#include "FormLabels.h"

#include "Contrast.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace FormLabels {

QLabel* FieldLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

// parent must not be null, because its device pixel ratio sizes the pixmap so that the square
// stays sharp on high-density screens.
QLabel* Decoration(const QColor& pen, const QColor& fill, QWidget* parent)
{
    constexpr int side = 14;
    const qreal ratio = parent->devicePixelRatioF();
    // 14 logical pixels on each side, for example 28 by 28 device pixels at ratio 2.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(fill);
    // The half-pixel offset and side - 1 keep the 1-pixel pen, and its antialiasing, inside the
    // pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), 4, 4);
    // Painting is finished before the pixmap is handed to the label.
    painter.end();
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("shDecoration"));
    label->setPixmap(pixmap);
    return label;
}

} // namespace FormLabels

void FormLabels::SetTextColor(QLabel* label, const QColor& wanted, bool bold)
{
    QPalette palette = label->palette();
    // On a dark window a red is moved towards white only as far as MinimumRatio needs.
    palette.setColor(QPalette::WindowText, Contrast::ReadableOn(palette.color(QPalette::Window), wanted));
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

void FormLabels::ResetTextColor(QLabel* label)
{
    // A default QPalette and QFont are the application's defaults, so this drops any earlier
    // palette or font setting on the label, not only those made by SetTextColor.
    label->setPalette(QPalette());
    label->setFont(QFont());
}
