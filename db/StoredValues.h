#pragma once

// How money and dates are kept in a budget database: money as a whole number
// of ten-thousandths (a currency value with four decimals), dates as the text
// YYYY-MM-DD of a whole day, so that period bounds compare as text.

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QVariant>
#include <cmath>
#include <stdexcept>

namespace StoredValues {

constexpr qint64 MoneyScale = 10000;

/// The stored form of an amount, rounded to the nearest ten-thousandth.
/// Throws std::out_of_range for a number the stored form cannot hold (not
/// finite, or beyond the 64-bit range): callers hold amounts to a far smaller
/// range of their own and refuse the rest first.
inline qint64 MoneyToStored(double amount)
{
    // 2^63 ten-thousandths; a double at or beyond it has no 64-bit form.
    constexpr double Limit = 9223372036854775808.0;
    if (!std::isfinite(amount) || std::fabs(amount * MoneyScale) >= Limit)
        throw std::out_of_range(
            QCoreApplication::translate("StoredValues", "A number too large to be stored was about to be stored.")
                .toStdString());
    return static_cast<qint64>(std::llround(amount * MoneyScale));
}

/// The amount of a stored money value; null, empty or non-numeric gives 0.
/// A stored value may be an integer or, from a SQL expression that mixed in
/// a real number, a real number of ten-thousandths.
inline double MoneyFromStored(const QVariant& stored)
{
    if (stored.isNull())
        return 0;
    bool ok = false;
    if (stored.typeId() == QMetaType::Double) {
        const double value = stored.toDouble(&ok);
        return ok ? value / MoneyScale : 0;
    }
    const qint64 value = stored.toLongLong(&ok);
    if (ok)
        return static_cast<double>(value) / MoneyScale;
    const double real = stored.toDouble(&ok);
    return ok ? real / MoneyScale : 0;
}

/// The stored text of a date, or a null QVariant for a null date.
inline QVariant DateToStored(const QDate& date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

/// The date of a stored value: the first ten characters as YYYY-MM-DD, so a
/// value with a time part still reads as its day. Anything else is a null date.
inline QDate DateFromStored(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate();
    return QDate::fromString(stored.toString().left(10), Qt::ISODate);
}

} // namespace StoredValues
