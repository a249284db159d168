#pragma once

#include <QString>
#include <stdexcept>

/// A failure reported by the database engine: its result code and message.
class TDbError : public std::runtime_error
{
public:
    TDbError(int code, const QString& message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
    {
    }

    /// The engine's primary result code (SQLITE_NOTADB is 26); 0 for failures
    /// found by the program itself, such as a missing file.
    int Code() const { return m_code; }
    QString Message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};
