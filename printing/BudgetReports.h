#pragma once

#include "TReport.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

class TDataSet;

/// The program's two printed reports, built from the rows a grid shows: the
/// rows of the data set's view in its order, read by record so that neither
/// its current row nor anything bound to it moves.
namespace BudgetReports {

inline const QString TransactionsTitle = QCoreApplication::translate("BudgetReports", "Transactions Report");
inline const QString CategorySummaryTitle =
    QCoreApplication::translate("BudgetReports", "Monthly Summary by Categories");

/// "Transactions Report" over the month's transactions `month` shows.
TReport TransactionsReport(const TDataSet& month, const QString& period, const QDateTime& printedAt,
                           const QLocale& locale = QLocale());
/// "Monthly Summary by Categories" over the category totals `totals` shows.
TReport CategorySummaryReport(const TDataSet& totals, const QString& period, const QDateTime& printedAt,
                              const QLocale& locale = QLocale());

/// The period line: the day `day` in the short date form when it is given,
/// else the month of `shown` ("December, 2026"); then `, search for "text"`
/// when the rows are searched.
QString PeriodText(const QDate& shown, const QDate& day, const QString& search, const QLocale& locale = QLocale());

} // namespace BudgetReports
