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

    [[nodiscard]] bool Open(std::string_view portName) override;
    void Close() override;
    bool IsOpen() const override { return open; }

    // Each fails only on a closed port.
    [[nodiscard]] bool SetRts(bool on) override;
    [[nodiscard]] bool SetDtr(bool on) override;
    [[nodiscard]] bool SetBreak(bool on) override;
    [[nodiscard]] std::optional<std::uint32_t> ReadStatus() override;

    PortFailure Failure() const override;
    SerialDevice Describe(std::string_view portName) const override;

private:
    ValueSource source;
    ProbeValues latched{};
    bool open = false;
    bool usedClosed = false;
    bool rts = false;
    bool dtr = false;
    bool breakOn = false;
    int bit = 0; // 0 is the most significant bit
};
