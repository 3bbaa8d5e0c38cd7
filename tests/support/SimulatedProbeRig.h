#pragma once

#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "platform/SimulatedProbe.h"
#include "probe/ProbePort.h"

#include <functional>

// The simulated probe on its port, in a working folder of the test's own and
// with the program's messages recorded. Readout k (0 for the first) gives
// the values the test's function makes of k.
struct SimulatedProbeRig {
    TempWorkDir workDir;
    MessageRecorder rec;
    int readouts = 0;
    std::function<ProbeValues(int)> values = [](int) { return ProbeValues{}; };
    SimulatedProbe probe{[this] { return values(readouts++); }};
    ProbePort port{probe};
};
