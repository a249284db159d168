#pragma once

// The one place where numbers and dates are turned into the texts grids,
// edits and reports show, in the program's format strings, and where search
// texts are read back as numbers. Everything follows the given locale.

#include <QDate>
#include <QLocale>
#include <QString>

namespace DisplayFormat {

/// How grids and reports show amounts: zero shows blank.
inline const QString MoneyFormat = QStringLiteral(",0.00;-,0.00; ");

/// Formats `value` by a number format such as ",0.00;-,0.00; ", "0.##" or ",0".
///
/// Up to three sections separated by ";": for positive values, for negative
/// values and for zero; an empty or missing section falls back to the first.
/// In a section, "0" is a digit always shown, "#" a digit shown when it
/// matters, "." the place of the locale's decimal separator and a "," before
/// it asks for the locale's group separators. Other text before and after the
/// digits is copied as it stands (text in quotes too), so a section without
/// digits, such as the " " of ",0.00;-,0.00; ", gives exactly that text.
///
/// The value is rounded half away from zero at the decimals shown. The section
/// is chosen by that rounded value: one that rounds to zero takes the zero
/// section, and with a negative section the number is shown without its sign
/// (the section's text carries it). With a single section, negative values
/// get the locale's minus sign in front. An empty format gives the shortest
/// form of the value without group separators.
QString FormatFloat(const QString& format, double value, const QLocale& locale = QLocale());

/// Formats `date` by a date format such as "mmm,yy", "mmmmmm, yyyy" or "yyyy".
///
/// "d" is the day, "dd" the day in two digits, "ddd" and more the short and
/// long weekday name; "m" is the month, "mm" in two digits, "mmm" its short
/// name and four or more "m" its long name; "yy" is the year in two digits,
/// three or more "y" the full year. Letter case does not matter; other text,
/// and text in quotes, is copied. A null date gives an empty text.
QString FormatDate(const QString& format, const QDate& date, const QLocale& locale = QLocale());

/// The locale's short date format (a QLocale format string) with every year
/// field widened to four digits; quoted text stays as it is.
QString ShortDateFormat(const QLocale& locale = QLocale());

/// The locale's short date form with the year always in four digits.
QString ShortDate(const QDate& date, const QLocale& locale = QLocale());

/// Reads a number as the user types it, with the locale's decimal separator
/// (group separators are refused). Sets `*ok` (when given) and gives 0 when the
/// text is not a finite number.
double ParseNumber(const QString& text, const QLocale& locale = QLocale(), bool* ok = nullptr);

} // namespace DisplayFormat
