#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;

/// What a grid shows, as comma-separated values for a spreadsheet.
namespace CsvExport {

/// The texts `model` shows (its display role) as CSV: a line of the column
/// captions, then one line per row, lines ended by CR LF. Only `columns` are
/// written, in that order (every column when empty). A blank cell is an
/// empty value. A text that begins with "=", "+", "-", "@", a tab or a
/// carriage return (blanks before them aside) gets an apostrophe before it, so
/// that a spreadsheet shows it as text rather than running it as a formula;
/// only a number the model holds as a number (its edit role) and shows as one
/// keeps a leading minus. A text holding a comma, a double quote, a line break
/// or blanks at either end is put in double quotes with its quotes doubled, so
/// amounts with the locale's separators ("1.234,56", "1,234.56") stay one value.
QString ToCsv(const QAbstractItemModel& model, const QList<int>& columns = {});

/// Writes `text` to `fileName` as UTF-8, whole or not at all; false with the
/// reason in `error` when it cannot.
bool WriteFile(const QString& fileName, const QString& text, QString& error);

} // namespace CsvExport
