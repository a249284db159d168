// The charts as a person reads them: amount axes with round steps and the
// locale's separators, month names of the locale, the amounts under the
// pointer and on the bars where they fit.

#include "ChartScale.h"
#include "TCategoryChart.h"
#include "TOverviewChart.h"
#include "TWindowFixture.h"

#include <QApplication>
#include <QBarSeries>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

namespace {

/// Twelve months up to March 2026 on a balance of 30,000.00: eleven quiet
/// ones (12.50 in and out), then a salary of 52,400.00 and 21,250.00 spent.
QList<TOverviewChart::TMonth> SampleYear()
{
    QList<TOverviewChart::TMonth> months;
    // The eleven quiet months run from April 2025 to February 2026 (k stops at 10); each has a net
    // of 0, so the running total stays at 30,000.
    for (int k = 0; k < 11; ++k)
        months.append({QDate(2025, 4, 1).addMonths(k), 12.5, 12.5, 0, 30000});
    // The last month's net is 52,400 − 21,250 = 31,150 and its running total is 30,000 + 31,150 =
    // 61,150, the values the pointer test reads back. As the twelfth entry it sits at category
    // index 11.
    months.append({QDate(2026, 3, 1), 52400, 21250, 31150, 61150});
    return months;
}

/// The chart shown at size, laid out.
void ShowAt(QWidget& chart, const QSize& size)
{
    chart.resize(size);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // Pending resize and layout events run here, so the plot area and bar geometry are final
    // before a caller maps values to points.
    QCoreApplication::processEvents();
}

/// The point of a viewport where value stands on a series of chart.
QPoint ViewportPoint(QChartView& view, const QPointF& value, QAbstractSeries* series)
{
    // mapToPosition places the value in the chart item's own coordinates. The point is lifted to
    // the scene and then to the viewport, the widget that receives the mouse events.
    return view.mapFromScene(view.chart()->mapToScene(view.chart()->mapToPosition(value, series)));
}

} // namespace

