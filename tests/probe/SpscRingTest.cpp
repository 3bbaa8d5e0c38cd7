#include "probe/SpscRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(SpscRing, KeepsOrderAndRefusesWhenFullOrEmptyOverManyLaps) {
    SpscRing<int> ring(3);
    int item = -1;
    EXPECT_FALSE(ring.TryPop(item));
    int next = 0;
    int expected = 0;
    // Fill and drain by different amounts, so that both indices cross the
    // end of the slots at every position.
    for (int lap = 0; lap < 10; ++lap) {
        const int fill = 1 + lap % 3;
        for (int i = 0; i < fill; ++i) {
            ASSERT_TRUE(ring.TryPush(next)) << "lap " << lap;
            ++next;
        }
        if (fill == 3) {
            EXPECT_FALSE(ring.TryPush(-2)) << "full, lap " << lap;
        }
        for (int i = 0; i < fill; ++i) {
            ASSERT_TRUE(ring.TryPop(item)) << "lap " << lap;
            EXPECT_EQ(item, expected++);
        }
        EXPECT_FALSE(ring.TryPop(item)) << "empty, lap " << lap;
    }
    // A refused push left nothing behind.
    EXPECT_EQ(expected, next);
}

struct Item {
    std::uint32_t index;
    std::uint64_t check;
};

// A producer and a consumer on their own threads through a ring much
// smaller than what passes, so that it is full and empty again and again:
// every item arrives once, in order and whole.
TEST(SpscRing, PassesEveryItemInOrderBetweenTwoThreads) {
    constexpr std::uint32_t items = 50'000;
    SpscRing<Item> ring(7);
    std::thread producer([&ring] {
        for (std::uint32_t i = 0; i < items;) {
            if (ring.TryPush({i, std::uint64_t(i) * 2654435761u})) {
                ++i;
            } else {
                std::this_thread::yield();
            }
        }
    });
    std::vector<std::uint32_t> outOfOrder;
    Item item{};
    for (std::uint32_t expected = 0; expected < items;) {
        if (!ring.TryPop(item)) {
            std::this_thread::yield();
            continue;
        }
        if (item.index != expected || item.check != std::uint64_t(expected) * 2654435761u) {
            outOfOrder.push_back(expected);
        }
        ++expected;
    }
    producer.join();
    EXPECT_EQ(outOfOrder, std::vector<std::uint32_t>{});
    EXPECT_FALSE(ring.TryPop(item));
}

} // namespace
