// A stored measurement's marker file data/0/3/0.zna holds the input: the
// markers read are in the order of their samples, each on a sample of the
// run, and written back they make the same bytes; anything else is error 4.

#include "FuzzedStore.h"
#include "store/MarkerFile.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    const std::string path = "data/0/3/0.zna";
    // As many samples as the first byte says: markers past them are damage.
    const std::size_t samples = bytes.empty() ? 0 : std::size_t(std::uint8_t(bytes[0])) * 40;

    FuzzedStore store(path, bytes);
    std::optional<Result<EventMarkers>> read;
    const bool completed = store.ReadOnly([&] { read = MarkerFile::Read(path, samples); });
    Require(completed && read, "a marker file is read without throwing");
    if (!read->HasValue()) {
        Require(read->Failures().Failures().size() == 1 &&
                    read->Failures().Failures().front().code == ErrorCode::DatabaseAccess,
                "a damaged marker file is error 4");
        return 0;
    }
    const EventMarkers& markers = read->Value();
    for (std::size_t i = 0; i < markers.size(); ++i) {
        Require(markers[i].sample < samples, "a marker is on a sample of the run");
        Require(i == 0 || markers[i - 1].sample <= markers[i].sample,
                "markers are in the order of their samples");
    }
    const auto written = MarkerFile::Bytes(markers);
    Require(written && *written == bytes, "markers read are written back byte for byte");
    return 0;
}
