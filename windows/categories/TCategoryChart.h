#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QStringList>

class QLineSeries;

/// The small line chart of the Categories page: one category's amounts over a
/// few months, one labelled point per month, on a white chart without title,
/// legend, panning or zooming.
class TCategoryChart : public QChartView
{
    Q_OBJECT

public:
    explicit TCategoryChart(QWidget* parent = nullptr);

    /// Removes the line and its labels.
    void Clear();
    /// Draws one point per month: `values` against `labels`, as a line of `color`.
    void ShowMonths(const QStringList& labels, const QList<double>& values, const QColor& color);

    /// The line drawn, or nullptr after Clear.
    QLineSeries* Series() const;
    /// The month labels of the bottom axis.
    QStringList Labels() const;
};
