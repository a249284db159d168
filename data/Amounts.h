#pragma once

#include "DomainRecords.h"

#include <QString>
#include <QtGlobal>
#include <cmath>

/// The range of amounts a budget holds, and the one check every amount
/// passes before it is stored.
namespace Amounts {

/// The largest amount a budget holds, and with a minus sign the smallest. It
/// is far above any household's money and far below what the stored form
/// could hold, so that no sum over a budget's amounts can overflow either.
constexpr double MaxAmount = 999999999.99;

/// Whether `amount` is one a budget can store: a number within MaxAmount either side of zero.
inline bool IsStorableAmount(double amount)
{
    return std::isfinite(amount) && std::fabs(amount) <= MaxAmount;
}

/// The stored form of `amount` (StoredValues::MoneyToStored). Throws
/// std::out_of_range for an amount that is not storable: callers refuse
/// those first with a message for the user (CheckAmount).
qint64 ToStored(double amount);

/// Why `amount` cannot be stored, worded for the user and naming the range a
/// budget holds; empty when it can. Every window that takes an amount asks
/// this before it stores one.
QString AmountError(double amount);
/// Throws TAmountError with the text of AmountError when `amount` cannot be stored.
void CheckAmount(double amount);
/// CheckAmount on the inflow and the outflow of `record`. Every write of a
/// transaction or a schedule runs it before it changes anything.
void CheckAmounts(const TBaseTransaction& record);

} // namespace Amounts
