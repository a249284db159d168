#pragma once

// The tables of a budget database and their columns: the one place each name
// is spelt. The schema description, the queries' field set-up and every read
// or write of a field by name use these, so that a misspelt name does not
// compile. (SQL texts spell them too; they are checked by running them.)

#include <QString>

/// Table `categories`.
namespace CategoryColumns {
inline const QString Table = QStringLiteral("categories");
inline const QString catid = QStringLiteral("catid");
inline const QString name = QStringLiteral("name");
inline const QString typeId = QStringLiteral("typeid");
inline const QString color = QStringLiteral("color");
inline const QString backcolor = QStringLiteral("backcolor");
} // namespace CategoryColumns

/// Table `schedule`.
namespace ScheduleColumns {
inline const QString Table = QStringLiteral("schedule");
inline const QString atid = QStringLiteral("atid");
inline const QString tnext = QStringLiteral("tnext");
inline const QString tend = QStringLiteral("tend");
inline const QString stype = QStringLiteral("stype");
inline const QString inflow = QStringLiteral("inflow");
inline const QString outflow = QStringLiteral("outflow");
inline const QString catid = QStringLiteral("catid");
inline const QString typeId = QStringLiteral("typeid");
inline const QString notes = QStringLiteral("notes");
inline const QString hold = QStringLiteral("hold");
/// the day the series started, whose days of the month it keeps; null in older files
inline const QString tstart = QStringLiteral("tstart");
} // namespace ScheduleColumns

/// Table `transactions`.
namespace TransactionColumns {
inline const QString Table = QStringLiteral("transactions");
inline const QString tid = QStringLiteral("tid");
inline const QString tdate = QStringLiteral("tdate");
inline const QString inflow = QStringLiteral("inflow");
inline const QString outflow = QStringLiteral("outflow");
inline const QString catid = QStringLiteral("catid");
inline const QString typeId = QStringLiteral("typeid");
inline const QString atid = QStringLiteral("atid");
inline const QString notes = QStringLiteral("notes");
inline const QString reference = QStringLiteral("reference");
inline const QString account = QStringLiteral("account");
} // namespace TransactionColumns

/// Table `catimle`: the learned import patterns.
namespace ImportPatternColumns {
inline const QString Table = QStringLiteral("catimle");
inline const QString cilid = QStringLiteral("cilid");
inline const QString patterntype = QStringLiteral("patterntype");
inline const QString pattern = QStringLiteral("pattern");
inline const QString catid = QStringLiteral("catid");
inline const QString vorder = QStringLiteral("vorder");
} // namespace ImportPatternColumns

/// Table `imported`: every statement line written to the budget, by account,
/// bank identifier and signed amount, kept when its transaction is deleted so
/// that the line is still recognised in a later statement.
namespace ImportedColumns {
inline const QString Table = QStringLiteral("imported");
inline const QString impid = QStringLiteral("impid");
inline const QString account = QStringLiteral("account");
inline const QString reference = QStringLiteral("reference");
/// inflow less outflow of the line
inline const QString amount = QStringLiteral("amount");
/// the transaction the line was written as
inline const QString tid = QStringLiteral("tid");
} // namespace ImportedColumns

/// Fields that queries compute (aliases in their SQL), not table columns.
namespace QueryColumns {
/// The category's kind in the category totals.
inline const QString ctypeid = QStringLiteral("ctypeid");
/// The month's number of transactions of a category.
inline const QString tcount = QStringLiteral("tcount");
inline const QString inflowYTD = QStringLiteral("inflowYTD");
inline const QString outflowYTD = QStringLiteral("outflowYTD");
inline const QString YTDNet = QStringLiteral("YTDNet");
/// A month number, year * 12 + month - 1, in the monthly sums.
inline const QString ym = QStringLiteral("ym");
/// A sum of amounts.
inline const QString amount = QStringLiteral("amount");
/// A count.
inline const QString count1 = QStringLiteral("count1");
} // namespace QueryColumns
