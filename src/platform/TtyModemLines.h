#pragma once

#include "ModemLines.h"

#include <array>
#include <string>

// The modem lines of a serial port through the Linux tty driver. Only the
// four port names "COM1" to "COM4" are ever turned into a device path, by
// a fixed table; any other name fails to open.
class TtyModemLines : public ModemLines {
public:
    using DeviceTable = std::array<std::string, 4>;

    // /dev/ttyS0 to /dev/ttyS3 for COM1 to COM4.
    static DeviceTable StandardDevices();

    explicit TtyModemLines(DeviceTable devices = StandardDevices());
    ~TtyModemLines() override;
    TtyModemLines(const TtyModemLines&) = delete;
    TtyModemLines& operator=(const TtyModemLines&) = delete;

    bool Open(std::string_view portName) override;
    void Close() override;
    bool IsOpen() const override { return fd >= 0; }

    void SetRts(bool on) override;
    void SetDtr(bool on) override;
    void SetBreak(bool on) override;
    std::uint32_t ReadStatus() override;

private:
    void SwitchModemLine(int line, bool on);

    DeviceTable devices;
    int fd = -1;
};
