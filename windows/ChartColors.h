#pragma once

class QChart;
class QColor;
class QPalette;

/// The charts' ground, axes and legend in the desktop theme's colours; the
/// series keep their own colours, only moved as far as they must to stand out
/// on that ground.
namespace ChartColors {

void Follow(QChart& chart, const QPalette& palette);

/// The ground the series are drawn on.
QColor Ground(const QPalette& palette);

/// wanted for a line or bar: itself when it stands out on the ground, else
/// moved lighter or darker just far enough.
QColor SeriesColor(const QPalette& palette, const QColor& wanted);

} // namespace ChartColors
