#include "TOverviewChart.h"

#include "ChartColors.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCoreApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

namespace {

const QString IncomeTitle = QCoreApplication::translate("TOverviewChart", "Income");
const QString ExpensesTitle = QCoreApplication::translate("TOverviewChart", "Expenses");
const QString NetTitle = QCoreApplication::translate("TOverviewChart", "Net Income");
const QString RunningTitle = QCoreApplication::translate("TOverviewChart", "Running Total");

QBarSet* Bars(const QString& title, const QColor& color, QObject* parent)
{
    auto* set = new QBarSet(title, parent);
    set->setColor(color);
    set->setBorderColor(Qt::black);
    return set;
}

QLineSeries* Line(const QString& title, const QColor& color, QObject* parent)
{
    auto* series = new QLineSeries(parent);
    series->setName(title);
    QPen pen(color);
    pen.setWidth(3);
    series->setPen(pen);
    return series;
}

} // namespace

TOverviewChart::TOverviewChart(QWidget* parent) : QChartView(new QChart, parent)
{
    QChart* chart = this->chart();
    chart->setPlotAreaBackgroundVisible(true);
    ChartColors::Follow(*chart, palette());
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    setInteractive(false);
}

void TOverviewChart::Clear()
{
    QChart* chart = this->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

void TOverviewChart::ShowMonths(const QList<TMonth>& months)
{
    Clear();
    QChart* chart = this->chart();
    auto* bars = new QBarSeries(chart);
    QBarSet* income = Bars(IncomeTitle, QColor(0, 128, 0), bars);
    QBarSet* expenses = Bars(ExpensesTitle, QColor(255, 0, 0), bars);
    QLineSeries* net = Line(NetTitle, QColor(0, 0, 255), chart);
    net->setPointsVisible(true);
    QLineSeries* running = Line(RunningTitle, QColor(128, 0, 128), chart);
    // The running line's points are squares: a marker series over the line,
    // without an entry of its own in the legend.
    auto* squares = new QScatterSeries(chart);
    squares->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    squares->setMarkerSize(9);
    squares->setColor(running->pen().color());
    squares->setBorderColor(running->pen().color());

    QStringList labels;
    double low = 0;
    double high = 0;
    for (int k = 0; k < months.size(); ++k) {
        const TMonth& month = months.at(k);
        labels.append(month.label);
        income->append(month.income);
        expenses->append(month.expenses);
        net->append(k, month.net);
        running->append(k, month.running);
        squares->append(k, month.running);
        low = std::min({low, month.income, month.expenses, month.net, month.running});
        high = std::max({high, month.income, month.expenses, month.net, month.running});
    }
    bars->append(income);
    bars->append(expenses);
    for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{bars, net, running, squares})
        chart->addSeries(series);
    for (QLegendMarker* marker : chart->legend()->markers(squares))
        marker->setVisible(false);

    auto* axisMonths = new QBarCategoryAxis(chart);
    axisMonths->append(labels);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    axisMonths->setLabelsFont(font);
    axisMonths->setTruncateLabels(false);
    chart->addAxis(axisMonths, Qt::AlignBottom);

    auto* amounts = new QValueAxis(chart);
    amounts->setRange(low, high > low ? high : low + 1);
    amounts->applyNiceNumbers();
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    amounts->setLabelsFont(font);
    chart->addAxis(amounts, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(axisMonths);
        series->attachAxis(amounts);
    }
    ChartColors::Follow(*chart, palette());
}

QStringList TOverviewChart::Labels() const
{
    for (QAbstractAxis* axis : chart()->axes(Qt::Horizontal)) {
        if (auto* months = qobject_cast<QBarCategoryAxis*>(axis))
            return months->categories();
    }
    return {};
}

QStringList TOverviewChart::SeriesTitles() const
{
    QStringList titles;
    for (QAbstractSeries* series : chart()->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            for (QBarSet* set : bars->barSets())
                titles.append(set->label());
        } else if (!series->name().isEmpty()) {
            titles.append(series->name());
        }
    }
    return titles;
}

QList<double> TOverviewChart::Values(const QString& title) const
{
    QList<double> values;
    for (QAbstractSeries* series : chart()->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            for (QBarSet* set : bars->barSets()) {
                if (set->label() == title) {
                    for (int k = 0; k < set->count(); ++k)
                        values.append(set->at(k));
                    return values;
                }
            }
        } else if (auto* line = qobject_cast<QLineSeries*>(series); line && line->name() == title) {
            for (const QPointF& point : line->points())
                values.append(point.y());
            return values;
        }
    }
    return values;
}
