/*
 * Hosts the overview chart, which fills the page edge to edge. Refresh copies each month row that
 * the totals give for the calendar's shown date into the chart's own month type. It then hands the
 * whole list to the chart in one call. While no database is connected, the chart is left as it
 * was.
 */
#include "TOverviewPage.h"

#include "TOverviewChart.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <QVBoxLayout>

TOverviewPage::TOverviewPage(TfmMain& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("tsOverview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    chOverview = new TOverviewChart(this);
    chOverview->setObjectName(QStringLiteral("chOverview"));
    layout->addWidget(chOverview);
}

void TOverviewPage::Refresh()
{
    // Without a database the chart keeps what it showed.
    if (!dm->Connection().IsConnected())
        return;
    QList<TOverviewChart::TMonth> months;
    for (const TTotals::TOverviewMonth& month : dm->Totals().OverviewMonths(m_main.ShownDate()))
        months.append({month.month, month.income, month.expenses, month.net, month.running});
    chOverview->ShowMonths(months);
}
