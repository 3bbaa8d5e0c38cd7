#pragma once

#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "model/Exceptions.h"
#include "model/Session.h"
#include "store/RecordFile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// What the fuzz targets of the file readers share. Each input becomes one
// store file in a fresh data tree of a private working directory; the
// reader runs on it through its public functions with messages recorded,
// and a broken invariant aborts, so that the fuzzer keeps the input and a
// replayed corpus file fails its test.

// Aborts with the invariant's description when it does not hold.
void Require(bool holds, const char* invariant);

inline std::string_view InputBytes(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? std::string_view()
                     : std::string_view(reinterpret_cast<const char*>(data), size);
}

// Every directory and file under data/ with the bytes of each file.
std::map<std::string, std::string> DataTreeSnapshot();

// A private working directory with data/, doctor directory data/0 and
// patient directory data/0/3, the input written as `file` in it. The
// session's doctor is logged in with directory 0 and its patient has the
// number 3 but is not loaded.
class FuzzedStore {
public:
    FuzzedStore(const std::string& file, std::string_view bytes);

    // Runs a reader. A reader never writes: the data tree must be the same
    // afterwards. EReadError is the store's report of a file it cannot read
    // and ends the read (false); any other exception is a fault.
    template <typename Read> bool ReadOnly(Read&& read) {
        const auto before = DataTreeSnapshot();
        bool completed = true;
        try {
            read();
        } catch (const EReadError&) {
            completed = false;
        } catch (const std::exception& exception) {
            FailWithException(exception);
        }
        Require(DataTreeSnapshot() == before, "a reader leaves every file as it was");
        return completed;
    }

    std::size_t MessageCount() const { return recorder.service.shown.size(); }

    Session session;

private:
    [[noreturn]] static void FailWithException(const std::exception& exception);

    TempWorkDir workDir;
    MessageRecorder recorder;
};

// The record's bytes as reading and writing it back must store them: each
// text field (widths given in stored order from the record's first byte)
// keeps its bytes up to its first NUL and is zero after it; the bytes after
// the text fields are kept as they are.
template <typename Bytes>
Bytes WithTextFieldsEnded(Bytes bytes, std::initializer_list<std::size_t> textWidths) {
    std::size_t at = 0;
    for (const std::size_t width : textWidths) {
        bool ended = false;
        for (std::size_t i = at; i < at + width; ++i) {
            ended = ended || bytes[i] == 0;
            if (ended) {
                bytes[i] = 0;
            }
        }
        at += width;
    }
    return bytes;
}

// 1 to 8 decimal digits: the only field text the store may make a path of.
bool IsSoundNumber(std::string_view text);
