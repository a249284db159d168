#pragma once

#include "DomainRecords.h"

#include <QString>

/// The one check every amount passes before it is stored.
namespace Amounts {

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
