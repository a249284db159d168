#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <thread>
#include <vector>

class TDbConnection;

/// The integrity check of a budget file that has just opened, and whatever
/// else must read the whole file once, run on a thread of their own with a
/// connection of their own, so that a large file shows at once.
///
/// The thread reads in one read transaction; the program's connection holds
/// its writes until the thread has finished (TDbConnection::SetWriteGate), so
/// nothing is written to a file before it has passed the check, and what was
/// read is what the file held when the program's first change comes.
class TOpenCheck
{
public:
    using TReader = std::function<void(TDbConnection&)>;
    /// What the quick check cannot see: gives what it finds wrong, or nothing.
    using TCheck = std::function<QString(TDbConnection&)>;
    struct TResult {
        QString damage;       ///< why the file fails its integrity check; empty when it passes
        QString disagreement; ///< what `check` found wrong in a file that passes; empty when nothing
        QString error;        ///< why the thread could not check or read the file; empty when it could
        bool read = false;    ///< whether every reader has read
    };

    /// Starts the thread on `path`; `check` runs after the quick check has
    /// passed, and `readers` after both have; `finished` is called on the
    /// thread at its end.
    TOpenCheck(const QString& path, const QByteArray& password, TCheck check, std::vector<TReader> readers,
               std::function<void()> finished);
    /// Waits for the thread.
    ~TOpenCheck();
    TOpenCheck(const TOpenCheck&) = delete;
    TOpenCheck& operator=(const TOpenCheck&) = delete;

    /// Waits for the thread and gives what it found.
    TResult Wait();

private:
    void Run(const QString& path, const QByteArray& password);

    TCheck m_check;
    std::vector<TReader> m_readers;
    std::function<void()> m_finished;
    TResult m_result;
    std::thread m_thread;
};
