// The Overview page of the main window: the chart of the twelve months up to
// the shown one, drawn only while the page shows (StaleOverview).

#include "TOverviewChart.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <QVBoxLayout>

QWidget* TfmMain::CreateOverviewPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsOverview"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    Chart2 = new TOverviewChart(page);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    layout->addWidget(Chart2);
    return page;
}

void TfmMain::DrawOverviewChart()
{
    // Without a database the chart keeps what it showed.
    if (!dm->Connection().IsConnected())
        return;
    QList<TOverviewChart::TMonth> months;
    for (const TTotals::TOverviewMonth& month : dm->Totals().OverviewMonths(ShownDate()))
        months.append({month.month, month.income, month.expenses, month.net, month.running});
    Chart2->ShowMonths(months);
}
