// Draws the pictures of docs/: the overview chart and the first page of each
// printed report, over a sample budget.
//
// Run: QT_QPA_PLATFORM=offscreen build/tests/report_samples docs

#include "BudgetReports.h"
#include "TBudgetFixture.h"
#include "TOverviewChart.h"
#include "TReportPainter.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QStandardPaths>
#include <cstdio>

namespace {

// A fixed print time, so the stamp in the report headers is the same on every run.
const QDateTime PrintedAt(QDate(2026, 3, 18), QTime(18, 45));

/// A year of a household budget up to March 2026.
void AddSampleBudget(TBudgetFixture& fixture)
{
    // AddCategoryRow returns the new category's id, and the transaction rows below refer to the
    // category by that id.
    const int salary = fixture.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
    const int rent = fixture.AddCategoryRow(QStringLiteral("Rent"), TransactionType::Expense);
    const int food = fixture.AddCategoryRow(QStringLiteral("Groceries"), TransactionType::Expense);
    const int fuel = fixture.AddCategoryRow(QStringLiteral("Fuel"), TransactionType::Expense);
    // Gifts keeps no id and gets no transactions in any month.
    fixture.AddCategoryRow(QStringLiteral("Gifts"), TransactionType::Expense);
    // An opening income on the day before the loop's first month.
    fixture.AddTransactionRow(QDate(2025, 3, 31), TransactionType::Income, 1500, salary, QStringLiteral("savings"));
    // Twelve months, April 2025 to March 2026 inclusive; addMonths keeps each date on the first of
    // its month.
    for (QDate month(2025, 4, 1); month <= QDate(2026, 3, 1); month = month.addMonths(1)) {
        const int k = month.month();
        fixture.AddTransactionRow(month, TransactionType::Expense, 950, rent, QStringLiteral("flat"));
        // December pay is 2400 + 600 = 3000; every other month it is 2400.
        fixture.AddTransactionRow(month.addDays(2), TransactionType::Income, 2400 + (k == 12 ? 600 : 0), salary,
                                  QStringLiteral("pay"));
        // The k-based terms vary amounts by month: market groceries are 310.40 in April (k=4, 4 %
        // 4 = 0) and 379.40 in March (k=3).
        fixture.AddTransactionRow(month.addDays(6), TransactionType::Expense, 310.4 + 23 * (k % 4), food,
                                  QStringLiteral("market"));
        fixture.AddTransactionRow(month.addDays(13), TransactionType::Expense, 264.15 + 41 * (k % 3), food,
                                  QStringLiteral("supermarket"));
        fixture.AddTransactionRow(month.addDays(17), TransactionType::Expense, 72.3 + 9 * (k % 5), fuel,
                                  QStringLiteral("station"));
        // Extra food spending in August and December only.
        if (k == 8 || k == 12)
            fixture.AddTransactionRow(month.addDays(20), TransactionType::Expense, 1100, food,
                                      QStringLiteral("holiday food"));
    }
    // A refund inside the shown month, March 2026.
    fixture.AddTransactionRow(QDate(2026, 3, 9), TransactionType::Refund, 18.99, food, QStringLiteral("returned"));
}

bool SaveFirstPage(const TReport& report, const QString& fileName)
{
    const TReportPainter painter(report);
    // The page in pixels at 96 per inch; 3780 dots per meter is also about 96 dpi, so the
    // resolution the painter sees matches the pixel size.
    const QSize pixels = QPageSize(report.pageSize).sizePixels(96);
    QImage image(pixels, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    // A failed paint short-circuits, so nothing is saved and false is returned.
    return painter.PaintPage(image, 0) && image.save(fileName);
}

} // namespace

int main(int argc, char* argv[])
{
    // A QApplication rather than a core application, since the chart is a widget that is shown and
    // grabbed.
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // Fixes the date and number formats in the pictures to US English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A wrong argument count exits with 2, which keeps it apart from 1 for a failed save.
    if (argc != 2) {
        std::fprintf(stderr, "usage: report_samples <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    TBudgetFixture fixture;
    AddSampleBudget(fixture);
    Tdm& module = *fixture.module;
    // Categories load first, and the month is set before the month's transactions and category
    // totals are loaded.
    module.Categories().LoadCategories();
    module.Period().SetMonth(QDate(2026, 3, 18));
    module.Transactions().LoadMonthTransactions(0);
    module.Categories().LoadCategoryTotals(0);

    const QString period = BudgetReports::PeriodText(QDate(2026, 3, 18), QDate(), QString());
    bool saved =
        SaveFirstPage(BudgetReports::TransactionsReport(module.Transactions().tmTransactions, period, PrintedAt),
                      folder.filePath(QStringLiteral("report-transactions.png")));
    // Each later save is written before && saved, so it still runs when an earlier save failed,
    // and saved stays false once any save fails.
    saved = SaveFirstPage(BudgetReports::CategorySummaryReport(module.Categories().quCategories, period, PrintedAt),
                          folder.filePath(QStringLiteral("report-summary.png"))) &&
            saved;

    TOverviewChart chart;
    QList<TOverviewChart::TMonth> months;
    // Copies the totals' overview months into the chart's own month type, field by field.
    for (const TTotals::TOverviewMonth& month : module.Totals().OverviewMonths(QDate(2026, 3, 18)))
        months.append({month.month, month.income, month.expenses, month.net, month.running});
    chart.ShowMonths(months);
    chart.resize(820, 460);
    chart.show();
    // Lets the shown widget handle its pending events so that grab captures a laid-out chart.
    QApplication::processEvents();
    saved = chart.grab().save(folder.filePath(QStringLiteral("overview-chart.png"))) && saved;
    return saved ? 0 : 1;
}
