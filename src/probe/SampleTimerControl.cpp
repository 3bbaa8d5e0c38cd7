/*
 * Starts and stops a run's readout thread through a SampleTimer, whose nonzero timerId marks a
 * started thread and whose measuring flag follows it; a start stops any earlier thread first.
 */
#include "SampleTimerControl.h"

#include "ReadoutThread.h"
#include "model/MeasurementRun.h"

void StartSampleTimer(SampleTimer& timer, ReadoutThread& readouts, ProbePort& port,
                      std::uint32_t slots, std::int16_t priorityMode) {
    if (timer.timerId != 0) {
        StopSampleTimer(timer, readouts);
    }
    timer.timerId = readouts.Start(port, slots, priorityMode);
    timer.measuring = timer.timerId != 0;
}

void StopSampleTimer(SampleTimer& timer, ReadoutThread& readouts) {
    timer.measuring = false;
    if (timer.timerId != 0) {
        readouts.Stop();
        timer.timerId = 0;
    }
}
