#pragma once

#include "ReadProbe.h"
#include "SpscRing.h"
#include "platform/MemoryLock.h"
#include "platform/TickThread.h"
#include "platform/WakeUpSignal.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>

class ProbePort;

// One readout of a run: the 10 ms slot it belongs to (0 is the first), when
// the slot was due and when the readout began, on the readout clock.
struct TimedReadout {
    std::uint32_t slot = 0;
    std::int64_t due = 0;
    std::int64_t readAt = 0;
    ChannelValues values{};
};

// A readout that began more than 2 ms after its slot was due: the machine
// held the readout back, and its value belongs to a later moment.
bool ReadLate(const TimedReadout& readout);

// Reads the probe for a run on a thread of its own, at the deadline of each
// 10 ms slot, whatever the interface thread is doing. The readouts wait in
// a queue for the interface thread, which is woken through a descriptor,
// and each also in a second queue for the thread that keeps the run's
// recovery file. In its loop the thread takes no lock and allocates nothing.
class ReadoutThread {
public:
    explicit ReadoutThread(TickClock& clock = SystemTickClock());
    ~ReadoutThread();
    ReadoutThread(const ReadoutThread&) = delete;
    ReadoutThread& operator=(const ReadoutThread&) = delete;

    // Starts reading `slots` readouts through the open port at the run
    // priority `priorityMode`, with the memory locked where the system
    // allows it; a running thread is stopped first. Returns a number other
    // than 0 that names this start, or 0 when the thread could not be
    // started.
    std::uint32_t Start(ProbePort& port, std::uint32_t slots, std::int16_t priorityMode);
    // Stops reading and unlocks the memory; no readout is made after this
    // returns. Readouts not yet taken stay in the queue until the next
    // start.
    void Stop();

    // The interface thread's side: the oldest readout not yet taken, false
    // when there is none.
    bool TakeReadout(TimedReadout& readout);
    // The recovery file's side: the oldest readout it has not yet taken,
    // false when there is none. Only between a start and the next one.
    bool TakeReadoutToKeep(TimedReadout& readout);
    // What a readout threw, which ended the readouts; every readout made
    // before it can be taken once this has been seen.
    std::exception_ptr Failure() const;
    // Whether a line of the port could not be switched or read, which
    // ended the readouts; the port tells why. Every readout made before it
    // can be taken once this has been seen. No value is made up for the
    // failed readout.
    bool PortFailed() const;

    // How many readouts the current or last start has made so far: a number
    // the readout thread only ever stores, which any thread may read at any
    // moment without holding it up.
    std::uint32_t ReadoutsMade() const { return readoutsMade.load(std::memory_order_acquire); }

    // Readable while readouts or a failure may be waiting.
    int WakeUpDescriptor() const { return wakeUp.Descriptor(); }
    // Called before taking the readouts, so that one made meanwhile wakes
    // the interface thread again.
    void ClearWakeUp() { wakeUp.Clear(); }

private:
    bool ReadSlot(ProbePort& port, std::uint32_t slots, const TickThread::Tick& tick);

    TickClock& clock;
    TickThread ticks;
    WakeUpSignal wakeUp;
    MemoryLock memoryLock;
    std::optional<SpscRing<TimedReadout>> queue;
    std::optional<SpscRing<TimedReadout>> queueToKeep;
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    std::atomic<bool> portFailed{false};
    std::atomic<std::uint32_t> readoutsMade{0};
};
