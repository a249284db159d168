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

// The least share of target mixed into wanted that reaches ratio on
// background, or nothing when even the target itself does not.
std::optional<double> ShareNeeded(const QColor& background, const QColor& wanted, const QColor& target, double ratio)
{
    if (Contrast::Ratio(background, target) < ratio)
        return std::nullopt;
    double low = 0;
    double high = 1;
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        if (Contrast::Ratio(background, Mixed(wanted, target, middle)) >= ratio)
            high = middle;
        else
            low = middle;
    }
    return high;
}

// How much of a row tint shows on a dark field: about as much as a dark
// theme's own alternate rows differ from its field.
constexpr double DarkTintShare = 0.12;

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

QColor Contrast::ReadableOn(const QColor& background, const QColor& wanted, double ratio)
{
    if (Ratio(background, wanted) >= ratio)
        return wanted;
    const std::optional<double> darker = ShareNeeded(background, wanted, Qt::black, ratio);
    const std::optional<double> lighter = ShareNeeded(background, wanted, Qt::white, ratio);
    if (darker && (!lighter || *darker <= *lighter))
        return Mixed(wanted, Qt::black, *darker);
    if (lighter)
        return Mixed(wanted, Qt::white, *lighter);
    // Every colour reads on black or on white; this is only a guard.
    return Ratio(background, Qt::black) >= Ratio(background, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor Contrast::RowTint(const QColor& base, const QColor& tint, const QColor& text)
{
    if (Luminance(base) >= Luminance(text))
        return tint;
    // A dark field under light text: a light tint would glare and wash the text out.
    double share = DarkTintShare;
    while (share > 0.01 && Ratio(Mixed(base, tint, share), text) < MinimumRatio)
        share /= 2;
    return share > 0.01 ? Mixed(base, tint, share) : base;
}
