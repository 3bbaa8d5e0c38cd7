#include "SteppedTickClock.h"
#include "platform/Clock.h"
#include "platform/DemoPressureCurves.h"
#include "platform/MemoryLock.h"
#include "platform/RunPriority.h"
#include "platform/SimulatedProbe.h"
#include "platform/TickThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(TickThread, TicksOnAbsoluteDeadlinesUntilStopped) {
    std::mutex mutex;
    std::vector<std::int64_t> ticks;
    TickThread thread;
    const std::int64_t started = MonotonicNanoseconds();
    const std::uint32_t id = thread.Start(10ms, [&](const TickThread::Tick&) {
        std::lock_guard lock(mutex);
        ticks.push_back(MonotonicNanoseconds());
        return true;
    });
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(thread.Running());
    for (;;) {
        std::this_thread::sleep_for(5ms);
        std::lock_guard lock(mutex);
        if (ticks.size() >= 5) {
            break;
        }
    }
    thread.Stop();
    EXPECT_FALSE(thread.Running());
    std::size_t countAtStop = 0;
    {
        std::lock_guard lock(mutex);
        countAtStop = ticks.size();
        // Tick n never comes before n periods have passed since the start.
        for (std::size_t n = 0; n < ticks.size(); ++n) {
            EXPECT_GE(ticks[n] - started, std::int64_t(n + 1) * 10'000'000) << "tick " << n;
        }
    }
    std::this_thread::sleep_for(30ms);
    std::lock_guard lock(mutex);
    EXPECT_EQ(ticks.size(), countAtStop);
}

TEST(TickThread, EachStartHasItsOwnNumberAndStopsThePreviousThread) {
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    TickThread thread;
    const std::uint32_t a = thread.Start(1ms, [&](const TickThread::Tick&) { return ++first > 0; });
    const std::uint32_t b =
        thread.Start(1ms, [&](const TickThread::Tick&) { return ++second > 0; });
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    const int firstAfterRestart = first;
    while (second < 3) {
        std::this_thread::sleep_for(1ms);
    }
    thread.Stop();
    EXPECT_EQ(first, firstAfterRestart);
}

// On a clock that moves only when told: each tick knows its number and its
// deadline, the thread sets itself up before the first, ticks end when the
// function asks, and Stop ends a thread whose clock never moves again.
TEST(TickThread, NumbersItsTicksAndStopsTickingWhenAsked) {
    SteppedTickClock clock;
    constexpr std::int64_t ms = SteppedTickClock::millisecond;
    std::vector<TickThread::Tick> ticks;
    std::thread::id tickingThread;
    std::thread::id preparedThread;
    TickThread thread(clock);
    thread.Start(
        10ms,
        [&](const TickThread::Tick& tick) {
            tickingThread = std::this_thread::get_id();
            ticks.push_back(tick);
            return ticks.size() < 3;
        },
        [&] { preparedThread = std::this_thread::get_id(); });
    clock.Advance(25 * ms);
    ASSERT_EQ(ticks.size(), 2u); // at 10 and 20 ms
    clock.Advance(100 * ms);
    ASSERT_EQ(ticks.size(), 3u) << "no tick after the function declined";
    EXPECT_TRUE(thread.Running());
    thread.Stop();
    EXPECT_FALSE(thread.Running());
    for (std::uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(ticks[n].index, n);
        EXPECT_EQ(ticks[n].due, std::int64_t(n + 1) * 10 * ms);
    }
    EXPECT_EQ(preparedThread, tickingThread);
    EXPECT_NE(tickingThread, std::this_thread::get_id());
}

int NiceOfThisThread() {
    errno = 0;
    return getpriority(PRIO_PROCESS, id_t(gettid()));
}

int PolicyOfThisThread() {
    int policy = -1;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    return policy;
}

// Runs on a thread of its own, so that the test program keeps its priority.
TEST(SetRunPriority, RaisesForARunAndRestoresTheStartingPriority) {
    std::thread([] {
        const int normalNice = NiceOfThisThread();
        SetRunPriority(1);
        // Raised by 10 where allowed; a refusal leaves it as it was.
        const int highNice = NiceOfThisThread();
        EXPECT_TRUE(highNice == std::max(-20, normalNice - 10) || highNice == normalNice)
            << highNice;
        EXPECT_EQ(PolicyOfThisThread(), SCHED_OTHER);

        SetRunPriority(0);
        const int realtimePolicy = PolicyOfThisThread();
        EXPECT_TRUE(realtimePolicy == SCHED_FIFO || realtimePolicy == SCHED_OTHER);
        if (realtimePolicy == SCHED_OTHER) {
            EXPECT_EQ(NiceOfThisThread(), highNice);
        }

        SetRunPriority(2);
        EXPECT_EQ(PolicyOfThisThread(), SCHED_OTHER);
        EXPECT_EQ(NiceOfThisThread(), normalNice);

        SetRunPriority(7);
        EXPECT_EQ(NiceOfThisThread(), normalNice);
    }).join();
}

