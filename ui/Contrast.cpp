#include "Contrast.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor Mixed(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// The least share of target mixed into wanted that reads on background, or
// nothing when even the target itself does not.
std::optional<double> ShareNeeded(const QColor& background, const QColor& wanted, const QColor& target)
{
    if (Contrast::Ratio(background, target) < Contrast::MinimumRatio)
        return std::nullopt;
    double low = 0;
    double high = 1;
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        if (Contrast::Ratio(background, Mixed(wanted, target, middle)) >= Contrast::MinimumRatio)
            high = middle;
        else
            low = middle;
    }
    return high;
}

} // namespace

double Contrast::Luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double Contrast::Ratio(const QColor& first, const QColor& second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor Contrast::ReadableOn(const QColor& background, const QColor& wanted)
{
    if (Ratio(background, wanted) >= MinimumRatio)
        return wanted;
    const std::optional<double> darker = ShareNeeded(background, wanted, Qt::black);
    const std::optional<double> lighter = ShareNeeded(background, wanted, Qt::white);
    if (darker && (!lighter || *darker <= *lighter))
        return Mixed(wanted, Qt::black, *darker);
    if (lighter)
        return Mixed(wanted, Qt::white, *lighter);
    // Every colour reads on black or on white; this is only a guard.
    return Ratio(background, Qt::black) >= Ratio(background, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}
