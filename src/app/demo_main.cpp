#include "StartUp.h"

// The program with a simulated probe in place of the serial port, for
// trying it out without a probe.
int main(int argc, char** argv) {
    return RunVaskolin(argc, argv, ProbeKind::Simulated);
}
