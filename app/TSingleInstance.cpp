#include "TSingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace {

constexpr int ConnectTimeoutMs = 1000;
constexpr int ConnectAttempts = 5;
constexpr unsigned long RetryPauseMs = 200;
// A request is one short line; a longer one is no request of this program.
constexpr qint64 MaxRequestBytes = 64 * 1024;

// One request a line: "activate", or "open " and the file's path in
// percent-encoded UTF-8, which keeps any character of a path (a line break
// too) within the line.
const QByteArray ActivateRequest = "activate";
const QByteArray OpenRequest = "open ";
const QByteArray Answer = "ok\n";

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

bool TSingleInstance::TryBecomePrimary(const QString& fileToOpen)
{
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError) {
            NotifyPrimary(fileToOpen);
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

void TSingleInstance::NotifyPrimary(const QString& fileToOpen)
{
    m_handedOver = false;
    const QByteArray request =
        (fileToOpen.isEmpty() ? ActivateRequest : OpenRequest + QUrl::toPercentEncoding(fileToOpen)) + '\n';
    // The first instance may be a moment away from listening: it takes the lock first.
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(ConnectTimeoutMs)) {
            // Once connected the request is sent once: a second one could open the file twice.
            socket.write(request);
            socket.waitForBytesWritten(ConnectTimeoutMs);
            while (!socket.canReadLine() && socket.waitForReadyRead(static_cast<int>(m_answerTimeout.count()))) {
            }
            m_handedOver = socket.canReadLine() && socket.readLine() == Answer;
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        ReadRequest(socket);
    }
}

void TSingleInstance::ReadRequest(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequestBytes)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(MaxRequestBytes).trimmed();
    QString path;
    if (line.startsWith(OpenRequest))
        path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(OpenRequest.size())));
    else if (line != ActivateRequest) {
        socket->abort();
        return;
    }
    // The answer goes before the work: opening a file may ask for its password.
    socket->write(Answer);
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT Activated();
    if (!path.isEmpty())
        Q_EMIT OpenFileRequested(path);
}
