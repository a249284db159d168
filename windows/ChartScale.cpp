#include "ChartScale.h"

#include "DisplayFormat.h"

#include <QCategoryAxis>
#include <algorithm>
#include <cmath>

namespace {

// Less than this apart, two amounts are the same on the axis.
constexpr double Cent = 0.01;

} // namespace

QList<double> ChartScale::TScale::Values() const
{
    // Each line from its own multiple of the step, so that no error adds up.
    const auto first = std::llround(low / step);
    const auto last = std::llround(high / step);
    QList<double> values;
    for (auto k = first; k <= last; ++k)
        values.append(double(k) * step);
    return values;
}

QStringList ChartScale::TScale::Labels() const
{
    const QString format = decimals == 0 ? QStringLiteral(",0") : QStringLiteral(",0.00");
    QStringList labels;
    for (const double value : Values())
        labels.append(DisplayFormat::FormatFloat(format, value));
    return labels;
}

ChartScale::TScale ChartScale::Nice(double low, double high, int steps)
{
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // Nothing to tell apart (an empty month range): a plain 0 to 1.
    if (high - low < Cent)
        high = low + 1;
    const double rough = (high - low) / std::max(steps, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough * (1 - 1e-9)) {
            step = factor * power;
            break;
        }
    }
    step = std::max(step, Cent);
    TScale scale;
    scale.step = step;
    // A hair of slack, so that a value on a line does not get a line more.
    scale.low = std::floor(low / step + 1e-9) * step;
    scale.high = std::ceil(high / step - 1e-9) * step;
    scale.decimals = std::abs(step - std::round(step)) < 1e-9 ? 0 : 2;
    return scale;
}

void ChartScale::Apply(QCategoryAxis& axis, const TScale& scale)
{
    Clear(axis);
    axis.setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis.setRange(scale.low, scale.high);
    axis.setStartValue(scale.low);
    const QList<double> values = scale.Values();
    const QStringList labels = scale.Labels();
    // Each label ends a span at its value; the first span is empty, so that
    // the lowest value gets its label too.
    for (int k = 0; k < values.size(); ++k)
        axis.append(labels.at(k), values.at(k));
}

void ChartScale::Clear(QCategoryAxis& axis)
{
    for (const QString& label : axis.categoriesLabels())
        axis.remove(label);
}
