// A doctor's curve colours data/0/barvy.per hold the input: exactly twelve
// whole entries read as their red, green and blue, anything else as no
// colours, and colours read are written back as the entries they came from.

#include "FuzzedStore.h"
#include "graph/CurveColoursFile.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    constexpr std::size_t entrySize = 4;
    const std::string path = "data/0/barvy.per";

    FuzzedStore store(path, bytes);
    std::optional<CurveColours> colours;
    const bool completed =
        store.ReadOnly([&] { colours = ReadCurveColours(store.session.doctor); });
    Require(completed, "the colours file is read");
    Require(store.MessageCount() == 0, "reading colours shows no message");

    const bool whole = bytes.size() == entrySize * std::tuple_size_v<CurveColours>;
    Require(colours.has_value() == whole, "colours are read exactly from twelve whole entries");
    if (!colours) {
        return 0;
    }
    std::string stored(bytes);
    for (std::size_t i = 0; i < colours->size(); ++i) {
        const QColor& colour = (*colours)[i];
        const auto byte = [&](std::size_t at) {
            return int(std::uint8_t(bytes[i * entrySize + at]));
        };
        Require(colour.isValid() && colour.alpha() == 255, "a colour read is opaque");
        Require(colour.red() == byte(0) && colour.green() == byte(1) && colour.blue() == byte(2),
                "a colour is its entry's red, green and blue");
        stored[i * entrySize + 3] = '\0';
    }
    Require(WriteCurveColours(store.session.doctor, *colours), "colours read can be written back");
    Require(ReadWholeFile(path) == stored,
            "colours written back are their entries, each ended by a zero byte");
    return 0;
}
