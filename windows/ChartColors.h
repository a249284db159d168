#pragma once

class QChart;
class QPalette;

/// The charts' ground, axes and legend in the desktop theme's colours; the
/// series keep their own colours.
namespace ChartColors {

void Follow(QChart& chart, const QPalette& palette);

} // namespace ChartColors
