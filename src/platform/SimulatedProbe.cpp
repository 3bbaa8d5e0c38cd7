/*
 * Models the probe's serial lines in memory, with no device behind them. Open always succeeds, and
 * each line call and ReadStatus fails on a closed port and marks that use, which Failure reports
 * as a failed line with EBADF. RTS picks the group, the rising edge of a break restarts the pass
 * at bit 0, each falling DTR edge moves on one bit, and ReadStatus shows the current bit of the
 * latched readings.
 */
#include "SimulatedProbe.h"

#include <cerrno>
#include <utility>

SimulatedProbe::SimulatedProbe(ValueSource valueSource) : source(std::move(valueSource)) {}

bool SimulatedProbe::Open(std::string_view) {
    open = true;
    // A reopen clears a fault noted while closed, so Failure again reports none.
    usedClosed = false;
    return true;
}

void SimulatedProbe::Close() {
    open = false;
}

bool SimulatedProbe::SetRts(bool on) {
    if (!open) {
        usedClosed = true;
        return false;
    }
    rts = on;
    return true;
}

bool SimulatedProbe::SetDtr(bool on) {
    if (!open) {
        usedClosed = true;
        return false;
    }
    // Only an on-to-off change advances, so repeated offs keep the bit.
    if (dtr && !on) {
        ++bit;
    }
    dtr = on;
    return true;
}

bool SimulatedProbe::SetBreak(bool on) {
    if (!open) {
        usedClosed = true;
        return false;
    }
    if (on && !breakOn) {
        // With RTS on, D and E are read from the readings that the first group's break latched.
        if (!rts) {
            latched = source();
        }
        bit = 0;
    }
    breakOn = on;
    return true;
}

std::optional<std::uint32_t> SimulatedProbe::ReadStatus() {
    if (!open) {
        usedClosed = true;
        return std::nullopt;
    }
    // After eight DTR pulses the pass is past the least significant bit, so every line reads off.
    if (bit > 7) {
        return 0u;
    }
    const auto bitOf = [this](int channel) {
        // For bit 0 the shift is 7: latched 0x80 gives 1.
        return ((latched[std::size_t(channel)] >> (7 - bit)) & 1) != 0;
    };
    std::uint32_t status = 0;
    if (bitOf(rts ? 3 : 0)) {
        status |= ModemStatus::cts;
    }
    if (bitOf(rts ? 4 : 1)) {
        status |= ModemStatus::dsr;
    }
    if (!rts && bitOf(2)) {
        status |= ModemStatus::ring;
    }
    return status;
}

PortFailure SimulatedProbe::Failure() const {
    if (usedClosed) {
        return {PortFault::LineFailed, EBADF, {}, {}};
    }
    return {};
}

SerialDevice SimulatedProbe::Describe(std::string_view portName) const {
    SerialDevice device;
    device.kind = SerialDevice::Kind::Simulated;
    device.path = std::string(portName);
    return device;
}
