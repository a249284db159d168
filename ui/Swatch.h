#pragma once

#include "TColor.h"

#include <QRect>

class QPainter;

/// The small rounded colour square drawn at the right end of category cells
/// and category combo items.
namespace Swatch {

/// Whether a category with these colours gets a swatch: only when one of them
/// differs from the window's default colours.
bool Wanted(TColor color, TColor backcolor);

/// The swatch's size in a cell: the smaller of its height and width less 2.
int Size(const QRect& cell);

/// The part of `cell` left for text beside its swatch: the text stops a few
/// pixels before the square, so that no name runs under it.
QRect TextRoom(const QRect& cell);

/// Paints the swatch in `cell`: filled with `backcolor`, outlined in `color`.
/// Gives the size it used.
int Paint(QPainter& painter, const QRect& cell, TColor color, TColor backcolor);

} // namespace Swatch
