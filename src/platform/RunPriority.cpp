#include "RunPriority.h"

#include <algorithm>
#include <cerrno>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Below the kernel's threaded interrupt handlers (priority 50), which the
// serial driver itself needs while the readout polls the lines.
constexpr int realtimePriority = 40;
constexpr int readoutRealtimePriority = realtimePriority + 1;
constexpr int highNiceStep = 10;
constexpr int highestNice = -20;

struct NormalPriority {
    int niceValue;
};

NormalPriority CaptureNormalPriority() {
    errno = 0;
    const int niceValue = getpriority(PRIO_PROCESS, pid_t(gettid()));
    return {errno == 0 ? niceValue : 0};
}

void SetOrdinaryPolicy() {
    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) == 0 && policy != SCHED_OTHER) {
        param.sched_priority = 0;
        pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
    }
}

// On Linux the nice value belongs to the thread.
void SetNice(int niceValue) {
    setpriority(PRIO_PROCESS, id_t(gettid()), niceValue);
}

void SetPriority(std::int16_t mode, int priorityInRealtime) {
    // The priority the program started with; the first change of a run
    // comes from the interface thread, before the readout thread exists.
    static const NormalPriority normal = CaptureNormalPriority();
    switch (mode) {
    case 0: {
        sched_param param{};
        param.sched_priority = priorityInRealtime;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        break;
    }
    case 1:
        SetOrdinaryPolicy();
        SetNice(std::max(highestNice, normal.niceValue - highNiceStep));
        break;
    default:
        SetOrdinaryPolicy();
        SetNice(normal.niceValue);
        break;
    }
}

} // namespace

void SetRunPriority(std::int16_t mode) {
    SetPriority(mode, realtimePriority);
}

void SetReadoutPriority(std::int16_t mode) {
    SetPriority(mode, readoutRealtimePriority);
}
