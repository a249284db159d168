#pragma once

#include <QString>
#include <QVariant>

/// The rule every search box of the program filters its list by.
namespace SearchFilter {

/// Whether a row passes the search text `search` (already trimmed and
/// lower-cased): it passes when `search` is empty, when it occurs in the
/// lower-cased `rowText`, or when it reads as a number (in the user's locale)
/// whose "0.##" form begins the "0.##" form of `inflow` or, failing that, of
/// `outflow` (a null amount never matches). So 12 finds 12, 12.5 and 1234.56,
/// and 12.50 finds 12.5 and 12.55 but not 125.
bool Matches(const QString& search, const QString& rowText, const QVariant& inflow, const QVariant& outflow);

}  // namespace SearchFilter
