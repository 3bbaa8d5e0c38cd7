/*
 * Checks ReadProbe, which reads five 8-bit channels from modem lines in two passes. Each pass sets
 * RTS to pick the group and pulses break as a strobe. Then, for eight bits, most significant
 * first, it queries the status once per input and pulses DTR. The first pass reads CTS, DSR and RI
 * into channels 0 to 2, the second CTS and DSR into channels 3 and 4. Tests also cover the waits,
 * stopping at a failed call, WaitMicroseconds' count arithmetic and a round trip through
 * SimulatedProbe.
 */
#include "probe/ReadProbe.h"
#include "ScriptedModemLines.h"
#include "platform/SimulatedProbe.h"
#include "probe/ProbePort.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Op = ScriptedModemLines::Op;
using Record = ScriptedModemLines::Record;

struct ScriptedReadout : ::testing::Test {
    // The port is opened once; Read clears the record list so only the readout's own operations
    // remain.
    ScriptedReadout() { EXPECT_TRUE(port.Open("COM1")); }

    std::array<std::int32_t, 5> Read() {
        lines.records.clear();
        const std::optional<ChannelValues> values = ReadProbe(port);
        EXPECT_TRUE(values.has_value());
        // -1 on every channel marks a failed readout, which no 8-bit value equals.
        return values.value_or(ChannelValues{-1, -1, -1, -1, -1});
    }

    ScriptedModemLines lines;
    ProbePort port{lines};
};

// The operations one pass must make: the group select, the strobe, and for
// each of the eight bits the status reads followed by one clock pulse.
std::vector<std::pair<Op, bool>> ExpectedPass(bool secondGroup) {
    // A first pass makes 3 + 8 × (3 + 2) = 43 operations and a second 3 + 8 × (2 + 2) = 35, 78 in
    // all.
    std::vector<std::pair<Op, bool>> ops = {
        {Op::Rts, secondGroup}, {Op::Break, true}, {Op::Break, false}};
    const int readsPerBit = secondGroup ? 2 : 3;
    for (int bit = 0; bit < 8; ++bit) {
        for (int read = 0; read < readsPerBit; ++read) {
            ops.push_back({Op::Status, false});
        }
        ops.push_back({Op::Dtr, true});
        ops.push_back({Op::Dtr, false});
    }
    return ops;
}

TEST_F(ScriptedReadout, MakesEveryLineOperationInProtocolOrder) {
    Read();
    std::vector<std::pair<Op, bool>> expected = ExpectedPass(false);
    const auto second = ExpectedPass(true);
    expected.insert(expected.end(), second.begin(), second.end());

    std::vector<std::pair<Op, bool>> made;
    for (const Record& r : lines.records) {
        made.push_back({r.op, r.on});
    }
    EXPECT_EQ(made, expected);
    // 3 × 8 reads in the first pass (RI included), 2 × 8 in the second.
    EXPECT_EQ(
        std::count_if(made.begin(), made.end(), [](auto& o) { return o.first == Op::Status; }), 40);
}

TEST_F(ScriptedReadout, LeavesRtsOnAndDtrAndBreakOff) {
    Read();
    EXPECT_TRUE(lines.rts);
    EXPECT_FALSE(lines.dtr);
    EXPECT_FALSE(lines.breakOn);
}

TEST_F(ScriptedReadout, WaitsAtLeastTheProtocolTimeAfterEverySwitch) {
    Read();
    const auto& r = lines.records;
    int checkedWaits = 0;
    // Each switch is timed to the record after it, so the final switch is not checked: 38 switches
    // give 37 checks.
    for (std::size_t i = 0; i + 1 < r.size(); ++i) {
        std::int64_t minimum = 0;
        // RTS and break need 20 µs, a DTR edge 10 µs; status reads are not timed.
        if (r[i].op == Op::Rts || r[i].op == Op::Break) {
            minimum = 20'000;
        } else if (r[i].op == Op::Dtr) {
            minimum = 10'000;
        } else {
            continue;
        }
        ++checkedWaits;
        EXPECT_GE(r[i + 1].nanoseconds - r[i].nanoseconds, minimum) << "after operation " << i;
    }
    // The last DTR switch is followed by a wait too, before ReadProbe returns.
    EXPECT_EQ(checkedWaits, 2 * (3 + 16) - 1);
}

