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

void ProbePort::Close() {
    if (handle.IsOpen()) {
        handle.Close();
    }
}

bool ProbePort::IsOpen() const {
    return handle.IsOpen();
}

void ProbePort::SetRts(bool on) {
    if (handle.IsOpen()) {
        handle.SetRts(on);
    }
}

void ProbePort::SetDtr(bool on) {
    if (handle.IsOpen()) {
        handle.SetDtr(on);
    }
}

void ProbePort::SetBreak(bool on) {
    if (handle.IsOpen()) {
        handle.SetBreak(on);
    }
}

bool ProbePort::GetCts() {
    modemStatus = handle.ReadStatus();
    return (modemStatus & ModemStatus::cts) != 0;
}

bool ProbePort::GetDsr() {
    modemStatus = handle.ReadStatus();
    return (modemStatus & ModemStatus::dsr) != 0;
}

bool ProbePort::GetRing() {
    modemStatus = handle.ReadStatus();
    return (modemStatus & ModemStatus::ring) != 0;
}
