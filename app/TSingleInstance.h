#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>

class QLocalSocket;

/// Keeps the program to one running instance per user.
///
/// The first instance holds a lock file and listens on a local socket, both in
/// the user's runtime folder, which no other user can see into. A later start
/// finds the lock taken, connects to the socket so that the first instance is
/// told to come to the front (and to open the file the later start was given),
/// and then ends. A lock and a socket left by a run that crashed are
/// recognised by the dead process and taken over.
class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit TSingleInstance(QObject* parent = nullptr);

    /// True when this process is the first instance; it then listens for later
    /// starts. False when another instance runs: it has been told to come to
    /// the front and to open `fileToOpen` (an absolute path; empty: none), and
    /// this process should end.
    bool TryBecomePrimary(const QString& fileToOpen = QString());
    /// After TryBecomePrimary gave false: whether the first instance
    /// confirmed the request. A first instance that does not answer (it hangs)
    /// has not taken the file.
    bool HandedOver() const { return m_handedOver; }
    /// How long a later start waits for the first instance to confirm. The
    /// first instance answers from its event loop, which a long operation (a
    /// backup, a statement import) may hold up for a while.
    void SetAnswerTimeout(std::chrono::milliseconds timeout) { m_answerTimeout = timeout; }

    /// The folder holding the lock file and the socket.
    static QString RuntimeFolder();

Q_SIGNALS:
    /// A later start asked this instance to bring its window to the front.
    void Activated();
    /// A later start asked this instance to open the budget file `path`
    /// (after Activated).
    void OpenFileRequested(const QString& path);

private:
    void NotifyPrimary(const QString& fileToOpen);
    void Accept();
    void ReadRequest(QLocalSocket* socket);

    QString m_serverName;
    QLockFile m_lock;
    QLocalServer m_server;
    bool m_handedOver = false;
    std::chrono::milliseconds m_answerTimeout{20000};
};
