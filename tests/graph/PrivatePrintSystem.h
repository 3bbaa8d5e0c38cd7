#pragma once

#include <QString>

#include <memory>

class QProcess;

// A CUPS daemon of the test's own, run as the test's user on a socket and
// in a folder of its own, with three queues of a generic PDF printer whose
// paper is A4 and whose output is a PDF file in the folder: "Pdf" takes
// jobs, "Stopped" is stopped ("Došel toner") and "Rejecting" rejects jobs
// ("V opravě"). The daemon ends
// with the object. Clients of this process reach it once it has started:
// CUPS_SERVER names its socket.
class PrivatePrintSystem {
public:
    PrivatePrintSystem();
    ~PrivatePrintSystem();
    PrivatePrintSystem(const PrivatePrintSystem&) = delete;
    PrivatePrintSystem& operator=(const PrivatePrintSystem&) = delete;

    // Empty when the daemon runs; else why it does not.
    const QString& Failure() const { return failure; }

    // The file that the queue's printer writes.
    QString OutputOf(const QString& queue) const;

    // Jobs of the queue in any state, finished ones included.
    int JobsOf(const QString& queue) const;

    // Waits until the queue has no job waiting or printing.
    bool WaitUntilIdle(const QString& queue) const;

private:
    bool WriteConfiguration();
    bool Start();

    QString folder;
    std::unique_ptr<QProcess> daemon;
    QString failure;
};
