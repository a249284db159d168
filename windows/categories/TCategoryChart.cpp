/*
 * Draws one category's monthly amounts as a single line series on two fixed axes: month labels at
 * the bottom, amount steps at the left. ShowMonths clears the chart, then keeps the months, values
 * and colour and builds the series with one point per value at x equal to its index. It then
 * labels the months and scales the amounts in four steps. Clear empties all of this and hides both
 * axes. Hovering a point shows ToolTipText for its index, and palette, font or locale changes
 * rebuild the chart from the kept data.
 */
#include "TCategoryChart.h"

#include "ChartColors.h"
#include "ChartScale.h"
#include "ChartText.h"
#include "ColorConvert.h"

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QCursor>
#include <QEvent>
#include <QLineSeries>
#include <QToolTip>
#include <algorithm>

namespace {

// A short chart: few steps, so that its labels stay apart.
constexpr int AmountSteps = 4;
constexpr int LineWidth = 4;

} // namespace

TCategoryChart::TCategoryChart(QWidget* parent) : QChartView(new QChart, parent)
{
    QChart* chart = this->chart();
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(2, 2, 2, 2));
    m_axisMonths = new QBarCategoryAxis(chart);
    // Six labels stand upright, so that they fit a narrow chart.
    m_axisMonths->setLabelsAngle(-90);
    m_axisMonths->setTruncateLabels(false);
    chart->addAxis(m_axisMonths, Qt::AlignBottom);
    m_axisAmounts = new QCategoryAxis(chart);
    chart->addAxis(m_axisAmounts, Qt::AlignLeft);
    ChartColors::Follow(*chart, palette());
    ChartText::Follow(*chart, font());
    // The chart starts empty, with both axes hidden until ShowMonths.
    Clear();
    setRenderHint(QPainter::Antialiasing);
    // Interactive for the pointer's amounts only: no rubber band, so no zooming.
    setRubberBand(QChartView::NoRubberBand);
}

// A colour counts as set unless it is the window text or window colour, default or none. For
// example, a default text colour with a pale back colour gives the back colour.
QColor TCategoryChart::LineColor(TColor color, TColor backcolor, const QPalette& palette)
{
    // Most categories have only a pale back colour; their line takes a strong shade of it.
    if (color != Colors::clWindowText && color != Colors::clDefault && color != Colors::clNone)
        return ColorConvert::ToQColor(color, palette);
    if (backcolor != Colors::clWindow && backcolor != Colors::clDefault && backcolor != Colors::clNone)
        return ColorConvert::ToQColor(backcolor, palette);
    return QColor(0, 0, 255);
}

void TCategoryChart::Clear()
{
    m_months.clear();
    m_values.clear();
    // removeAllSeries deletes the previous series, and its hover connection goes with it.
    chart()->removeAllSeries();
    m_axisMonths->clear();
    ChartScale::Clear(*m_axisAmounts);
    m_axisMonths->setVisible(false);
    m_axisAmounts->setVisible(false);
}

void TCategoryChart::ShowMonths(const QList<QDate>& months, const QList<double>& values, const QColor& color)
{
    // Clear empties m_months and m_values, so arguments that refer to those members would be
    // emptied too.
    Clear();
    m_months = months;
    m_values = values;
    m_color = color;
    QChart* chart = this->chart();
    auto* series = new QLineSeries(chart);
    QPen pen(ChartColors::SeriesColor(palette(), color));
    pen.setWidth(LineWidth);
    series->setPen(pen);
    series->setPointsVisible(true);
    // Point k stands at x = k, matching the k-th month label of the category axis.
    for (int k = 0; k < values.size(); ++k)
        series->append(k, values.at(k));
    chart->addSeries(series);
    connect(series, &QLineSeries::hovered, this, [this](const QPointF& point, bool shown) {
        if (shown)
            QToolTip::showText(QCursor::pos(), ToolTipText(qRound(point.x())), this);
        else
            QToolTip::hideText();
    });

    for (const QDate& month : months)
        m_axisMonths->append(ChartText::MonthLabel(month));
    // On an empty list both iterators are end iterators, so that case is scaled from 0 to 0
    // without dereferencing them.
    const auto [lowest, highest] = std::minmax_element(values.cbegin(), values.cend());
    ChartScale::Apply(*m_axisAmounts, values.isEmpty() ? ChartScale::Nice(0, 0, AmountSteps)
                                                       : ChartScale::Nice(*lowest, *highest, AmountSteps));
    series->attachAxis(m_axisMonths);
    series->attachAxis(m_axisAmounts);
    m_axisMonths->setVisible(true);
    m_axisAmounts->setVisible(true);
}

QLineSeries* TCategoryChart::Series() const
{
    const QList<QAbstractSeries*> series = chart()->series();
    return series.isEmpty() ? nullptr : qobject_cast<QLineSeries*>(series.constFirst());
}

QStringList TCategoryChart::Labels() const
{
    return m_axisMonths->categories();
}

QStringList TCategoryChart::AmountLabels() const
{
    return m_axisAmounts->categoriesLabels();
}

QString TCategoryChart::ToolTipText(int month) const
{
    // Indexes outside either kept list, including every index after Clear, give an empty text.
    if (month < 0 || month >= m_months.size() || month >= m_values.size())
        return {};
    return tr("%1: %2").arg(ChartText::MonthLabel(m_months.at(month)), ChartText::Amount(m_values.at(month)));
}

void TCategoryChart::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LocaleChange:
        ChartColors::Follow(*chart(), palette());
        ChartText::Follow(*chart(), font());
        // The line's colour suits the ground, the labels the locale.
        if (!m_months.isEmpty()) {
            // Copied before ShowMonths, whose Clear would otherwise empty the very lists passed to
            // it.
            const QList<QDate> months = m_months;
            const QList<double> values = m_values;
            ShowMonths(months, values, m_color);
        }
        break;
    default:
        break;
    }
}
