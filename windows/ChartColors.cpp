#include "ChartColors.h"

#include <QAbstractAxis>
#include <QChart>
#include <QLegend>
#include <QPalette>

void ChartColors::Follow(QChart& chart, const QPalette& palette)
{
    const QColor ground = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    chart.setBackgroundBrush(ground);
    chart.setPlotAreaBackgroundBrush(ground);
    chart.setTitleBrush(text);
    chart.legend()->setLabelColor(text);
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setLabelsColor(text);
        axis->setLinePenColor(palette.color(QPalette::Mid));
        axis->setGridLineColor(palette.color(QPalette::Midlight));
    }
}
