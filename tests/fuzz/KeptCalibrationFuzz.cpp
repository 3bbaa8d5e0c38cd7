// A doctor's kept calibration data/0/kalibrace.per holds the input: a read
// shows nothing, gives either a calibration or a failure, and a calibration
// read has offsets of 0 to 255, a valid moment, and is written back as the
// very bytes it came from.

#include "FuzzedStore.h"
#include "store/KeptCalibration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    const std::string path = "data/0/kalibrace.per";

    FuzzedStore store(path, bytes);
    std::optional<Result<std::optional<KeptCalibration::Calibration>>> read;
    const bool completed =
        store.ReadOnly([&] { read.emplace(KeptCalibration::Read(store.session.doctor)); });
    Require(completed, "the kept calibration is read");
    Require(store.MessageCount() == 0, "reading the kept calibration shows no message");
    Require(read->HasValue() != read->Failures().Failed(),
            "a read gives either a calibration or a failure");
    if (!read->HasValue()) {
        return 0;
    }
    Require(read->Value().has_value(), "a file that is there holds a calibration or is damaged");
    const KeptCalibration::Calibration& calibration = *read->Value();
    for (const std::int32_t offset : calibration.offsets) {
        Require(offset >= 0 && offset <= 255, "an offset read is a reading of 0 to 255");
    }
    Require(calibration.takenAt.isValid(), "the moment read is a valid one");
    Require(KeptCalibration::Write(store.session.doctor, calibration).Succeeded(),
            "a calibration read can be written back");
    Require(ReadWholeFile(path) == bytes, "a calibration written back is the bytes it came from");
    return 0;
}
