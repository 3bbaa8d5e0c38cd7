#pragma once

#include "ModemLines.h"

#include <array>
#include <string>

// The modem lines of a serial port through the Linux tty driver. Only the
// four port names "COM1" to "COM4" are ever turned into a device path, by
// a fixed table; any other name fails to open. A device that does not
// answer the modem-line requests (a pseudo-terminal, a file) is refused at
// the open.
class TtyModemLines : public ModemLines {
public:
    using DeviceTable = std::array<std::string, 4>;

    // /dev/ttyS0 to /dev/ttyS3 for COM1 to COM4.
    static DeviceTable StandardDevices();

    explicit TtyModemLines(DeviceTable devices = StandardDevices());
    ~TtyModemLines() override;
    TtyModemLines(const TtyModemLines&) = delete;
    TtyModemLines& operator=(const TtyModemLines&) = delete;

    [[nodiscard]] bool Open(std::string_view portName) override;
    void Close() override;
    bool IsOpen() const override { return fd >= 0; }

    [[nodiscard]] bool SetRts(bool on) override;
    [[nodiscard]] bool SetDtr(bool on) override;
    [[nodiscard]] bool SetBreak(bool on) override;
    [[nodiscard]] std::optional<std::uint32_t> ReadStatus() override;

    PortFailure Failure() const override;
    SerialDevice Describe(std::string_view portName) const override;

private:
    const std::string* DeviceOf(std::string_view portName) const;
    bool OpenDevice(const std::string& device);
    bool SwitchModemLine(int line, bool on);
    // Notes the first failure of a line operation; allocates nothing.
    bool LineFailed(int error);

    DeviceTable devices;
    int fd = -1;
    PortFault fault = PortFault::None;
    int faultError = 0;
    std::string faultDevice;
    std::string faultGroup;
};