int RealtimePriorityOfThisThread() {
    int policy = -1;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    return policy == SCHED_FIFO ? param.sched_priority : 0;
}

// Where realtime is granted, the readout thread runs above the interface
// thread, so that the busy interface thread cannot hold it back.
TEST(SetReadoutPriority, RealtimeIsOneStepAboveTheInterfaceThread) {
    std::thread([] {
        SetRunPriority(0);
        const int interfacePriority = RealtimePriorityOfThisThread();
        SetReadoutPriority(0);
        const int readoutPriority = RealtimePriorityOfThisThread();
        if (interfacePriority == 0) {
            EXPECT_EQ(readoutPriority, 0) << "realtime refused to both";
        } else {
            EXPECT_EQ(readoutPriority, interfacePriority + 1);
        }
        SetReadoutPriority(2);
        EXPECT_EQ(PolicyOfThisThread(), SCHED_OTHER);
    }).join();
}

// The size of locked memory the system counts for this process.
long LockedKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kilobytes = 0;
    while (status >> key) {
        if (key == "VmLck:") {
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

// The sanitizers' own mlockall locks nothing and reports success, so that
// their shadow memory is never locked; there the system counts nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool lockingCounted = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool lockingCounted = false;
#else
constexpr bool lockingCounted = true;
#endif
#else
constexpr bool lockingCounted = true;
#endif

// Granted (root, or a large allowance) the lock holds until Unlock or the
// end of the lock's life; refused (an ordinary user) nothing is locked.
TEST(MemoryLock, LocksWhereGrantedAndUnlocksAgain) {
    ASSERT_EQ(LockedKilobytes(), 0);
    {
        MemoryLock lock;
        const bool granted = lock.Lock();
        EXPECT_EQ(lock.Locked(), granted);
        if (lockingCounted) {
            EXPECT_EQ(LockedKilobytes() > 0, granted);
        }
        lock.Unlock();
        EXPECT_FALSE(lock.Locked());
        EXPECT_EQ(LockedKilobytes(), 0);
        EXPECT_EQ(lock.Lock(), granted);
    }
    EXPECT_EQ(LockedKilobytes(), 0);
}

TEST(SimulatedProbe, AClosedProbeRefusesTheLinesAndReadsNothing) {
    int readings = 0;
    SimulatedProbe probe([&readings] {
        ++readings;
        return ProbeValues{255, 255, 255, 255, 255};
    });
    EXPECT_FALSE(probe.SetRts(false));
    EXPECT_FALSE(probe.SetBreak(true));
    EXPECT_EQ(probe.ReadStatus(), std::nullopt);
    EXPECT_EQ(readings, 0);
    EXPECT_EQ(probe.Failure().fault, PortFault::LineFailed);
    EXPECT_TRUE(probe.Open("COM2"));
    EXPECT_EQ(probe.Failure().fault, PortFault::None);
    EXPECT_TRUE(probe.SetRts(false));
    EXPECT_TRUE(probe.SetBreak(true));
    EXPECT_EQ(readings, 1);
    EXPECT_EQ(probe.ReadStatus(), ModemStatus::cts | ModemStatus::dsr | ModemStatus::ring);
    probe.Close();
    EXPECT_EQ(probe.ReadStatus(), std::nullopt);
    EXPECT_EQ(probe.Describe("COM2").kind, SerialDevice::Kind::Simulated);
}

TEST(DemoPressureCurves, ChannelsRestAtDifferentLevelsAndMove) {
    DemoPressureCurves curves;
    std::array<double, 5> sum{};
    std::array<int, 5> lowest{255, 255, 255, 255, 255};
    std::array<int, 5> highest{};
    constexpr int samples = 6000; // one minute at 10 ms
    for (int i = 0; i < samples; ++i) {
        const ProbeValues v = curves.At(std::int64_t(i) * 10'000'000);
        for (std::size_t c = 0; c < 5; ++c) {
            sum[c] += v[c];
            lowest[c] = std::min<int>(lowest[c], v[c]);
            highest[c] = std::max<int>(highest[c], v[c]);
        }
    }
    for (std::size_t c = 0; c < 5; ++c) {
        EXPECT_GT(highest[c] - lowest[c], 10) << "channel " << c;
        EXPECT_GT(lowest[c], 0) << "channel " << c;
        EXPECT_LT(highest[c], 255) << "channel " << c;
        if (c > 0) {
            EXPECT_GT(sum[c] / samples, sum[c - 1] / samples + 10) << "channel " << c;
        }
    }
}

} // namespace
