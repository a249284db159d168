/*
 * Draws the monthly income and expenses as paired bars and the net and running totals as lines, on
 * two axes that are made once and kept for the view's life. ShowMonths clears the chart and
 * rebuilds all series from the months it is given. It keeps those months so that changeEvent can
 * redraw them for a new palette, font or locale. The month labels turn upright whenever the plot
 * area grows too narrow for them, and drawForeground writes each bar's amount wherever BarLabels
 * finds room. Hover signals from every series lead to ToolTipText, which looks up the amount by
 * series title.
 */
#include "TOverviewChart.h"

#include "ChartColors.h"
#include "ChartScale.h"
#include "ChartText.h"
#include "Contrast.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QToolTip>
#include <algorithm>

namespace {

// About this many steps up the amount axis.
constexpr int AmountSteps = 8;
// Bars fill this share of a month, so that their amounts fit more often;
// the lines are wide enough to follow on any ground.
constexpr qreal BarWidth = 0.7;
// Pen width of the net and running lines, in pixels.
constexpr int LineWidth = 4;
// Side of the square markers on the running line, in pixels.
constexpr qreal SquareSize = 10;
// Room around an amount written on its bar.
constexpr qreal LabelMargin = 2;

// These titles are only marked for translation here; Title translates them when a chart is built,
// so a redraw after a locale change picks up the new text.
const char* const IncomeTitle = QT_TRANSLATE_NOOP("TOverviewChart", "Income");
const char* const ExpensesTitle = QT_TRANSLATE_NOOP("TOverviewChart", "Expenses");
const char* const NetTitle = QT_TRANSLATE_NOOP("TOverviewChart", "Net Income");
const char* const RunningTitle = QT_TRANSLATE_NOOP("TOverviewChart", "Running Total");

QString Title(const char* title)
{
    return QCoreApplication::translate("TOverviewChart", title);
}

// The set belongs to `parent`, the bar series, and every bar gets a black border.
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
    pen.setWidth(LineWidth);
    series->setPen(pen);
    return series;
}

// Finds the first bar series on the chart, or returns nullptr when there is none, as after Clear.
QBarSeries* BarSeriesOf(const QChart& chart)
{
    for (QAbstractSeries* series : chart.series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series))
            return bars;
    }
    return nullptr;
}

} // namespace

// Both axes are parented to the chart and added once. Clear then leaves them empty and hidden
// until months arrive. Any change of the plot area rechecks whether the month labels fit side by
// side.
TOverviewChart::TOverviewChart(QWidget* parent) : QChartView(new QChart, parent)
{
    QChart* chart = this->chart();
    chart->setPlotAreaBackgroundVisible(true);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_axisMonths = new QBarCategoryAxis(chart);
    m_axisMonths->setTruncateLabels(false);
    chart->addAxis(m_axisMonths, Qt::AlignBottom);
    m_axisAmounts = new QCategoryAxis(chart);
    chart->addAxis(m_axisAmounts, Qt::AlignLeft);
    ChartColors::Follow(*chart, palette());
    ChartText::Follow(*chart, font());
    Clear();
    connect(chart, &QChart::plotAreaChanged, this, &TOverviewChart::FitMonthLabels);
    setRenderHint(QPainter::Antialiasing);
    // Interactive for the pointer's amounts only: no rubber band, so no zooming.
    setRubberBand(QChartView::NoRubberBand);
}

// Removes every series from the chart, while the two axes stay attached, empty and hidden.
// m_months is emptied too, so a later change event does not redraw anything.
void TOverviewChart::Clear()
{
    m_months.clear();
    chart()->removeAllSeries();
    m_axisMonths->clear();
    ChartScale::Clear(*m_axisAmounts);
    m_axisMonths->setVisible(false);
    m_axisAmounts->setVisible(false);
}

