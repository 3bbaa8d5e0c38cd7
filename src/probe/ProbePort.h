#pragma once

#include <cstdint>
#include <string_view>

class ModemLines;

// The serial port the probe hangs on, used only through its modem lines:
// three outputs switched one at a time and three inputs, each read with
// its own status query. Open only during a run or a calibration. Used by
// one thread at a time: during a run's ticks by the readout thread, else by
// the interface thread.
class ProbePort {
public:
    explicit ProbePort(ModemLines& lines);
    ~ProbePort();
    ProbePort(const ProbePort&) = delete;
    ProbePort& operator=(const ProbePort&) = delete;

    // Opens the named port for this program alone; an open port is closed
    // first. False when it cannot be had; the port is then closed.
    bool Open(std::string_view portName);
    void Close();
    bool IsOpen() const;

    void SetRts(bool on);
    void SetDtr(bool on);
    void SetBreak(bool on);

    bool GetCts();
    bool GetDsr();
    bool GetRing();

    // The status word of the most recent query.
    std::uint32_t modemStatus = 0;

private:
    ModemLines& handle;
};
