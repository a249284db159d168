#include "SearchFilter.h"

#include "DisplayFormat.h"

#include <QLocale>

namespace {

const QString AmountFormat = QStringLiteral("0.##");

bool AmountBeginsWith(const QVariant& amount, const QString& prefix, const QLocale& locale)
{
    return !amount.isNull() && DisplayFormat::FormatFloat(AmountFormat, amount.toDouble(), locale).startsWith(prefix);
}

}  // namespace

bool SearchFilter::Matches(const QString& search, const QString& rowText, const QVariant& inflow,
                           const QVariant& outflow)
{
    if (search.isEmpty())
        return true;
    if (rowText.toLower().contains(search))
        return true;
    const QLocale locale;
    bool isNumber = false;
    const double number = DisplayFormat::ParseNumber(search, locale, &isNumber);
    if (!isNumber)
        return false;
    const QString prefix = DisplayFormat::FormatFloat(AmountFormat, number, locale);
    return AmountBeginsWith(inflow, prefix, locale) || AmountBeginsWith(outflow, prefix, locale);
}
