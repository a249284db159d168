#pragma once

#include <QChartView>
#include <QList>
#include <QStringList>

/// The chart of the Overview page: per month, the income and the expenses as
/// bars side by side, and the net income and the running balance as lines,
/// on a white chart with a legend and without title, panning or zooming.
class TOverviewChart : public QChartView
{
    Q_OBJECT

public:
    /// One month's values.
    struct TMonth {
        QString label;
        double income = 0;
        double expenses = 0;
        double net = 0;
        double running = 0;
    };

    explicit TOverviewChart(QWidget* parent = nullptr);

    /// Removes every series and axis.
    void Clear();
    /// Draws the months, oldest first, with new series.
    void ShowMonths(const QList<TMonth>& months);

    /// The month labels of the bottom axis.
    QStringList Labels() const;
    /// The titles of the series (the legend's entries), in the order they were added.
    QStringList SeriesTitles() const;
    /// The values the series titled `title` shows, one per month.
    QList<double> Values(const QString& title) const;
};
