#pragma once

#include <QString>
#include <stdexcept>

/// A settings value that cannot be read in the form asked for, such as an
/// integer key holding text. It is not caught by the store: it reaches the
/// application's error handler like any other unhandled error.
class TSettingsError : public std::runtime_error
{
public:
    explicit TSettingsError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

    QString Message() const { return m_message; }

private:
    QString m_message;
};
