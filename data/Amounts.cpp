/*
 * Keeps amounts within the range a budget can store. AmountError returns an empty string for a
 * storable amount and otherwise a translated message that ends with the allowed range. CheckAmount
 * and CheckAmounts turn that message into a TAmountError, while ToStored throws std::out_of_range
 * before converting.
 */
#include "Amounts.h"

#include "DisplayFormat.h"
#include "StoredValues.h"
#include "TAmountError.h"

#include <QCoreApplication>
#include <cmath>
#include <stdexcept>

namespace {

const QString AmountFormat = QStringLiteral(",0.00");

/// Amounts this far out are not worth spelling out in a message.
constexpr double LargestNamedAmount = 1e18;

} // namespace

QString Amounts::AmountError(double amount)
{
    if (IsStorableAmount(amount))
        return {};
    const QString range = QCoreApplication::translate("Amounts", "Amounts may lie between %1 and %2.")
                              .arg(DisplayFormat::FormatFloat(AmountFormat, -MaxAmount),
                                   DisplayFormat::FormatFloat(AmountFormat, MaxAmount));
    // NaN is tested first, since it cannot be shown as a number.
    if (std::isnan(amount))
        return QCoreApplication::translate("Amounts", "The amount is not a number. ") + range;
    // Huge amounts such as 1e20 get a message that leaves out the number itself.
    if (std::fabs(amount) >= LargestNamedAmount)
        return QCoreApplication::translate("Amounts", "The amount is out of range. ") + range;
    // Any other amount outside the range is named in the message, formatted with grouping and two
    // decimals.
    return QCoreApplication::translate("Amounts", "The amount %1 is out of range. ")
               .arg(DisplayFormat::FormatFloat(AmountFormat, amount)) +
           range;
}

void Amounts::CheckAmount(double amount)
{
    const QString error = AmountError(amount);
    if (!error.isEmpty())
        throw TAmountError(error);
}

void Amounts::CheckAmounts(const TBaseTransaction& record)
{
    CheckAmount(record.inflow);
    CheckAmount(record.outflow);
}

qint64 Amounts::ToStored(double amount)
{
    // This check throws std::out_of_range rather than TAmountError.
    if (!IsStorableAmount(amount))
        throw std::out_of_range(QCoreApplication::translate(
                                    "Amounts", "An amount outside the range a budget can hold was about to be stored.")
                                    .toStdString());
    return StoredValues::MoneyToStored(amount);
}