class TestCharts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    // Rows of other tests switch the default locale or leave a tool tip up. Resetting both here
    // keeps the next test's labels and QTRY_COMPARE on the tip text from seeing leftovers.
    void cleanup()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QToolTip::hideText();
    }

    void amountAxisHasRoundDistinctLabels_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QStringList>("labels");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        // In every row the number of intervals stays at or below steps. Here 0 to 50,000 with at
        // most 8 gives a step of 10,000 and five intervals, printed as whole amounts with the
        // locale's grouping.
        QTest::newRow("thousands") << us << 0.0 << 50000.0 << 8
                                   << QStringList{"0", "10,000", "20,000", "30,000", "40,000", "50,000"};
        QTest::newRow("thousands in German")
            << german << 0.0 << 50000.0 << 8 << QStringList{"0", "10.000", "20.000", "30.000", "40.000", "50.000"};
        // With a range of 1,250 and at most 8 intervals the step is 200. −250 is not a multiple of
        // 200, so the axis reaches down to −400, the next step below, giving seven intervals.
        QTest::newRow("below zero") << us << -250.0 << 1000.0 << 8
                                    << QStringList{"-400", "-200", "0", "200", "400", "600", "800", "1,000"};
        // An empty range still gets a span of 0 to 1 in steps of 0.50, so the axis never collapses
        // to a single label.
        QTest::newRow("nothing to show") << us << 0.0 << 0.0 << 4 << QStringList{"0.00", "0.50", "1.00"};
        // Steps under one print with two decimals. This keeps 0.10 and 0.20 apart instead of
        // rounding them to one shared text.
        QTest::newRow("cents") << us << 0.0 << 0.3 << 4 << QStringList{"0.00", "0.10", "0.20", "0.30"};
        QTest::newRow("cents in German") << german << 0.0 << 0.3 << 4 << QStringList{"0,00", "0,10", "0,20", "0,30"};
        QTest::newRow("one cent") << us << 0.0 << 0.01 << 4 << QStringList{"0.00", "0.01"};
        // 1,001 passes 1,000 by one, so the top label rises to the next step of 500, which is
        // 1,500.
        QTest::newRow("just above a step") << us << 0.0 << 1001.0 << 4 << QStringList{"0", "500", "1,000", "1,500"};
    }
    void amountAxisHasRoundDistinctLabels()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, steps);
        QFETCH(QStringList, labels);
        QLocale::setDefault(locale);
        const ChartScale::TScale scale = ChartScale::Nice(low, high, steps);
        QCOMPARE(scale.Labels(), labels);
        // The scale must contain zero even when low is positive, and it must reach high. In the
        // below-zero row this means −400 ≤ −250.
        QVERIFY(scale.low <= std::min(low, 0.0) && scale.high >= high);
    }

    void monthsCarryTheLocalesNames_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates) << "Apr 2025"
                            << "Mar 2026";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "avr. 2025"
                                << "mars 2026";
    }
    void monthsCarryTheLocalesNames()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QLocale::setDefault(locale);
        TOverviewChart overview;
        overview.ShowMonths(SampleYear());
        // The ends of SampleYear give the overview's first and last labels. The French row checks
        // the locale's own abbreviations rather than English ones.
        QCOMPARE(overview.Labels().constFirst(), first);
        QCOMPARE(overview.Labels().constLast(), last);
        TCategoryChart category;
        // A one-month category chart must yield exactly one label, in the same form as the
        // overview's last.
        category.ShowMonths({QDate(2026, 3, 1)}, {5}, Qt::blue);
        QCOMPARE(category.Labels(), QStringList{last});
    }

    void overviewAxisReadsAsMoney()
    {
        TOverviewChart chart;
        chart.ShowMonths(SampleYear());
        // The highest value is the 61,150 running total, so the axis tops out at 70,000 in steps
        // of 10,000.
        QCOMPARE(chart.AmountLabels(),
                 QStringList({"0", "10,000", "20,000", "30,000", "40,000", "50,000", "60,000", "70,000"}));
        // Both axes and the legend must draw with the widget's own font, not the chart's default
        // one.
        QCOMPARE(chart.chart()->axes(Qt::Vertical).constFirst()->labelsFont(), chart.font());
        QCOMPARE(chart.chart()->axes(Qt::Horizontal).constFirst()->labelsFont(), chart.font());
        QCOMPARE(chart.chart()->legend()->font(), chart.font());
    }

    void pointerShowsTheAmount_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("height"); // where the pointer goes, as an amount
        QTest::addColumn<QString>("text");
        // Each height lies inside its bar or on its marker: 20,000 is under the 52,400 income top
        // and 10,000 under the 21,250 expenses top. Net income and running total are hit at their
        // exact values.
        QTest::newRow("income bar") << "Income" << 20000.0 << "Mar 2026\nIncome: 52,400.00";
        QTest::newRow("expenses bar") << "Expenses" << 10000.0 << "Mar 2026\nExpenses: 21,250.00";
        QTest::newRow("net income point") << "Net Income" << 31150.0 << "Mar 2026\nNet Income: 31,150.00";
        QTest::newRow("running total square") << "Running Total" << 61150.0 << "Mar 2026\nRunning Total: 61,150.00";
    }
    void pointerShowsTheAmount()
    {
        QFETCH(QString, title);
        QFETCH(double, height);
        QFETCH(QString, text);
        TOverviewChart chart;
        chart.ShowMonths(SampleYear());
        // Showing the chart first means the mapping below uses the laid-out plot area.
        ShowAt(chart, QSize(900, 500));
        auto* bars = qobject_cast<QBarSeries*>(chart.chart()->series().constFirst());
        QVERIFY(bars);
        // Income is the left bar of the month's pair, expenses the right one.
        const double half = bars->barWidth() / 4;
        // The bar sets share barWidth of the category, so each bar's centre lies barWidth/4 from
        // the category's centre. With a barWidth of 0.5, income centres at 10.875 and expenses at
        // 11.125.
        const double x = title == QStringLiteral("Income")     ? 11 - half
                         : title == QStringLiteral("Expenses") ? 11 + half
                                                               : 11;
        QTest::mouseMove(chart.viewport(), ViewportPoint(chart, QPointF(x, height), bars));
        // The tip shows up only after the hover is handled, so the text is polled. Its first line
        // names the month, its second the series and amount.
        QTRY_COMPARE(QToolTip::text(), text);
    }

    void barsAndMonthsShowWhatFits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("upright"); // the month labels
        // At 1,200 by 600 only March's two bars carry their amounts and the month names run level.
        // At 400 by 300 no bar label fits, and the month names turn upright.
        QTest::newRow("wide chart") << QSize(1200, 600) << QStringList{"52,400.00", "21,250.00"} << false;
        QTest::newRow("narrow chart") << QSize(400, 300) << QStringList{} << true;
    }
    void barsAndMonthsShowWhatFits()
    {
        QFETCH(QSize, size);
        QFETCH(QStringList, texts);
        QFETCH(bool, upright);
        TOverviewChart chart;
        chart.ShowMonths(SampleYear());
        ShowAt(chart, size);
        QStringList shown;
        const QFontMetricsF metrics(chart.font());
        for (const TOverviewChart::TBarLabel& label : chart.BarLabels()) {
            shown.append(label.text);
            // Inside the plot, and roomy enough for its text whichever way it runs.
            QVERIFY(chart.chart()->plotArea().contains(label.rect));
            // An upright label's rect is tall and narrow, so transposing it lets the text's
            // advance be compared with the rect's height. For example, a 20 by 80 rect gives room
            // 80 wide and 20 high.
            const QSizeF room = label.upright ? label.rect.size().transposed() : label.rect.size();
            QVERIFY(room.width() >= metrics.horizontalAdvance(label.text));
            QVERIFY(room.height() >= metrics.height());
        }
        // The 12.50 of the quiet months are too short bars for their amount.
        QCOMPARE(shown, texts);
        QCOMPARE(chart.LabelsUpright(), upright);
    }

    void categoryAxisHasPlainSteps_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("lastTip");
        // All-zero data gets the same 0 to 1 span as an empty range on the amount scale.
        QTest::newRow("no transactions") << QList<double>(6, 0.0) << QStringList{"0.00", "0.50", "1.00"}
                                         << "Mar 2026: 0.00";
        // 0.3 sets the top of the axis, and 0.05 at index 5 is the value the last tip reads back.
        QTest::newRow("a few cents") << QList<double>{0, 0, 0, 0.2, 0.3, 0.05}
                                     << QStringList{"0.00", "0.10", "0.20", "0.30"} << "Mar 2026: 0.05";
        // Data only at or below zero keeps zero as the top label and steps down by 5 to −20.
        QTest::newRow("a refund") << QList<double>{0, 0, 0, 0, -20, 0} << QStringList{"-20", "-15", "-10", "-5", "0"}
                                  << "Mar 2026: 0.00";
        // 1,100 is the largest value and lifts the axis to 1,500 in steps of 500.
        QTest::newRow("groceries") << QList<double>{310.4, 333.4, 1100, 290, 0, 1087.5}
                                   << QStringList{"0", "500", "1,000", "1,500"} << "Mar 2026: 1,087.50";
    }
    void categoryAxisHasPlainSteps()
    {
        QFETCH(QList<double>, values);
        QFETCH(QStringList, labels);
        QFETCH(QString, lastTip);
        TCategoryChart chart;
        QList<QDate> months;
        // Six months from October 2025 end at March 2026, the month the last tip names.
        for (int k = 0; k < values.size(); ++k)
            months.append(QDate(2025, 10, 1).addMonths(k));
        chart.ShowMonths(months, values, Qt::blue);
        QCOMPARE(chart.AmountLabels(), labels);
        // The labels were checked before the chart was shown, so they must not depend on layout.
        // The small size then tests the tip on a narrow chart.
        ShowAt(chart, QSize(178, 260));
        // Index 5 is the last month, and its value is mapped so the pointer lands on that point of
        // the series.
        QTest::mouseMove(chart.viewport(), ViewportPoint(chart, QPointF(5, values.at(5)), chart.Series()));
        QTRY_COMPARE(QToolTip::text(), lastTip);
    }

    void hiddenRedrawsLeaveNoLabelsBehind()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Drawn again while its page is hidden, then shown.
        f.window->MarkStale(TfmMain::StaleAll, true, true);
        QCoreApplication::processEvents();
        // Changing the tab widget's index brings the chart's page up, and processEvents lets the
        // redraw that was waiting run.
        f.ui.pcMain->setCurrentIndex(2);
        QCoreApplication::processEvents();
        TCategoryChart& chart = *f.ui.chCategory;
        QStringList shown;
        for (QGraphicsItem* item : chart.scene()->items()) {
            const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            // Only visible, non-empty text items count. Hidden or blanked items pass, but a stale
            // label still on show adds an extra entry.
            if (text != nullptr && text->isVisible() && !text->toPlainText().isEmpty())
                shown.append(text->toPlainText());
        }
        QStringList labels = chart.Labels() + chart.AmountLabels();
        // Both lists are sorted because the scene's item order follows stacking, not the axes.
        // Duplicates survive sorting, so a label drawn twice still fails.
        shown.sort();
        labels.sort();
        QCOMPARE(shown, labels);
    }
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
