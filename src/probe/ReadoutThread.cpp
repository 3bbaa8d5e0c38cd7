/*
 * Runs ReadSlot on each 10 ms tick of a TickThread, pushing every readout into two single-producer
 * queues, one for the interface thread and one for the recovery file, and raising the wake-up
 * signal. Failures are published through atomic flags stored with release order, which Failure and
 * PortFailed read with acquire order.
 */
#include "ReadoutThread.h"

#include "platform/RunPriority.h"

#include <chrono>

namespace {

constexpr std::chrono::nanoseconds slotPeriod = std::chrono::milliseconds(10);
constexpr std::int64_t lateAfter = std::chrono::nanoseconds(std::chrono::milliseconds(2)).count();

} // namespace

// Strictly more than 2 ms: with due 0, a readAt of 2,000,000 ns is on time and 2,000,001 ns is
// late.
bool ReadLate(const TimedReadout& readout) {
    return readout.readAt - readout.due > lateAfter;
}

ReadoutThread::ReadoutThread(TickClock& tickClock) : clock(tickClock), ticks(tickClock) {}

ReadoutThread::~ReadoutThread() {
    Stop();
}

std::uint32_t ReadoutThread::Start(ProbePort& port, std::uint32_t slots,
                                   std::int16_t priorityMode) {
    Stop();
    // A run of zero slots, or no wake-up descriptor, starts nothing and returns 0 after any
    // running thread has been stopped.
    if (WakeUpDescriptor() < 0 || slots == 0) {
        return 0;
    }
    // Room for every slot of the run, so that no readout is ever lost
    // however long the interface thread is held up.
    queue.emplace(slots);
    queueToKeep.emplace(slots);
    failure = nullptr;
    failed = false;
    portFailed = false;
    readoutsMade = 0;
    wakeUp.Clear();
    const std::uint32_t started = ticks.Start(
        slotPeriod,
        [this, &port, slots](const TickThread::Tick& tick) { return ReadSlot(port, slots, tick); },
        [priorityMode] { SetReadoutPriority(priorityMode); });
    if (started != 0) {
        // After the start, so that the new thread's stack is locked too.
        memoryLock.Lock();
    }
    return started;
}

void ReadoutThread::Stop() {
    ticks.Stop();
    memoryLock.Unlock();
}

bool ReadoutThread::ReadSlot(ProbePort& port, std::uint32_t slots, const TickThread::Tick& tick) {
    TimedReadout readout{tick.index, tick.due, clock.Now(), {}};
    try {
        const std::optional<ChannelValues> values = ReadProbe(port);
        if (!values) {
            portFailed.store(true, std::memory_order_release);
            wakeUp.Raise();
            return false;
        }
        readout.values = *values;
    } catch (...) {
        // Written before the flag's release store, so a thread that sees the flag through Failure
        // also sees this pointer.
        failure = std::current_exception();
        failed.store(true, std::memory_order_release);
        wakeUp.Raise();
        return false;
    }
    // The queues hold every slot of the run, so they are never full here.
    const bool queued = queue->TryPush(readout) && queueToKeep->TryPush(readout);
    readoutsMade.store(tick.index + 1, std::memory_order_release);
    wakeUp.Raise();
    // Returning false ends the ticks: with 301 slots, the readout of tick 300 is the last, since
    // 301 < 301 fails.
    return queued && tick.index + 1 < slots;
}

bool ReadoutThread::TakeReadout(TimedReadout& readout) {
    return queue && queue->TryPop(readout);
}

bool ReadoutThread::TakeReadoutToKeep(TimedReadout& readout) {
    return queueToKeep && queueToKeep->TryPop(readout);
}

bool ReadoutThread::PortFailed() const {
    return portFailed.load(std::memory_order_acquire);
}

std::exception_ptr ReadoutThread::Failure() const {
    return failed.load(std::memory_order_acquire) ? failure : nullptr;
}
