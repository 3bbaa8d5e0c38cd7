#pragma once

#include "ModemLines.h"

#include <array>
#include <cstdint>
#include <functional>

// The five converter readings A to E that the probe latches at once.
using ProbeValues = std::array<std::uint8_t, 5>;

// The probe modelled at the level of the port's lines, for running the
// program and its tests without a probe. RTS selects the group (off: A, B,
// C on CTS, DSR, RI; on: D, E on CTS, DSR). A break pulse starts a pass
// at the most significant bit; the break that starts the first group's
// pass also latches five new readings from the value source. Each DTR
// pulse, on its falling edge, moves on to the next bit. Any port name
// opens the simulated probe.
class SimulatedProbe : public ModemLines {
public:
    using ValueSource = std::function<ProbeValues()>;

    explicit SimulatedProbe(ValueSource source);

    bool Open(std::string_view portName) override;
    void Close() override;
    bool IsOpen() const override { return open; }

    void SetRts(bool on) override;
    void SetDtr(bool on) override;
    void SetBreak(bool on) override;
    std::uint32_t ReadStatus() override;

private:
    ValueSource source;
    ProbeValues latched{};
    bool open = false;
    bool rts = false;
    bool dtr = false;
    bool breakOn = false;
    int bit = 0; // 0 is the most significant bit
};