TEST_F(ScriptedReadout, EachInputIsReadWithItsOwnQueryInTheOrderCtsDsrRi) {
    // Only the n-th query of each bit sees all inputs on.
    const std::array<std::array<std::int32_t, 5>, 3> expected = {{
        {255, 0, 0, 255, 0},
        {0, 255, 0, 0, 255},
        {0, 0, 255, 0, 0},
    }};
    for (int query = 0; query < 3; ++query) {
        // readInBit restarts at 0 after each DTR pulse, so query 0 is CTS, 1 DSR and 2 RI. The
        // second pass makes only queries 0 and 1, so RI lands in channel 2 alone.
        lines.script = [query](bool, int, int readInBit) {
            return readInBit == query ? ModemStatus::cts | ModemStatus::dsr | ModemStatus::ring
                                      : 0u;
        };
        EXPECT_EQ(Read(), expected[std::size_t(query)]) << "query " << query;
    }
}

TEST_F(ScriptedReadout, BitsArriveMostSignificantFirst) {
    for (int bit = 0; bit < 8; ++bit) {
        // pulse counts DTR pulses since the break, so it equals the bit being read; bit 0 weighs
        // 128.
        lines.script = [bit](bool, int pulse, int) {
            return pulse == bit ? ModemStatus::cts | ModemStatus::dsr | ModemStatus::ring : 0u;
        };
        const std::int32_t weight = 128 >> bit;
        EXPECT_EQ(Read(), (std::array<std::int32_t, 5>{weight, weight, weight, weight, weight}))
            << "sampled bit " << bit;
    }
}