void TOverviewChart::ShowMonths(const QList<TMonth>& months)
{
    Clear();
    m_months = months;
    QChart* chart = this->chart();
    const QPalette& palette = this->palette();
    auto* bars = new QBarSeries(chart);
    bars->setBarWidth(BarWidth);
    QBarSet* income = Bars(Title(IncomeTitle), ChartColors::SeriesColor(palette, QColor(0, 128, 0)), bars);
    QBarSet* expenses = Bars(Title(ExpensesTitle), ChartColors::SeriesColor(palette, QColor(255, 0, 0)), bars);
    QLineSeries* net = Line(Title(NetTitle), ChartColors::SeriesColor(palette, QColor(0, 0, 255)), chart);
    net->setPointsVisible(true);
    QLineSeries* running = Line(Title(RunningTitle), ChartColors::SeriesColor(palette, QColor(128, 0, 128)), chart);
    // The running line's points are squares: a marker series over the line,
    // without an entry of its own in the legend.
    auto* squares = new QScatterSeries(chart);
    squares->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    squares->setMarkerSize(SquareSize);
    // The squares take the running line's colour, so the line and its markers read as one series.
    squares->setColor(running->pen().color());
    squares->setBorderColor(running->pen().color());

    QStringList labels;
    // Both bounds start at 0, so zero always lies in the amount range. For example, months whose
    // values run from 100 to 500 give a range of 0 to 500 before Nice rounds it.
    double low = 0;
    double high = 0;
    for (int k = 0; k < months.size(); ++k) {
        const TMonth& month = months.at(k);
        labels.append(ChartText::MonthLabel(month.month));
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
    // The order of adding here is the order SeriesTitles reports. The squares have no name, so
    // they add no title.
    for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{bars, net, running, squares})
        chart->addSeries(series);
    // Hides the squares' legend entry; the running line's own entry already stands for them.
    for (QLegendMarker* marker : chart->legend()->markers(squares))
        marker->setVisible(false);
    // A bar reports the index of its month and its set. The set's label serves as the title that
    // ToolTipText looks up.
    connect(bars, &QBarSeries::hovered, this,
            [this](bool shown, int month, QBarSet* set) { ShowToolTip(set->label(), month, shown); });
    ShowAmountsOnHover(net, net->name());
    ShowAmountsOnHover(running, running->name());
    // The squares use the running line's title. Values matches only bar sets and line series, so
    // the tooltip shows the running line's amounts.
    ShowAmountsOnHover(squares, running->name());

    m_axisMonths->append(labels);
    ChartScale::Apply(*m_axisAmounts, ChartScale::Nice(low, high, AmountSteps));
    // Every series, including the squares, is attached to both axes, so all of them share one
    // month scale and one amount scale.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(m_axisMonths);
        series->attachAxis(m_axisAmounts);
    }
    m_axisMonths->setVisible(true);
    m_axisAmounts->setVisible(true);
    FitMonthLabels();
}

// Decides whether the month labels can stand level or must turn upright. Each month gets the plot
// width divided by the number of labels. The widest label plus one line height as a gap must fit
// in that share. For example, a 600-wide plot with 12 labels gives 50 per month; a widest label of
// 38 plus a height of 16 makes 54, so the labels turn to -90.
void TOverviewChart::FitMonthLabels()
{
    const QStringList labels = m_axisMonths->categories();
    if (labels.isEmpty())
        return;
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // Level labels need room side by side, with a gap of a letter or two.
    const qreal room = chart()->plotArea().width() / qreal(labels.size());
    const int angle = widest + metrics.height() <= room ? 0 : -90;
    if (m_axisMonths->labelsAngle() != angle)
        m_axisMonths->setLabelsAngle(angle);
}

// A point's x is its month index, so it is rounded to pick the month the pointer is over.
void TOverviewChart::ShowAmountsOnHover(QAbstractSeries* series, const QString& title)
{
    auto* points = qobject_cast<QXYSeries*>(series);
    connect(points, &QXYSeries::hovered, this,
            [this, title](const QPointF& point, bool shown) { ShowToolTip(title, qRound(point.x()), shown); });
}

void TOverviewChart::ShowToolTip(const QString& title, int month, bool shown)
{
    if (shown)
        QToolTip::showText(QCursor::pos(), ToolTipText(title, month), this);
    else
        QToolTip::hideText();
}

// An index outside either the series' values or the kept months gives empty text. Otherwise the
// text is the month's label, the title and the amount.
QString TOverviewChart::ToolTipText(const QString& title, int month) const
{
    const QList<double> values = Values(title);
    if (month < 0 || month >= values.size() || month >= m_months.size())
        return {};
    return tr("%1\n%2: %3")
        .arg(ChartText::MonthLabel(m_months.at(month).month), title, ChartText::Amount(values.at(month)));
}

QStringList TOverviewChart::Labels() const
{
    return m_axisMonths->categories();
}

