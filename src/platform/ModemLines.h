#pragma once

#include "PortFailure.h"
#include "SerialDevice.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Bits of the modem-status word, the state of the three status inputs.
namespace ModemStatus {
constexpr std::uint32_t cts = 0x10;
constexpr std::uint32_t dsr = 0x20;
constexpr std::uint32_t ring = 0x40;
} // namespace ModemStatus

// The modem lines of one serial port: three outputs switched one at a time
// and three inputs read as a status word. No data is ever sent or
// received. Every operation says whether it was done: a line that could
// not be switched or read, also on a closed port, is a failure, never a
// guess; Failure() then tells why. The line operations take no lock and
// allocate nothing, so that a readout thread may use them.
class ModemLines {
public:
    virtual ~ModemLines() = default;

    // Opens the port named "COM1" to "COM4" for this program alone, once
    // its device has shown that it answers for its modem lines; an open
    // port is closed first. False when the port cannot be had.
    [[nodiscard]] virtual bool Open(std::string_view portName) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    [[nodiscard]] virtual bool SetRts(bool on) = 0;
    [[nodiscard]] virtual bool SetDtr(bool on) = 0;
    // The transmit line held in the break state, or released.
    [[nodiscard]] virtual bool SetBreak(bool on) = 0;

    // The inputs as they are now, in the bits of ModemStatus; nothing when
    // they could not be read.
    [[nodiscard]] virtual std::optional<std::uint32_t> ReadStatus() = 0;

    // Why the last open failed, or the first line operation that failed
    // since; fault None when nothing has. Kept after Close.
    virtual PortFailure Failure() const = 0;

    // The device behind a port name, for telling the user what it is.
    virtual SerialDevice Describe(std::string_view portName) const = 0;
};
