#pragma once

#include <QObject>

class QSocketNotifier;

// The system's requests to end the program: SIGTERM (a desktop shutdown, a
// kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (its terminal closed).
// The signal handler only writes a byte to a pipe; the request reaches the
// program as the Requested signal in its event loop, where it may do what
// closing does. Only one instance may exist at a time; while it does, these
// signals no longer end the program by themselves.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

Q_SIGNALS:
    void Requested();

private:
    void Drain();

    int pipeEnds[2] = {-1, -1};
    QSocketNotifier* notifier = nullptr;
};
