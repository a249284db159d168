#pragma once

#include <QChartView>
#include <QColor>
#include <QDate>
#include <QList>
#include <QRectF>
#include <QStringList>

class QAbstractSeries;
class QBarCategoryAxis;
class QCategoryAxis;

/// The chart of the Overview page: per month, the income and the expenses as
/// bars side by side, and the net income and the running balance as lines,
/// on the theme's ground with a legend and without title, panning or zooming.
/// Bars carry their amounts where these fit; the pointer shows any amount.
class TOverviewChart : public QChartView
{
    Q_OBJECT

public:
    /// One month's values.
    struct TMonth {
        QDate month;
        double income = 0;
        double expenses = 0;
        double net = 0;
        double running = 0;
    };

    /// An amount written on its bar.
    struct TBarLabel {
        QString text;
        QRectF rect; // in the chart's coordinates, upright text rotated within it
        bool upright = false;
        QColor bar; // the bar's colour, under the text
    };

    explicit TOverviewChart(QWidget* parent = nullptr);

    /// Removes every series and the axes' labels.
    void Clear();
    /// Draws the months, oldest first, with new series.
    void ShowMonths(const QList<TMonth>& months);

    /// The month labels of the bottom axis.
    QStringList Labels() const;
    /// Whether they stand upright, as they do where they would not fit side by side.
    bool LabelsUpright() const;
    /// The labels of the amount axis, lowest first.
    QStringList AmountLabels() const;
    /// The titles of the series (the legend's entries), in the order they were added.
    QStringList SeriesTitles() const;
    /// The values the series titled `title` shows, one per month.
    QList<double> Values(const QString& title) const;
    /// The colour the series titled `title` is drawn in.
    QColor SeriesColor(const QString& title) const;
    /// What the pointer shows over the point or bar of month index `month` of
    /// the series titled `title`.
    QString ToolTipText(const QString& title, int month) const;
    /// The amounts written on the bars: only those that fit inside their bar.
    QList<TBarLabel> BarLabels() const;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowToolTip(const QString& title, int month, bool shown);
    void ShowAmountsOnHover(QAbstractSeries* series, const QString& title);
    void FitMonthLabels();

    // The axes stay for the chart's life: one taken off a hidden chart would
    // leave its labels behind.
    QBarCategoryAxis* m_axisMonths = nullptr;
    QCategoryAxis* m_axisAmounts = nullptr;
    // What is shown, for a new theme, font or locale.
    QList<TMonth> m_months;
};
