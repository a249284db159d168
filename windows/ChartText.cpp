/*
 * Formats chart month labels and amounts through DisplayFormat, and sets the legend's and each
 * current axis's label font; axes added after Follow keep their own.
 */
#include "ChartText.h"

#include "DisplayFormat.h"

#include <QAbstractAxis>
#include <QChart>
#include <QFont>
#include <QLegend>

QString ChartText::MonthLabel(const QDate& month)
{
    return DisplayFormat::FormatDate(QStringLiteral("mmm yyyy"), month);
}

QString ChartText::Amount(double value)
{
    return DisplayFormat::FormatFloat(QStringLiteral(",0.00"), value);
}

void ChartText::Follow(QChart& chart, const QFont& font)
{
    chart.legend()->setFont(font);
    for (QAbstractAxis* axis : chart.axes())
        axis->setLabelsFont(font);
}
