/*
 * Wraps a ModemLines handle as the probe's serial port: Open closes any earlier port first, the
 * line setters do nothing while it is closed, and each status getter reads the modem status afresh
 * into modemStatus before testing its bit.
 */
#include "TPort.h"

#include "platform/ModemLines.h"

TPort::TPort(ModemLines& lines) : handle(lines) {}

TPort::~TPort() {
    Close();
}

bool TPort::Open(std::string_view portName) {
    Close();
    return handle.Open(portName);
}

void TPort::Close() {
    if (handle.IsOpen()) {
        handle.Close();
    }
}

bool TPort::IsOpen() const {
    return handle.IsOpen();
}

void TPort::SetRts(bool on) {
    if (handle.IsOpen()) {
        handle.SetRts(on);
    }
}

void TPort::SetDtr(bool on) {
    if (handle.IsOpen()) {
        handle.SetDtr(on);
    }
}

void TPort::SetBreak(bool on) {
    if (handle.IsOpen()) {
        handle.SetBreak(on);
    }
}

bool TPort::GetCts() {
    modemStatus = handle.ReadStatus();
    return (modemStatus & ModemStatus::cts) != 0;
}

bool TPort::GetDsr() {
    modemStatus = handle.ReadStatus();
    return (modemStatus & ModemStatus::dsr) != 0;
}

bool TPort::GetRing() {
    modemStatus = handle.ReadStatus();
    return (modemStatus & ModemStatus::ring) != 0;
}