TEST_F(ScriptedReadout, RtsSelectsTheGroupAndAllOnOrAllOffGiveTheExtremes) {
    // Pass 1 has RTS off and sees CTS, setting channel 0; pass 2 has RTS on and sees DSR, setting
    // channel 4.
    lines.script = [](bool rts, int, int) { return rts ? ModemStatus::dsr : ModemStatus::cts; };
    EXPECT_EQ(Read(), (std::array<std::int32_t, 5>{255, 0, 0, 0, 255}));
    lines.script = [](bool, int, int) {
        return ModemStatus::cts | ModemStatus::dsr | ModemStatus::ring;
    };
    EXPECT_EQ(Read(), (std::array<std::int32_t, 5>{255, 255, 255, 255, 255}));
    // With no script every status read returns 0.
    lines.script = nullptr;
    EXPECT_EQ(Read(), (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
}

// A counter that moves on by one count at every read, or cannot be read.
struct SteppingCounter : HighResolutionCounter {
    bool ReadCount(std::uint64_t& count) const override {
        if (!countAvailable) {
            return false;
        }
        // The first read gives the start count; next − 1 is then the last count read.
        count = next++;
        ++reads;
        return true;
    }
    bool ReadFrequency(std::uint64_t& countsPerSecond) const override {
        countsPerSecond = frequency;
        return frequencyAvailable;
    }
    std::uint64_t frequency = 1'000'000;
    bool countAvailable = true;
    bool frequencyAvailable = true;
    mutable std::uint64_t next = 0;
    mutable int reads = 0;
};

TEST(WaitMicroseconds, WaitsUntilTheCounterPassesTheTarget) {
    struct Case {
        std::uint64_t microseconds;
        std::uint64_t frequency;
        std::uint64_t lastCount; // start 0: target is duration × frequency div 10^6 + 1
    };
    // 500000 µs at 3 counts per second is 1.5 counts: the multiplication
    // comes before the division, so the target is 2, not 1.
    const Case cases[] = {
        {20, 1'000'000, 21}, {0, 1'000'000, 1}, {500'000, 3, 2}, {10, 1'000'000'000, 10'001}};
    // The wait reads counts until one exceeds the start plus the target. 20 µs at 1 MHz is 20
    // counts, so it ends at count 21, and 0 µs still takes one more read, ending at 1.
    for (const Case& c : cases) {
        SteppingCounter counter;
        counter.frequency = c.frequency;
        WaitMicroseconds(c.microseconds, counter);
        EXPECT_EQ(counter.next - 1, c.lastCount) << c.microseconds << " µs at " << c.frequency;
    }
}

TEST(WaitMicroseconds, ReturnsAtOnceWithoutACounter) {
    SteppingCounter noCount;
    noCount.countAvailable = false;
    // With no count there is no start, so it returns before reading; with no frequency it has read
    // only the start count.
    WaitMicroseconds(1'000'000'000, noCount);
    EXPECT_EQ(noCount.reads, 0);

    SteppingCounter noFrequency;
    noFrequency.frequencyAvailable = false;
    WaitMicroseconds(1'000'000'000, noFrequency);
    EXPECT_EQ(noFrequency.reads, 1);
}

TEST_F(ScriptedReadout, CompletesWithoutACounter) {
    SteppingCounter noCount;
    noCount.countAvailable = false;
    // Only RI in pass 1 at pulse 7, the least significant bit, is on, so channel 2 reads 1 and the
    // others 0.
    lines.script = [](bool rts, int pulse, int) {
        return !rts && pulse == 7 ? ModemStatus::ring : 0u;
    };
    lines.records.clear();
    // Even when every wait returns at once, the readout makes all 78 operations.
    EXPECT_EQ(ReadProbe(port, noCount), (ChannelValues{0, 0, 1, 0, 0}));
    EXPECT_EQ(lines.records.size(), ExpectedPass(false).size() + ExpectedPass(true).size());
}

// A line that cannot be switched or read ends the readout at that very
// call: nothing is read or switched after it, and no value comes out.
TEST_F(ScriptedReadout, StopsAtTheFirstFailedCallAndGivesNoValue) {
    struct Case {
        const char* name;
        ScriptedModemLines::Failing failing;
        std::size_t callsMade;
    };
    // One readout: RTS, break on, break off, 8 × (3 reads, DTR on, DTR
    // off), then the same with 2 reads per bit.
    const Case cases[] = {
        {"the first switch, RTS", {0, 1, 0}, 1},
        {"the break's release", {0, 3, 0}, 3},
        {"the last clock edge", {0, 38, 0}, 78},
        {"the first status read", {0, 0, 1}, 4},
        {"RI of pass 1's last bit", {0, 0, 24}, 3 + 7 * 5 + 3},
        {"DSR of pass 2's first bit", {0, 0, 26}, 43 + 3 + 2},
    };
    // Failing holds the open check, switch and status read to fail. Switch 38 is pass 2's last DTR
    // off, call 78. Read 24 is pass 1 bit 7's third read, call 3 + 7 × 5 + 3 = 41. Read 26 is pass
    // 2 bit 0's second read, call 43 + 3 + 2 = 48.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModemLines failingLines;
        failingLines.script = [](bool, int, int) { return 0x70u; };
        failingLines.failing = c.failing;
        ProbePort failingPort(failingLines);
        ASSERT_TRUE(failingPort.Open("COM1"));
        failingLines.records.clear();
        EXPECT_EQ(ReadProbe(failingPort), std::nullopt);
        EXPECT_EQ(failingLines.records.size(), c.callsMade);
        // The failure stays on the port for the caller to read after nullopt.
        EXPECT_EQ(failingPort.Failure().fault, PortFault::LineFailed);
    }
}

TEST(ReadProbeOnSimulatedProbe, ReturnsExactlyTheValuesSet) {
    const ProbeValues table[] = {
        {0, 0, 0, 0, 0},      {255, 255, 255, 255, 255}, {1, 128, 255, 0, 127},
        {128, 1, 0, 255, 64}, {0, 255, 1, 128, 170},     {85, 170, 2, 254, 129},
    };
    ProbeValues current{};
    // The simulated probe calls the function once per readout, so setting current before each
    // ReadProbe selects what it reads.
    SimulatedProbe probe([&current] { return current; });
    ProbePort port(probe);
    ASSERT_TRUE(port.Open("COM3"));
    for (const ProbeValues& values : table) {
        current = values;
        const ChannelValues read = ReadProbe(port).value();
        for (std::size_t channel = 0; channel < 5; ++channel) {
            EXPECT_EQ(read[channel], values[channel]) << "channel " << channel;
        }
    }
}

TEST(ReadProbeOnSimulatedProbe, TakesOneNewReadingPerReadout) {
    std::uint8_t next = 10;
    SimulatedProbe probe([&next] {
        const std::uint8_t v = next++;
        return ProbeValues{v, v, v, v, v};
    });
    ProbePort port(probe);
    ASSERT_TRUE(port.Open("COM1"));
    // The first readout consumes 10, so the second gets 11.
    ASSERT_TRUE(ReadProbe(port));
    EXPECT_EQ(ReadProbe(port), (ChannelValues{11, 11, 11, 11, 11}));
}

} // namespace
