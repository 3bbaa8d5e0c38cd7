/*
 * Wraps the modem-line handle so that every switch and read first checks that the port is open: on
 * a closed port the setters return false and the getters nothing, without reaching the handle. The
 * three inputs share ReadInput, which keeps the last answered status word.
 */
#include "probe/ProbePort.h"

#include "platform/ModemLines.h"

ProbePort::ProbePort(ModemLines& lines) : handle(lines) {}

ProbePort::~ProbePort() {
    Close();
}

bool ProbePort::Open(std::string_view portName) {
    Close();
    return handle.Open(portName);
}

// Closing an already closed port does nothing, so the destructor and Open may both call it freely.
void ProbePort::Close() {
    if (handle.IsOpen()) {
        handle.Close();
    }
}

bool ProbePort::IsOpen() const {
    return handle.IsOpen();
}

bool ProbePort::SetRts(bool on) {
    return handle.IsOpen() && handle.SetRts(on);
}

bool ProbePort::SetDtr(bool on) {
    return handle.IsOpen() && handle.SetDtr(on);
}

bool ProbePort::SetBreak(bool on) {
    return handle.IsOpen() && handle.SetBreak(on);
}

std::optional<bool> ProbePort::ReadInput(std::uint32_t bit) {
    if (!handle.IsOpen()) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> status = handle.ReadStatus();
    if (!status) {
        return std::nullopt;
    }
    // Kept only when the query was answered; a failed read leaves the previous word in place.
    modemStatus = *status;
    return (modemStatus & bit) != 0;
}

std::optional<bool> ProbePort::GetCts() {
    return ReadInput(ModemStatus::cts);
}

std::optional<bool> ProbePort::GetDsr() {
    return ReadInput(ModemStatus::dsr);
}

std::optional<bool> ProbePort::GetRing() {
    return ReadInput(ModemStatus::ring);
}

PortFailure ProbePort::Failure() const {
    return handle.Failure();
}

SerialDevice ProbePort::Describe(std::string_view portName) const {
    return handle.Describe(portName);
}
