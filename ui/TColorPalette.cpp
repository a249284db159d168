/*
 * Draws a grid of colour squares, SquareSize pixels each, laid out left to right in rows of
 * m_columns, and lets the mouse or arrow keys pick one. The setters only store state and repaint,
 * and SetSelectedIndex reports nothing. Only Choose, reached from the mouse and key handlers,
 * emits ColorChosen, and it drops any index outside the list. Painting and hit testing both follow
 * the placement SquareRect gives.
 */
#include "TColorPalette.h"

#include "ColorConvert.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TColorPalette::TColorPalette(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TColorPalette::SetColors(const QList<TColor>& colors)
{
    m_colors = colors;
    m_selected = -1;
    updateGeometry();
    update();
}

void TColorPalette::SetColumns(int columns)
{
    // A zero or negative count becomes 1, so Rows and SquareRect never divide by zero.
    m_columns = std::max(1, columns);
    updateGeometry();
    update();
}

void TColorPalette::SetSelectedIndex(int index)
{
    m_selected = index >= 0 && index < m_colors.size() ? index : -1;
    update();
}

int TColorPalette::Rows() const
{
    // Ceiling division: 10 colours in 9 columns give (10 + 8) / 9 = 2 rows, and no colours give 0.
    return static_cast<int>((m_colors.size() + m_columns - 1) / m_columns);
}

QRect TColorPalette::SquareRect(int index) const
{
    // Index 10 with 9 columns lands in column 1 of row 1, at (10, 10).
    return {(index % m_columns) * SquareSize, (index / m_columns) * SquareSize, SquareSize, SquareSize};
}

QSize TColorPalette::sizeHint() const
{
    // One pixel more each way for the closing edge of the last squares.
    return {m_columns * SquareSize + 1, Rows() * SquareSize + 1};
}

void TColorPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor edge = palette().color(QPalette::Mid);
    for (int i = 0; i < m_colors.size(); ++i) {
        const QRect square = SquareRect(i);
        painter.fillRect(square, ColorConvert::ToQColor(m_colors.at(i), palette()));
        painter.setPen(edge);
        painter.drawRect(square);
    }
    if (m_selected >= 0) {
        // A double frame shows on light and dark squares alike.
        const QRect square = SquareRect(m_selected);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawRect(square);
        painter.setPen(palette().color(QPalette::Base));
        painter.drawRect(square.adjusted(1, 1, -1, -1));
    }
    // With focus but no selection, a dotted frame round the whole widget shows where the focus is.
    if (hasFocus() && m_selected < 0) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TColorPalette::Choose(int index)
{
    if (index < 0 || index >= m_colors.size())
        return;
    SetSelectedIndex(index);
    Q_EMIT ColorChosen(index);
}

void TColorPalette::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // A click below the last row still yields an index: y 25, x 13 and 9 columns give 2 * 9 + 1 =
    // 19, which Choose drops if the list is shorter.
    if (at.x() < 0 || at.y() < 0 || at.x() >= m_columns * SquareSize)
        return;
    Choose((at.y() / SquareSize) * m_columns + at.x() / SquareSize);
}

void TColorPalette::keyPressEvent(QKeyEvent* event)
{
    // With nothing selected, the first arrow press selects square 0 instead of moving.
    const int current = std::max(m_selected, 0);
    switch (event->key()) {
    case Qt::Key_Left:
        // Indexes are linear, so Left at the start of a row goes to the end of the row above, and
        // moves past either end are dropped by Choose.
        Choose(m_selected < 0 ? current : current - 1);
        break;
    case Qt::Key_Right:
        Choose(m_selected < 0 ? current : current + 1);
        break;
    case Qt::Key_Up:
        Choose(m_selected < 0 ? current : current - m_columns);
        break;
    case Qt::Key_Down:
        Choose(m_selected < 0 ? current : current + m_columns);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
