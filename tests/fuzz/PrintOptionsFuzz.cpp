// A doctor's print settings data/0/tisk.per hold the input: settings are
// read exactly from a whole file of fields within their limits, anything
// else is reported as damaged and gives none, and settings read are
// written back as the bytes they came from.

#include "FuzzedStore.h"
#include "graph/PrintOptionsFile.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    const std::string path = "data/0/tisk.per";

    FuzzedStore store(path, bytes);
    std::optional<Result<PrintOptions>> read;
    const bool completed =
        store.ReadOnly([&] { read.emplace(PrintOptionsFile::Read(store.session.doctor)); });
    Require(completed, "the print settings file is read");
    Require(store.MessageCount() == 0, "reading print settings shows no message");
    Require(read->HasValue() != read->Failures().Failed(),
            "the settings are read, or the file is reported as damaged");
    if (!read->HasValue()) {
        return 0;
    }
    Require(read->Value().IsValid(), "settings read lie within their limits");
    Require(PrintOptionsFile::Write(store.session.doctor, read->Value()).Succeeded(),
            "settings read can be written back");
    Require(ReadWholeFile(path) == bytes, "settings written back are the bytes they came from");
    return 0;
}
