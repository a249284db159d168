#pragma once

#include <QString>
#include <QVariant>

/// How the program names transactions that have no category: catid 0, no
/// catid at all, or a catid whose category is gone. One text, shown the same
/// in every list, combo, report and export.
namespace CategoryLabels {

/// "(no category)".
QString NoCategory();

/// `name` as a list shows it: the name of a category, or NoCategory() when a
/// row has none (a category name is never empty).
QString Shown(const QString& name);

/// The Type text of a row of category totals: "Expense", "Income", or, for
/// the row without a category, "None".
QString TypeText(const QVariant& typeId, const QVariant& name);

} // namespace CategoryLabels
