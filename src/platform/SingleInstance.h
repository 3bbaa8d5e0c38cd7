#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Keeps one running copy of the program per user. The first copy listens on
// a local socket in the user's private runtime folder; a later copy
// connects, asks it to show itself and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QObject* parent = nullptr);

    // The socket's path for the current user; empty when the user has no
    // private folder to keep it in, and then no copy is found or answered.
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
