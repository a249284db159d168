#include "TSingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int ConnectTimeoutMs = 1000;
constexpr int ConnectAttempts = 5;
constexpr unsigned long RetryPauseMs = 200;

} // namespace

TSingleInstance::TSingleInstance(QObject* parent)
    : QObject(parent), m_serverName(QDir(RuntimeFolder()).filePath(QStringLiteral("quillpurse.socket"))),
      m_lock(QDir(RuntimeFolder()).filePath(QStringLiteral("quillpurse.lock")))
{
    // The lock lives as long as the program: only a dead owner makes it stale, never its age.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
}

QString TSingleInstance::RuntimeFolder()
{
    // The per-user runtime folder ($XDG_RUNTIME_DIR, else one Qt makes private to the user).
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

bool TSingleInstance::TryBecomePrimary()
{
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError) {
            NotifyPrimary();
            return false;
        }
        // The lock cannot be made at all: run unguarded rather than not at all.
        return true;
    }
    // A socket file left by a run that crashed would make listen() fail.
    QLocalServer::removeServer(m_serverName);
    m_server.listen(m_serverName);
    return true;
}

void TSingleInstance::NotifyPrimary()
{
    // The first instance may be a moment away from listening: it takes the lock first.
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(ConnectTimeoutMs)) {
            socket.write("activate\n");
            socket.waitForBytesWritten(ConnectTimeoutMs);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(RetryPauseMs);
    }
}

void TSingleInstance::Accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
        emit Activated();
    }
}
