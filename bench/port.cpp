// The readout time of the probe's port: on the simulated probe, which costs
// only the protocol's own waits, and, given a device path, on that device
// (a serial port with modem lines; no probe needs to hang on it). Each
// takes a few hundred readouts at the run's 10 ms rhythm and high priority,
// as the port test of the probe settings does. Prints one figure per line.

#include "platform/RunPriority.h"
#include "platform/SimulatedProbe.h"
#include "platform/TtyModemLines.h"
#include "probe/PortFailureText.h"
#include "probe/PortTest.h"
#include "probe/ProbePort.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Print(const char* prefix, const PortTestResult& result) {
    const auto milliseconds = [](std::int64_t nanoseconds) { return double(nanoseconds) / 1e6; };
    std::printf("%s_readouts: %d readouts\n", prefix, result.readoutsMade);
    std::printf("%s_readout_median: %.3f ms\n", prefix, milliseconds(result.medianNanoseconds));
    std::printf("%s_readout_p99: %.3f ms\n", prefix, milliseconds(result.percentile99Nanoseconds));
    std::printf("%s_readout_max: %.3f ms\n", prefix, milliseconds(result.maximumNanoseconds));
    std::printf("%s_median_over_protocol_waits: %.2f x\n", prefix,
                double(result.medianNanoseconds) / double(protocolWaitNanoseconds));
    std::printf("%s_median_share_of_slot: %.1f %%\n", prefix,
                100.0 * double(result.medianNanoseconds) / double(slotNanoseconds));
    std::printf("%s_late: %d readouts\n", prefix, result.late);
    std::printf("%s_usable: %d bool\n", prefix, JudgePort(result) == PortVerdict::Usable ? 1 : 0);
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string device = argc > 1 ? argv[1] : "";
    const int readouts = argc > 2 ? std::atoi(argv[2]) : portTestReadouts;
    if (readouts <= 0) {
        std::fprintf(stderr, "usage: port_bench [DEVICE] [READOUTS]\n");
        return 2;
    }
    SetRunPriority(RunPriorityMode::high);
    std::printf("slot: %.3f ms\n", double(slotNanoseconds) / 1e6);
    std::printf("protocol_waits: %.3f ms\n", double(protocolWaitNanoseconds) / 1e6);

    SimulatedProbe simulated([] { return ProbeValues{}; });
    ProbePort simulatedPort(simulated);
    Print("simulated", TestPort(simulatedPort, "COM1", readouts));

    if (!device.empty()) {
        TtyModemLines lines({device, "", "", ""});
        ProbePort port(lines);
        const PortTestResult result = TestPort(port, "COM1", readouts);
        if (result.failure.fault != PortFault::None) {
            std::fprintf(stderr, "%s\n",
                         PortFailureText("COM1", result.failure).toStdString().c_str());
        }
        Print("device", result);
    }
    return 0;
}
