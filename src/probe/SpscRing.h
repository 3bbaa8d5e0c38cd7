#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

// A bounded queue between exactly one producing and one consuming thread.
// Neither side ever waits for the other, takes a lock or allocates: the
// slots are allocated once, up front, and each side moves only its own
// index. The indices run on; a slot is index modulo the slot count.
template <typename T> class SpscRing {
public:
    // At least one slot.
    explicit SpscRing(std::size_t capacity)
        : slots(std::make_unique<T[]>(capacity)), slotCount(capacity) {}

    std::size_t Capacity() const { return slotCount; }

    // Producer side: false when the queue is full; the item is then not
    // queued.
    bool TryPush(const T& item) {
        const std::size_t tail = pushed.load(std::memory_order_relaxed);
        if (tail - popped.load(std::memory_order_acquire) == slotCount) {
            return false;
        }
        slots[tail % slotCount] = item;
        pushed.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: false when the queue is empty.
    bool TryPop(T& item) {
        const std::size_t head = popped.load(std::memory_order_relaxed);
        if (head == pushed.load(std::memory_order_acquire)) {
            return false;
        }
        item = slots[head % slotCount];
        popped.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::unique_ptr<T[]> slots;
    std::size_t slotCount;
    // Apart, so that the two threads do not share a cache line.
    alignas(64) std::atomic<std::size_t> pushed{0};
    alignas(64) std::atomic<std::size_t> popped{0};
};
