#pragma once

#include "TColor.h"

#include <QColor>
#include <QPalette>

/// Turns the program's 32-bit colour values into colours to paint with.
/// System colours come from the widget palette, so that a dark desktop theme
/// still reads well; plain and palette colours use their low three bytes.
namespace ColorConvert {

QColor ToQColor(TColor color, const QPalette& palette = QPalette());

/// The colour value of a plain colour (the high byte 0).
TColor FromQColor(const QColor& color);

} // namespace ColorConvert
