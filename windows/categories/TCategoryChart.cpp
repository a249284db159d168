#include "TCategoryChart.h"

#include "ChartColors.h"

#include <QBarCategoryAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

TCategoryChart::TCategoryChart(QWidget* parent) : QChartView(new QChart, parent)
{
    QChart* chart = this->chart();
    chart->setPlotAreaBackgroundVisible(true);
    ChartColors::Follow(*chart, palette());
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(2, 2, 2, 2));
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    setInteractive(false);
}

void TCategoryChart::Clear()
{
    QChart* chart = this->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

void TCategoryChart::ShowMonths(const QStringList& labels, const QList<double>& values, const QColor& color)
{
    Clear();
    QChart* chart = this->chart();
    auto* series = new QLineSeries(chart);
    QPen pen(color);
    pen.setWidth(3);
    series->setPen(pen);
    series->setPointsVisible(true);
    for (int k = 0; k < values.size(); ++k)
        series->append(k, values.at(k));
    chart->addSeries(series);

    auto* months = new QBarCategoryAxis(chart);
    months->append(labels);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    months->setLabelsFont(font);
    // Six labels stand upright, so that they fit a narrow chart.
    months->setLabelsAngle(-90);
    months->setTruncateLabels(false);
    chart->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);

    auto* amounts = new QValueAxis(chart);
    const auto [lowest, highest] = std::minmax_element(values.cbegin(), values.cend());
    const double low = values.isEmpty() ? 0 : std::min(0.0, *lowest);
    const double high = values.isEmpty() ? 0 : std::max(0.0, *highest);
    amounts->setRange(low, high > low ? high : low + 1);
    amounts->applyNiceNumbers();
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    amounts->setLabelsFont(font);
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
    ChartColors::Follow(*chart, palette());
}

QLineSeries* TCategoryChart::Series() const
{
    const QList<QAbstractSeries*> series = chart()->series();
    return series.isEmpty() ? nullptr : qobject_cast<QLineSeries*>(series.constFirst());
}

QStringList TCategoryChart::Labels() const
{
    for (QAbstractAxis* axis : chart()->axes(Qt::Horizontal)) {
        if (auto* months = qobject_cast<QBarCategoryAxis*>(axis))
            return months->categories();
    }
    return {};
}
