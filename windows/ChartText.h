#pragma once

#include <QDate>
#include <QString>

class QChart;
class QFont;

/// The texts of the charts: month names and amounts in the user's locale, in
/// the desktop's font.
namespace ChartText {

/// A month on the charts' bottom axis: the locale's short month name and the
/// year, such as "Feb 2025".
QString MonthLabel(const QDate& month);

/// An amount as the user reads money, with group separators: "1,250.00".
QString Amount(double value);

/// Every axis's labels and the legend in font.
void Follow(QChart& chart, const QFont& font);

} // namespace ChartText
