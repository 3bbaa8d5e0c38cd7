#pragma once

#include <cstdint>

class ProbePort;
class ReadoutThread;
struct SampleTimer;

// The periodic 10 ms timer of a measurement run. Its thread reads the probe
// at each tick and queues the readout for the user-interface thread, which
// runs one sampling step for each.

// Starts the ticks for a run of `slots` readouts; a running timer is
// stopped first. The timer is measuring only when its thread could be
// started.
void StartSampleTimer(SampleTimer& timer, ReadoutThread& readouts, ProbePort& port,
                      std::uint32_t slots, std::int16_t priorityMode);

// Stops the ticks; no readout is made after this returns.
void StopSampleTimer(SampleTimer& timer, ReadoutThread& readouts);
