/*
 * Gives a chart the palette's colours. Follow paints the chart and plot area in Ground, which is
 * Base. Titles, legend and axis labels take Text, axis lines Mid and grid lines Midlight.
 * SeriesColor checks a series colour against that same ground using the graphic ratio.
 */
#include "ChartColors.h"

#include "Contrast.h"

#include <QAbstractAxis>
#include <QChart>
#include <QLegend>
#include <QPalette>

void ChartColors::Follow(QChart& chart, const QPalette& palette)
{
    const QColor ground = Ground(palette);
    const QColor text = palette.color(QPalette::Text);
    chart.setBackgroundBrush(ground);
    chart.setPlotAreaBackgroundBrush(ground);
    chart.setTitleBrush(text);
    chart.legend()->setLabelColor(text);
    // Only axes already on the chart are coloured; one added later needs another call.
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setLabelsColor(text);
        axis->setLinePenColor(palette.color(QPalette::Mid));
        axis->setGridLineColor(palette.color(QPalette::Midlight));
    }
}

QColor ChartColors::Ground(const QPalette& palette)
{
    return palette.color(QPalette::Base);
}

QColor ChartColors::SeriesColor(const QPalette& palette, const QColor& wanted)
{
    return Contrast::ReadableOn(Ground(palette), wanted, Contrast::GraphicRatio);
}
