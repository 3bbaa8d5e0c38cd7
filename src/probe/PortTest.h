#pragma once

#include "platform/PortFailure.h"
#include "platform/SerialDevice.h"
#include "platform/TickClock.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

class ProbePort;

// What a port test found: which device the port is, and how long the
// readouts through it took at the run's 10 ms rhythm.
struct PortTestResult {
    std::string portName;
    SerialDevice device;
    // Why the port could not be opened, or why a readout failed; fault None
    // when every readout was made.
    PortFailure failure;
    int readoutsWanted = 0;
    int readoutsMade = 0;
    // Readout times, from its first line switch to its last wait.
    std::int64_t medianNanoseconds = 0;
    std::int64_t percentile99Nanoseconds = 0;
    std::int64_t maximumNanoseconds = 0;
    // Readouts that began more than 2 ms after their slot was due, as a run
    // counts them, or did not end within their slot.
    int late = 0;
};

enum class PortVerdict {
    Usable,
    Failed,   // the port could not be opened or stopped answering
    TooSlow,  // a readout takes too much of its 10 ms slot
    HeldBack, // the computer held back more than one readout in a hundred
};

inline constexpr int portTestReadouts = 300;
// The waits that the probe's protocol itself makes in one readout.
inline constexpr std::int64_t protocolWaitNanoseconds = 440'000;
inline constexpr std::int64_t slotNanoseconds = 10'000'000;

// Opens the port, takes `readouts` readouts on the clock's 10 ms
// deadlines (stopping early once twice their planned time has passed), and
// closes it again. Touches no stored data.
PortTestResult TestPort(ProbePort& port, std::string_view portName, int readouts = portTestReadouts,
                        TickClock& clock = SystemTickClock());

// Usable when every readout was made, 99 in 100 took at most half the slot,
// and at most one in a hundred was late.
PortVerdict JudgePort(const PortTestResult& result);

// The result in Czech, a few lines, the plain verdict last.
QString PortTestReport(const PortTestResult& result);
