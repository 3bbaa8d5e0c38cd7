/*
 * Checks ProbePort over ScriptedModemLines, which records each operation it is asked for. The
 * tests compare those recordings. A failed open leaves the port closed, so Close, the line setters
 * and the input getters reach no line. A second Open closes the first port, each setter makes one
 * switch and each getter one status read, and destruction closes the port.
 */
#include "probe/ProbePort.h"
#include "ScriptedModemLines.h"

#include <gtest/gtest.h>

namespace {

using Op = ScriptedModemLines::Op;

// Keeps only the kind of each recorded operation, in call order, dropping its state and time.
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
    // The port never opened, so no Close reaches the lines, as the Ops check below shows.
    port.Close();
    // On the closed port nothing is switched or read, and nothing says it
    // was.
    EXPECT_FALSE(port.SetRts(true));
    EXPECT_FALSE(port.SetDtr(true));
    EXPECT_FALSE(port.SetBreak(true));
    EXPECT_EQ(port.GetCts(), std::nullopt);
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
    // Every status read gets this same word; modemStatus holds all of it, 0x80 included, while
    // each getter picks out one input.
    lines.script = [](bool, int, int) { return ModemStatus::dsr | 0x80u; };
    ProbePort port(lines);
    ASSERT_TRUE(port.Open("COM1"));
    EXPECT_TRUE(port.SetRts(true));
    EXPECT_TRUE(port.SetDtr(false));
    EXPECT_TRUE(port.SetBreak(true));
    EXPECT_EQ(port.GetCts(), false);
    EXPECT_EQ(port.GetDsr(), true);
    EXPECT_EQ(port.GetRing(), false);
    EXPECT_EQ(port.modemStatus, ModemStatus::dsr | 0x80u);
    EXPECT_EQ(Ops(lines), (std::vector<Op>{Op::Open, Op::Rts, Op::Dtr, Op::Break, Op::Status,
                                           Op::Status, Op::Status}));
    // Record 0 is the Open; records 1 to 3 carry the states asked of RTS, DTR and break.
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
