#include "SimulatedProbe.h"

#include <utility>

SimulatedProbe::SimulatedProbe(ValueSource valueSource) : source(std::move(valueSource)) {}

bool SimulatedProbe::Open(std::string_view) {
    open = true;
    return true;
}

void SimulatedProbe::Close() {
    open = false;
}

void SimulatedProbe::SetRts(bool on) {
    if (open) {
        rts = on;
    }
}

void SimulatedProbe::SetDtr(bool on) {
    if (!open) {
        return;
    }
    if (dtr && !on) {
        ++bit;
    }
    dtr = on;
}

void SimulatedProbe::SetBreak(bool on) {
    if (!open) {
        return;
    }
    if (on && !breakOn) {
        if (!rts) {
            latched = source();
        }
        bit = 0;
    }
    breakOn = on;
}

std::uint32_t SimulatedProbe::ReadStatus() {
    if (!open || bit > 7) {
        return 0;
    }
    const auto bitOf = [this](int channel) {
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
