#pragma once

#include "TColor.h"

#include <QChartView>
#include <QColor>
#include <QDate>
#include <QList>
#include <QStringList>

class QBarCategoryAxis;
class QCategoryAxis;
class QLineSeries;

/// The small line chart of the Categories page: one category's amounts over a
/// few months, one labelled point per month, on the theme's ground without
/// title, legend, panning or zooming. The pointer shows a month's amount.
class TCategoryChart : public QChartView
{
    Q_OBJECT

public:
    explicit TCategoryChart(QWidget* parent = nullptr);

    /// The colour a category's line is wanted in: its own text colour, else
    /// its back colour, else blue; ShowMonths makes it stand out on the ground.
    static QColor LineColor(TColor color, TColor backcolor, const QPalette& palette);

    /// Removes the line and the axes' labels.
    void Clear();
    /// Draws one point per month: `values` against `months`, as a line of
    /// `color`, moved lighter or darker as far as the ground needs.
    void ShowMonths(const QList<QDate>& months, const QList<double>& values, const QColor& color);

    /// The line drawn, or nullptr after Clear.
    QLineSeries* Series() const;
    /// The month labels of the bottom axis.
    QStringList Labels() const;
    /// The labels of the amount axis, lowest first.
    QStringList AmountLabels() const;
    /// What the pointer shows over the point of month index `month`.
    QString ToolTipText(int month) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The axes stay for the chart's life: one taken off a hidden chart would
    // leave its labels behind.
    QBarCategoryAxis* m_axisMonths = nullptr;
    QCategoryAxis* m_axisAmounts = nullptr;
    // What is shown, for a new theme, font or locale.
    QList<QDate> m_months;
    QList<double> m_values;
    QColor m_color;
};
