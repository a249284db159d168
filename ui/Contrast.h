#pragma once

#include <QColor>

/// Colours that stay readable on the program's own colours (row tints,
/// category colours, the totals' shapes, the charts' ground) whatever the
/// desktop theme: a light tint keeps dark text, also where the theme's text is
/// light, and a chart's line stands out on a dark ground.
namespace Contrast {

/// The least contrast of body text with its background (WCAG 2, level AA).
inline constexpr double MinimumRatio = 4.5;

/// The least contrast of a chart's lines and bars with the chart's ground
/// (WCAG 2, non-text contrast).
inline constexpr double GraphicRatio = 3.0;

/// The relative luminance of a colour, 0 for black to 1 for white (WCAG 2).
double Luminance(const QColor& color);

/// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double Ratio(const QColor& first, const QColor& second);

/// The text colour to draw on background: wanted when it reads well enough,
/// else wanted moved towards black or white, only as far as needed, so that a
/// dimmed text stays dimmed and a normal one normal. A line or bar asks for
/// GraphicRatio instead.
QColor ReadableOn(const QColor& background, const QColor& wanted, double ratio = MinimumRatio);

/// The ground of alternate rows tinted with tint on a field of base under
/// text: the tint itself on a light field; on a dark one only a trace of it
/// mixed into base, so that the rows stay as quiet as the theme's own and text
/// keeps at least MinimumRatio.
QColor RowTint(const QColor& base, const QColor& tint, const QColor& text);

} // namespace Contrast
