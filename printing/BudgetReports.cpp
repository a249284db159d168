/*
 * Builds printable reports from budget data sets: the transactions of a month, a summary by
 * category, and the period text printed with them. Each report fills a TReport with titles, paper
 * size and a fixed column layout, then visits rows 0 to RecordCount() - 1, maps each to its record
 * through RecordOfRow, formats that record into one row of five texts, and sums the amounts for a
 * totals row. Field indexes are looked up once, before the loop.
 */
#include "BudgetReports.h"

#include "BudgetColumns.h"
#include "CategoryLabels.h"
#include "DisplayFormat.h"
#include "DomainRecords.h"
#include "ReportPaper.h"
#include "TDataSet.h"

#include <QCoreApplication>

namespace {

/// Counts print like amounts: a zero is left blank.
const QString CountFormat = QStringLiteral(",0;-,0; ");

QString Money(double value, const QLocale& locale)
{
    return DisplayFormat::FormatFloat(DisplayFormat::MoneyFormat, value, locale);
}

/// A text on one line: a row is one line high.
QString OneLine(QString text)
{
    // "\r\n" is replaced first, so a Windows line break becomes one blank; replacing "\n" first
    // would leave a stray "\r" behind.
    return text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

TReportColumn Column(const QString& caption, int x, int width, Qt::Alignment alignment = Qt::AlignLeft)
{
    return TReportColumn{caption, x, width, alignment};
}

} // namespace

TReport BudgetReports::TransactionsReport(const TDataSet& month, const QString& period, const QDateTime& printedAt,
                                          const QLocale& locale)
{
    TReport report;
    report.title = TransactionsTitle;
    report.heading = QCoreApplication::translate("BudgetReports", "Transactions");
    report.period = period;
    report.printedAt = printedAt;
    report.pageSize = ReportPaper::PageSizeFor(QPageSize::A4, locale);
    // The five texts of every row and of the totals go to these columns in order. "In" spans 524
    // to 624 and "Out" spans 628 to 728.
    report.columns = {Column(QCoreApplication::translate("BudgetReports", "Date"), 20, 96),
                      Column(QCoreApplication::translate("BudgetReports", "Category"), 120, 160),
                      Column(QCoreApplication::translate("BudgetReports", "Notes"), 284, 236),
                      Column(QCoreApplication::translate("BudgetReports", "In"), 524, 100, Qt::AlignRight),
                      Column(QCoreApplication::translate("BudgetReports", "Out"), 628, 100, Qt::AlignRight)};
    // The caption ends at 424 + 96 = 520, just left of the "In" column at 524, so "Totals:" stands
    // beside the sums.
    report.totalsCaption = Column(QCoreApplication::translate("BudgetReports", "Totals:"), 424, 96, Qt::AlignRight);

    const int date = month.RequiredFieldIndex(TransactionColumns::tdate);
    const int name = month.RequiredFieldIndex(CategoryColumns::name);
    const int notes = month.RequiredFieldIndex(TransactionColumns::notes);
    const int inflow = month.RequiredFieldIndex(TransactionColumns::inflow);
    const int outflow = month.RequiredFieldIndex(TransactionColumns::outflow);
    double inflowSum = 0;
    double outflowSum = 0;
    // Row order, not record order, decides the printed order.
    for (int row = 0; row < month.RecordCount(); ++row) {
        const int record = month.RecordOfRow(row);
        // A null amount converts to 0 and adds nothing to the sums.
        const double in = month.RecordValue(record, inflow).toDouble();
        const double out = month.RecordValue(record, outflow).toDouble();
        inflowSum += in;
        outflowSum += out;
        report.rows.append({DisplayFormat::ShortDate(month.RecordValue(record, date).toDate(), locale),
                            OneLine(CategoryLabels::Shown(month.RecordValue(record, name).toString())),
                            OneLine(month.RecordValue(record, notes).toString()), Money(in, locale),
                            Money(out, locale)});
    }
    // The date, category and notes columns stay empty in the totals row, because the caption is
    // drawn on its own.
    report.totals = {QString(), QString(), QString(), Money(inflowSum, locale), Money(outflowSum, locale)};
    return report;
}

TReport BudgetReports::CategorySummaryReport(const TDataSet& totals, const QString& period, const QDateTime& printedAt,
                                             const QLocale& locale)
{
    TReport report;
    report.title = CategorySummaryTitle;
    report.heading = CategorySummaryTitle;
    report.period = period;
    report.printedAt = printedAt;
    // The paper size is chosen from the locale, starting from Letter here and from A4 in the
    // transactions report.
    report.pageSize = ReportPaper::PageSizeFor(QPageSize::Letter, locale);
    report.columns = {Column(QCoreApplication::translate("BudgetReports", "Category"), 56, 260),
                      Column(QCoreApplication::translate("BudgetReports", "Type"), 320, 120),
                      Column(QCoreApplication::translate("BudgetReports", "Count"), 444, 76, Qt::AlignRight),
                      Column(QCoreApplication::translate("BudgetReports", "In"), 524, 100, Qt::AlignRight),
                      Column(QCoreApplication::translate("BudgetReports", "Out"), 628, 100, Qt::AlignRight)};
    // Here the caption ends at 344 + 96 = 440, just left of "Count" at 444. The totals rule runs
    // to 728, the right edge of "Out" (628 + 100).
    report.totalsCaption = Column(QCoreApplication::translate("BudgetReports", "Totals:"), 344, 96, Qt::AlignRight);
    report.totalsLineFrom = 16;
    report.totalsLineTo = 728;
    report.pageNumberX = 524;

    const int name = totals.RequiredFieldIndex(CategoryColumns::name);
    const int type = totals.RequiredFieldIndex(QueryColumns::ctypeid);
    const int count = totals.RequiredFieldIndex(QueryColumns::tcount);
    const int inflow = totals.RequiredFieldIndex(TransactionColumns::inflow);
    const int outflow = totals.RequiredFieldIndex(TransactionColumns::outflow);
    // Counts are summed as integers and converted to double only for formatting. Through
    // CountFormat, a zero count prints as a blank.
    qint64 countSum = 0;
    double inflowSum = 0;
    double outflowSum = 0;
    for (int row = 0; row < totals.RecordCount(); ++row) {
        const int record = totals.RecordOfRow(row);
        const qint64 rowCount = totals.RecordValue(record, count).toLongLong();
        const double in = totals.RecordValue(record, inflow).toDouble();
        const double out = totals.RecordValue(record, outflow).toDouble();
        countSum += rowCount;
        inflowSum += in;
        outflowSum += out;
        // The name is kept as a QVariant because TypeText takes it together with the category
        // type.
        const QVariant categoryName = totals.RecordValue(record, name);
        report.rows.append({OneLine(CategoryLabels::Shown(categoryName.toString())),
                            CategoryLabels::TypeText(totals.RecordValue(record, type), categoryName),
                            DisplayFormat::FormatFloat(CountFormat, double(rowCount), locale), Money(in, locale),
                            Money(out, locale)});
    }
    report.totals = {QString(), QString(), DisplayFormat::FormatFloat(CountFormat, double(countSum), locale),
                     Money(inflowSum, locale), Money(outflowSum, locale)};
    return report;
}

// A valid `day` prints as that single date. Otherwise the month and year of `shown` are printed,
// and `day` then has no effect.
QString BudgetReports::PeriodText(const QDate& shown, const QDate& day, const QString& search, const QLocale& locale)
{
    QString text = day.isValid() ? DisplayFormat::ShortDate(day, locale)
                                 : DisplayFormat::FormatDate(QStringLiteral("mmmmmm, yyyy"), shown, locale);
    // For example, the search "rent" appends , search for "rent" after the date or month text.
    if (!search.isEmpty())
        text += QCoreApplication::translate("BudgetReports", ", search for \"%1\"").arg(search);
    return text;
}