// Any angle other than 0 counts as upright; FitMonthLabels only ever sets 0 or -90.
bool TOverviewChart::LabelsUpright() const
{
    return m_axisMonths->labelsAngle() != 0;
}

QStringList TOverviewChart::AmountLabels() const
{
    return m_axisAmounts->categoriesLabels();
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

// Returns the values of the first bar set or line series whose title matches. A title that matches
// nothing gives an empty list.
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

// Returns an invalid QColor when no bar set or line carries `title`.
QColor TOverviewChart::SeriesColor(const QString& title) const
{
    for (QAbstractSeries* series : chart()->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            for (QBarSet* set : bars->barSets()) {
                if (set->label() == title)
                    return set->color();
            }
        } else if (auto* line = qobject_cast<QLineSeries*>(series); line && line->name() == title) {
            return line->pen().color();
        }
    }
    return {};
}

// Each month's bars share barWidth evenly, centred on the month index. With barWidth 0.7 and two
// sets, each bar is 0.35 wide. In month 3, set 1 starts at 3 - 0.35 + 0.35 = 3.0 and ends at 3.35.
// A zero amount has no bar, so it gets no label.
QList<TOverviewChart::TBarLabel> TOverviewChart::BarLabels() const
{
    QList<TBarLabel> labels;
    QBarSeries* bars = BarSeriesOf(*chart());
    if (bars == nullptr)
        return labels;
    const QFontMetricsF metrics(font());
    const QList<QBarSet*> sets = bars->barSets();
    const qreal share = bars->barWidth() / qreal(sets.size());
    for (int s = 0; s < sets.size(); ++s) {
        QBarSet* set = sets.at(s);
        for (int k = 0; k < set->count(); ++k) {
            const qreal value = set->at(k);
            if (value == 0)
                continue;
            // The bars of a month stand side by side, centred on it.
            const qreal left = k - bars->barWidth() / 2 + s * share;
            // The bar's corners are mapped into chart coordinates. normalized puts the top above
            // the bottom for negative bars as well.
            const QRectF bar = QRectF(chart()->mapToPosition(QPointF(left, value), bars),
                                      chart()->mapToPosition(QPointF(left + share, 0), bars))
                                   .normalized();
            const QString text = ChartText::Amount(value);
            const qreal wide = metrics.horizontalAdvance(text) + 2 * LabelMargin;
            const qreal high = metrics.height() + 2 * LabelMargin;
            // At the bar's far end: level when the bar is wide enough, else upright.
            const auto atEnd = [&](qreal length) {
                // The label sits at the bar's far end: at its top for a positive amount, and at
                // its bottom for a negative one.
                return QRectF(bar.left(), value > 0 ? bar.top() : bar.bottom() - length, bar.width(), length);
            };
            // A text that fits neither level nor upright inside its bar gets no label at all.
            if (wide <= bar.width() && high <= bar.height())
                labels.append({text, atEnd(high), false, set->color()});
            else if (high <= bar.width() && wide <= bar.height())
                labels.append({text, atEnd(wide), true, set->color()});
        }
    }
    return labels;
}

// The labels are drawn over the finished chart. Each one is centred on its rectangle mapped into
// the scene, and is rotated there when upright, with width and height swapped.
void TOverviewChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    painter->save();
    painter->setFont(font());
    for (const TBarLabel& label : BarLabels()) {
        painter->setPen(Contrast::ReadableOn(label.bar, palette().color(QPalette::Text)));
        painter->save();
        painter->translate(chart()->mapToScene(label.rect.center()));
        if (label.upright)
            painter->rotate(-90);
        const QSizeF size = label.upright ? label.rect.size().transposed() : label.rect.size();
        painter->drawText(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), Qt::AlignCenter, label.text);
        painter->restore();
    }
    painter->restore();
}

// Colours and text follow the new palette and font before any redraw. The months are copied first
// because ShowMonths calls Clear, which empties m_months while it is still being read.
void TOverviewChart::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LocaleChange:
        ChartColors::Follow(*chart(), palette());
        ChartText::Follow(*chart(), font());
        // The series' colours suit the ground, the labels the locale.
        if (!m_months.isEmpty()) {
            const QList<TMonth> months = m_months;
            ShowMonths(months);
        }
        break;
    default:
        break;
    }
}
