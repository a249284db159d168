#include "TRoundedShape.h"

#include "Contrast.h"

#include <QPainter>

TRoundedShape::TRoundedShape(QWidget* parent) : QLabel(parent), m_fill(170, 255, 170)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(6, 2, 6, 2);
}

void TRoundedShape::SetFillColor(const QColor& color)
{
    if (color == m_fill)
        return;
    m_fill = color;
    update();
}

QColor TRoundedShape::TextColor() const
{
    // The fill shows the balance and is always light, so a dark theme's light
    // text turns dark on it.
    return Contrast::ReadableOn(m_fill, palette().color(QPalette::WindowText));
}

void TRoundedShape::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_fill.darker(130));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setPen(TextColor());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}
