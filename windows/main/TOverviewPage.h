#pragma once

#include <QWidget>

class TfmMain;
class TOverviewChart;

/// The Overview page of the main window: the chart of the twelve months up to
/// the shown one, drawn only while the page shows (StaleOverview).
class TOverviewPage : public QWidget
{
    Q_OBJECT

public:
    TOverviewPage(TfmMain& main, QWidget* parent);

    /// Draws the twelve months up to the shown one in the chart.
    void Refresh();

private:
    TfmMain& m_main;
    TOverviewChart* chOverview = nullptr;
};
