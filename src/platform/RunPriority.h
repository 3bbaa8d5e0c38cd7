#pragma once

#include <cstdint>

// The scheduling priority of the calling thread (and of threads it starts
// afterwards, which inherit it) for a measurement run:
//   0  realtime: SCHED_FIFO;
//   1  high: the nice value 10 below the program's own;
//   any other value: normal, the policy and nice value the program had
//      before its first change.
// Where the system refuses a change (no permission), the thread keeps the
// priority it has.
void SetRunPriority(std::int16_t mode);

// The modes by name.
namespace RunPriorityMode {
constexpr std::int16_t realtime = 0;
constexpr std::int16_t high = 1;
constexpr std::int16_t normal = 2;
} // namespace RunPriorityMode

// The same for the thread that reads the probe during a run, run by that
// thread itself. In realtime it runs one step above the interface thread,
// so that a busy interface thread never holds back a readout.
void SetReadoutPriority(std::int16_t mode);
