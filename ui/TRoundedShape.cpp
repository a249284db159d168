#include "TRoundedShape.h"

#include <QPainter>

TRoundedShape::TRoundedShape(QWidget* parent) : QLabel(parent), m_fill(170, 255, 170)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(6, 2, 6, 2);
    // The fill is always light, so the text stays dark whatever the desktop theme.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
}

void TRoundedShape::SetFillColor(const QColor& color)
{
    if (color == m_fill)
        return;
    m_fill = color;
    update();
}

void TRoundedShape::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(m_fill.darker(130));
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    QLabel::paintEvent(event);
}
