#pragma once

#include "platform/Clock.h"
#include "platform/ModemLines.h"

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Modem lines that record every operation with its time on the monotonic
// clock and answer status reads from a script. The script is given the
// state of RTS, the number of DTR pulses since the last break and the
// number of status reads since the last DTR pulse. A test can make the Nth
// call of one kind fail: the open's check of the modem lines, a line
// switch (RTS, DTR or break), or a status read.
class ScriptedModemLines : public ModemLines {
public:
    enum class Op { Open, Close, Rts, Dtr, Break, Status };
    struct Record {
        Op op;
        bool on = false;
        std::int64_t nanoseconds = 0;
    };
    using Script = std::function<std::uint32_t(bool rts, int pulse, int readInBit)>;
    // Which call fails, counted from 1 over the whole life of the object; 0
    // for none.
    struct Failing {
        int openCheck = 0;
        int lineSwitch = 0;
        int statusRead = 0;
    };

    bool Open(std::string_view portName) override {
        Note(Op::Open, false);
        openedName = std::string(portName);
        failure = {};
        failure.device = "/dev/scripted";
        if (++openChecks == failing.openCheck) {
            failure.fault = PortFault::NoModemLines;
            failure.error = ENOTTY;
            open = false;
            return false;
        }
        open = opensSucceed;
        if (!open) {
            failure.fault = PortFault::Busy;
            failure.error = EBUSY;
        }
        return open;
    }
    void Close() override {
        Note(Op::Close, false);
        open = false;
    }
    bool IsOpen() const override { return open; }
    bool SetRts(bool on) override {
        Note(Op::Rts, on);
        if (SwitchFails()) {
            return false;
        }
        rts = on;
        return true;
    }
    bool SetDtr(bool on) override {
        Note(Op::Dtr, on);
        if (SwitchFails()) {
            return false;
        }
        if (dtr && !on) {
            ++pulse;
            readInBit = 0;
        }
        dtr = on;
        return true;
    }
    bool SetBreak(bool on) override {
        Note(Op::Break, on);
        if (SwitchFails()) {
            return false;
        }
        if (on) {
            pulse = 0;
            readInBit = 0;
        }
        breakOn = on;
        return true;
    }
    std::optional<std::uint32_t> ReadStatus() override {
        Note(Op::Status, false);
        if (++statusReads == failing.statusRead) {
            Fail();
            return std::nullopt;
        }
        return script ? script(rts, pulse, readInBit++) : 0;
    }
    PortFailure Failure() const override { return failure; }
    SerialDevice Describe(std::string_view) const override {
        SerialDevice device;
        device.kind = SerialDevice::Kind::Other;
        device.path = "/dev/scripted";
        return device;
    }

    std::vector<Record> records;
    Script script;
    bool opensSucceed = true;
    Failing failing;
    std::string openedName;
    bool rts = false;
    bool dtr = false;
    bool breakOn = false;

private:
    void Note(Op op, bool on) { records.push_back({op, on, MonotonicNanoseconds()}); }
    bool SwitchFails() {
        if (++lineSwitches == failing.lineSwitch) {
            Fail();
            return true;
        }
        return false;
    }
    void Fail() {
        failure.fault = PortFault::LineFailed;
        failure.error = EIO;
    }

    bool open = false;
    int pulse = 0;
    int readInBit = 0;
    int openChecks = 0;
    int lineSwitches = 0;
    int statusReads = 0;
    PortFailure failure;
};
