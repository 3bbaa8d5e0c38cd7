/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Qt signal Requested through a pipe. The handler writes
 * one byte to the non-blocking write end. A socket notifier on the read end wakes the event loop,
 * and Drain empties the pipe and emits Requested.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> handledSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end for the handler; -1 while no instance exists.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void WriteRequest(int) {
    // The write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(int(writeEnd), &byte, 1);
    errno = savedErrno;
}

void Handle(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handledSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // If the pipe fails, both ends stay -1, no handler is installed, and the destructor does
    // nothing.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    writeEnd = pipeEnds[1];
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
    Handle(&WriteRequest);
}

TerminationSignals::~TerminationSignals() {
    if (pipeEnds[0] < 0) {
        return;
    }
    // Default handling is restored before writeEnd is cleared and the ends are closed.
    Handle(SIG_DFL);
    writeEnd = -1;
    delete notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

void TerminationSignals::Drain() {
    std::array<char, 16> bytes{};
    // Reads until the non-blocking pipe is empty, so several signals give one Requested.
    while (::read(pipeEnds[0], bytes.data(), bytes.size()) > 0) {
    }
    Q_EMIT Requested();
}
