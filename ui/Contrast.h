#pragma once

#include <QColor>

/// Text colours that stay readable on the program's own colours (row tints,
/// category colours, the totals' shapes) whatever the desktop theme: a light
/// tint keeps dark text, also where the theme's text is light.
namespace Contrast {

/// The least contrast of body text with its background (WCAG 2, level AA).
inline constexpr double MinimumRatio = 4.5;

/// The relative luminance of a colour, 0 for black to 1 for white (WCAG 2).
double Luminance(const QColor& color);

/// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double Ratio(const QColor& first, const QColor& second);

/// The text colour to draw on background: wanted when it reads well enough,
/// else wanted moved towards black or white, only as far as needed, so that a
/// dimmed text stays dimmed and a normal one normal.
QColor ReadableOn(const QColor& background, const QColor& wanted);

} // namespace Contrast
