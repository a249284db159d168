#pragma once

#include "TColor.h"

#include <QIcon>
#include <QRect>
#include <functional>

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

/// A square icon of side logical pixels drawn by paint (in logical pixels),
/// with pixmaps for screens at 100 %, 200 % and 300 %, so that it stays sharp
/// on a scaled desktop.
QIcon SharpIcon(int side, const std::function<void(QPainter&)>& paint);

} // namespace Swatch
