#pragma once

#include <QString>
#include <stdexcept>

/// An amount refused before it was stored: out of the range a budget holds,
/// or not a number at all. Its text is worded for the user.
class TAmountError : public std::range_error
{
public:
    explicit TAmountError(const QString& message) : std::range_error(message.toStdString()) {}
};
