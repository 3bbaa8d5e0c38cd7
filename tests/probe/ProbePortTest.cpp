#include "probe/ProbePort.h"
#include "ScriptedModemLines.h"

#include <gtest/gtest.h>

namespace {

using Op = ScriptedModemLines::Op;

std::vector<Op> Ops(const ScriptedModemLines& lines) {
    std::vector<Op> ops;
    for (const auto& r : lines.records) {
        ops.push_back(r.op);
    }
    return ops;
}

TEST(ProbePort, FailedOpenLeavesThePortClosedAndCloseThenDoesNothing) {
    ScriptedModemLines lines;
    lines.opensSucceed = false;
    ProbePort port(lines);
    EXPECT_FALSE(port.Open("COM2"));
    EXPECT_FALSE(port.IsOpen());
    port.Close();
    port.SetRts(true);
    port.SetDtr(true);
    port.SetBreak(true);
    EXPECT_EQ(Ops(lines), std::vector<Op>{Op::Open});
}

TEST(ProbePort, OpeningAnOpenPortClosesItFirst) {
    ScriptedModemLines lines;
    ProbePort port(lines);
    ASSERT_TRUE(port.Open("COM1"));
    ASSERT_TRUE(port.Open("COM4"));
    EXPECT_EQ(Ops(lines), (std::vector<Op>{Op::Open, Op::Close, Op::Open}));
    EXPECT_EQ(lines.openedName, "COM4");
}

TEST(ProbePort, SwitchesOneLinePerCallAndQueriesTheStatusPerInput) {
    ScriptedModemLines lines;
    lines.script = [](bool, int, int) { return ModemStatus::dsr | 0x80u; };
    ProbePort port(lines);
    ASSERT_TRUE(port.Open("COM1"));
    port.SetRts(true);
    port.SetDtr(false);
    port.SetBreak(true);
    EXPECT_FALSE(port.GetCts());
    EXPECT_TRUE(port.GetDsr());
    EXPECT_FALSE(port.GetRing());
    EXPECT_EQ(port.modemStatus, ModemStatus::dsr | 0x80u);
    EXPECT_EQ(Ops(lines), (std::vector<Op>{Op::Open, Op::Rts, Op::Dtr, Op::Break, Op::Status,
                                           Op::Status, Op::Status}));
    EXPECT_TRUE(lines.records[1].on);
    EXPECT_FALSE(lines.records[2].on);
    EXPECT_TRUE(lines.records[3].on);
}

TEST(ProbePort, DestroyingTheObjectClosesThePort) {
    ScriptedModemLines lines;
    {
        ProbePort port(lines);
        ASSERT_TRUE(port.Open("COM1"));
    }
    EXPECT_FALSE(lines.IsOpen());
    EXPECT_EQ(Ops(lines), (std::vector<Op>{Op::Open, Op::Close}));
}

} // namespace
