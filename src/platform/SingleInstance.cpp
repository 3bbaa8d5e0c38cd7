#include "SingleInstance.h"

#include "UserFolders.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int connectTimeoutMs = 1000;
const QByteArray activateRequest = "activate\n";
} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), server(new QLocalServer(this)) {
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnection);
}

QString SingleInstance::SocketName() {
    const auto folder = UserFolders::RuntimeFolder();
    if (!folder) {
        return {};
    }
    return QFile::decodeName(QByteArray::fromStdString(*folder)) +
           QStringLiteral("/vaskolin.socket");
}

bool SingleInstance::ActivateRunningCopy(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        return false;
    }
    socket.write(activateRequest);
    socket.waitForBytesWritten(connectTimeoutMs);
    // Wait until the running copy has read the request and hung up.
    socket.waitForDisconnected(connectTimeoutMs);
    return true;
}

bool SingleInstance::Listen(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (server->listen(name)) {
        return true;
    }
    // A socket file left behind by a copy that crashed: nobody answered on
    // it, so it can be taken over.
    QLocalServer::removeServer(name);
    return server->listen(name);
}

void SingleInstance::AcceptConnection() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        // The request may have arrived before the connection was taken.
        ReadRequest(socket);
    }
}

void SingleInstance::ReadRequest(QLocalSocket* socket) {
    if (socket->canReadLine() && socket->readLine() == activateRequest) {
        Q_EMIT ActivationRequested();
        socket->disconnectFromServer();
    }
}
