#pragma once

#include <cstdint>
#include <string_view>

// Bits of the modem-status word, the state of the three status inputs.
namespace ModemStatus {
constexpr std::uint32_t cts = 0x10;
constexpr std::uint32_t dsr = 0x20;
constexpr std::uint32_t ring = 0x40;
} // namespace ModemStatus

// The modem lines of one serial port: three outputs switched one at a time
// and three inputs read as a status word. No data is ever sent or
// received. Every operation on a closed port does nothing; a status read
// on a closed port gives 0.
class ModemLines {
public:
    virtual ~ModemLines() = default;

    // Opens the port named "COM1" to "COM4" for this program alone; an open
    // port is closed first. False when the port cannot be had.
    virtual bool Open(std::string_view portName) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual void SetRts(bool on) = 0;
    virtual void SetDtr(bool on) = 0;
    // The transmit line held in the break state, or released.
    virtual void SetBreak(bool on) = 0;

    // The inputs as they are now, in the bits of ModemStatus.
    virtual std::uint32_t ReadStatus() = 0;
};
