#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Keeps one running copy of the program per user. The first copy listens on
// a local socket named after the program and the user; a later copy
// connects, asks it to show itself and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QObject* parent = nullptr);

    // The socket name for this program and the current user.
    static QString SocketName();

    // True when a running copy was found and asked to show itself.
    static bool ActivateRunningCopy(const QString& name);

    // Starts answering later copies; false when the socket cannot be had.
    bool Listen(const QString& name);

Q_SIGNALS:
    void ActivationRequested();

private:
    void AcceptConnection();
    void ReadRequest(QLocalSocket* socket);

    QLocalServer* server;
};
