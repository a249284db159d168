#pragma once

#include <QStringList>

class QCategoryAxis;

/// The amount axis of the charts: a round step (1, 2 or 5 times a power of
/// ten) from a round start, so that every label differs from its neighbours
/// and reads as money in the user's format.
namespace ChartScale {

struct TScale {
    double low = 0;
    double high = 1;
    double step = 0.2;
    /// 0 when every step is a whole amount, else 2.
    int decimals = 2;

    /// The value of the labelled lines, low to high.
    QList<double> Values() const;
    /// Their labels, with the locale's separators.
    QStringList Labels() const;
};

/// The scale that holds low to high and 0 in about `steps` steps; at least 0
/// to 1, and no step below a cent.
TScale Nice(double low, double high, int steps);

/// Sets axis to scale: a labelled grid line at every step.
void Apply(QCategoryAxis& axis, const TScale& scale);

/// Takes every label off axis.
void Clear(QCategoryAxis& axis);

} // namespace ChartScale
