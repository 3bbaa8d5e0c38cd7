#pragma once

#include "platform/HighResolutionCounter.h"

#include <array>
#include <cstdint>
#include <optional>

class ProbePort;

// The five channels A to E of one reading.
using ChannelValues = std::array<std::int32_t, 5>;

// One reading of the five channels through the open port, returned raw (0
// to 255), A to E. Two passes, A B C and then D E, each started by a break
// pulse with RTS selecting the group; the bits come most significant first
// on CTS, DSR and RI, clocked by DTR. Afterwards RTS is on and DTR and break
// are off. Nothing when a line could not be switched or read: the readout
// stops at that call, and the port's Failure() tells why.
[[nodiscard]] std::optional<ChannelValues>
ReadProbe(ProbePort& port, const HighResolutionCounter& counter = SystemCounter());

// Busy-waits at least the given time on the counter; returns at once when
// the counter cannot be read. Never sleeps: the readout's delays are far
// shorter than the scheduler's.
void WaitMicroseconds(std::uint64_t microseconds,
                      const HighResolutionCounter& counter = SystemCounter());
