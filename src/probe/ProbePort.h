#pragma once

#include "platform/PortFailure.h"
#include "platform/SerialDevice.h"

#include <cstdint>
#include <optional>
#include <string_view>

class ModemLines;

// The serial port the probe hangs on, used only through its modem lines:
// three outputs switched one at a time and three inputs, each read with
// its own status query. Open only during a run, a calibration or a port
// test. Used by one thread at a time: during a run's ticks by the readout
// thread, else by the interface thread. Every line operation says whether
// it was done; one on a closed port is not.
class ProbePort {
public:
    explicit ProbePort(ModemLines& lines);
    ~ProbePort();
    ProbePort(const ProbePort&) = delete;
    ProbePort& operator=(const ProbePort&) = delete;

    // Opens the named port for this program alone; an open port is closed
    // first. False when it cannot be had; the port is then closed.
    [[nodiscard]] bool Open(std::string_view portName);
    void Close();
    bool IsOpen() const;

    [[nodiscard]] bool SetRts(bool on);
    [[nodiscard]] bool SetDtr(bool on);
    [[nodiscard]] bool SetBreak(bool on);

    // Whether the input is on; nothing when it could not be read.
    [[nodiscard]] std::optional<bool> GetCts();
    [[nodiscard]] std::optional<bool> GetDsr();
    [[nodiscard]] std::optional<bool> GetRing();

    // Why the last open, or a line operation since, failed.
    PortFailure Failure() const;
    // The device that the port name stands for.
    SerialDevice Describe(std::string_view portName) const;

    // The status word of the most recent query that was answered.
    std::uint32_t modemStatus = 0;

private:
    std::optional<bool> ReadInput(std::uint32_t bit);

    ModemLines& handle;
};
