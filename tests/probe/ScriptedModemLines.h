#pragma once

#include "platform/Clock.h"
#include "platform/ModemLines.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Modem lines that record every operation with its time on the monotonic
// clock and answer status reads from a script. The script is given the
// state of RTS, the number of DTR pulses since the last break and the
// number of status reads since the last DTR pulse.
class ScriptedModemLines : public ModemLines {
public:
    enum class Op { Open, Close, Rts, Dtr, Break, Status };
    struct Record {
        Op op;
        bool on = false;
        std::int64_t nanoseconds = 0;
    };
    using Script = std::function<std::uint32_t(bool rts, int pulse, int readInBit)>;

    bool Open(std::string_view portName) override {
        Note(Op::Open, false);
        openedName = std::string(portName);
        open = opensSucceed;
        return open;
    }
    void Close() override {
        Note(Op::Close, false);
        open = false;
    }
    bool IsOpen() const override { return open; }
    void SetRts(bool on) override {
        Note(Op::Rts, on);
        rts = on;
    }
    void SetDtr(bool on) override {
        Note(Op::Dtr, on);
        if (dtr && !on) {
            ++pulse;
            readInBit = 0;
        }
        dtr = on;
    }
    void SetBreak(bool on) override {
        Note(Op::Break, on);
        if (on) {
            pulse = 0;
            readInBit = 0;
        }
        breakOn = on;
    }
    std::uint32_t ReadStatus() override {
        Note(Op::Status, false);
        return script ? script(rts, pulse, readInBit++) : 0;
    }

    std::vector<Record> records;
    Script script;
    bool opensSucceed = true;
    std::string openedName;
    bool rts = false;
    bool dtr = false;
    bool breakOn = false;

private:
    void Note(Op op, bool on) { records.push_back({op, on, MonotonicNanoseconds()}); }

    bool open = false;
    int pulse = 0;
    int readInBit = 0;
};
