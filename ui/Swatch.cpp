/*
 * Sizes and paints the rounded colour square at a cell's right end. Size gives its side from the
 * cell, TextRoom trims the cell so text stops before it, and Paint draws it with the same Size, so
 * text and square line up. SharpIcon renders one paint function at device pixel ratios 1, 2 and 3
 * into a single icon.
 */
#include "Swatch.h"

#include "ColorConvert.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

bool Swatch::Wanted(TColor color, TColor backcolor)
{
    return color != Colors::clWindowText || backcolor != Colors::clWindow;
}

int Swatch::Size(const QRect& cell)
{
    // A cell 100 wide and 18 high gives 16; a cell 2 or less on a side gives 0 or less, and Paint
    // then draws nothing.
    return std::min(cell.height() - 2, cell.width() - 2);
}

QRect Swatch::TextRoom(const QRect& cell)
{
    // A size of 16 takes 19 pixels off the right: the square plus a 3-pixel gap.
    return cell.adjusted(0, 0, -(std::max(Size(cell), 0) + 3), 0);
}

int Swatch::Paint(QPainter& painter, const QRect& cell, TColor color, TColor backcolor)
{
    const int size = Size(cell);
    if (size <= 0)
        return 0;
    // A size of 16 rounds the corners by 4; a size of 2 still rounds them by 1.
    const int corner = std::clamp(size / 3, 1, 4);
    // The square spans (right - size - 1, top + 1) to (right - 1, bottom - 1) of the cell.
    const QRect square(cell.right() - size, cell.top() + 1, size, cell.height() - 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(ColorConvert::ToQColor(color));
    painter.setBrush(ColorConvert::ToQColor(backcolor));
    painter.drawRoundedRect(QRectF(square).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    painter.restore();
    return size;
}

QIcon Swatch::SharpIcon(int side, const std::function<void(QPainter&)>& paint)
{
    QIcon icon;
    for (const int ratio : {1, 2, 3}) {
        QPixmap pixmap(QSize(side, side) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
