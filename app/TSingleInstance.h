#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

/// Keeps the program to one running instance per user.
///
/// The first instance holds a lock file and listens on a local socket, both in
/// the user's runtime folder, which no other user can see into. A later start
/// finds the lock taken, connects to the socket so that the first instance is
/// told to come to the front, and then ends. A lock and a socket left by a run
/// that crashed are recognised by the dead process and taken over.
class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit TSingleInstance(QObject* parent = nullptr);

    /// True when this process is the first instance; it then listens for later
    /// starts. False when another instance runs: it has been told to come to
    /// the front, and this process should end with exit code 0.
    bool TryBecomePrimary();

    /// The folder holding the lock file and the socket.
    static QString RuntimeFolder();

Q_SIGNALS:
    /// A later start asked this instance to bring its window to the front.
    void Activated();

private:
    void NotifyPrimary();
    void Accept();

    QString m_serverName;
    QLockFile m_lock;
    QLocalServer m_server;
};
