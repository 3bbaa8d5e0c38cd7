// A sample file holds the input, both as bytes handed to the sample
// reader and as a stored measurement's data/0/3/7.mer loaded through its
// index: a whole number of 12-byte samples loads exactly those samples,
// anything else loads nothing and is reported.

#include "FuzzedStore.h"
#include "model/MeasurementRun.h"
#include "model/PressureCurve.h"
#include "store/MeasurementStore.h"
#include "store/SampleFile.h"

namespace {

// A whole number of records, no more than the longest run writes.
bool IsSoundSampleFile(std::string_view bytes) {
    // With 12-byte records, 36 bytes are three records and sound as long as longestRunSamples is
    // at least 3; 37 bytes are never sound.
    return bytes.size() % SampleFile::recordSize == 0 &&
           bytes.size() / SampleFile::recordSize <= SampleFile::longestRunSamples;
}

void CheckSampleBytes(std::string_view bytes) {
    PressureCurve curve;
    const bool appended = SampleFile::AppendSamples(curve, bytes);
    // AppendSamples may still refuse a whole file that is longer than any run, so only a sound
    // file forces it to take the samples.
    Require(!appended || bytes.size() % SampleFile::recordSize == 0,
            "samples are taken only from a whole number of records");
    Require(appended || !IsSoundSampleFile(bytes), "the samples of a sound file are taken");
    Require(curve.size() == (appended ? bytes.size() / SampleFile::recordSize : 0),
            "a curve gets one sample per record, or none from a damaged file");
    Require(!appended || SampleFile::Bytes(curve) == bytes,
            "samples written back store the bytes they were read from");
}

void CheckLoad(std::string_view bytes) {
    const bool sound = IsSoundSampleFile(bytes);
    MeasurementRecord record;
    record.dateText.Set("05.03.2003");
    record.timeText.Set("14:07");
    record.fileNumber.Set("7");
    // The index record names file number "7", so loading entry 0 of mer.per reads data/0/3/7.mer.
    const MeasurementRecord::Bytes index = record.ToBytes();

    FuzzedStore store("data/0/3/7.mer", bytes);
    WriteWholeFile("data/0/3/mer.per", std::string(index.begin(), index.end()));
    store.session.patientLoaded = true;
    MeasurementRun run;
    MeasurementStore measurements(store.session, run);
    PressureCurve curve;
    bool loaded = false;
    std::size_t failures = 0;
    const bool completed = store.ReadOnly([&] {
        // Entry 0 is the only record in the index written above.
        const Result<FixedText<9>> load = measurements.LoadMeasurement(curve, 0);
        loaded = load.HasValue();
        failures = load.Failures().Failures().size();
    });
    // Only an unsound file, for example one that is cut short or longer than any run, may stop the
    // read from completing.
    Require(completed || !sound, "a sound sample file is read");
    if (!completed) {
        return;
    }
    if (loaded) {
        Require(curve.size() == bytes.size() / SampleFile::recordSize,
                "a loaded curve has exactly one sample per 12 bytes of its file");
        Require(SampleFile::Bytes(curve) == bytes, "a loaded curve holds the stored samples");
        Require(store.session.selectedMeasurementNumber == "7",
                "the loaded measurement's number is noted");
    } else {
        // A failed load must leave the curve empty, must be reported and may come only from an
        // unsound file.
        Require(curve.empty(), "a sample file that does not load leaves the curve empty");
        Require(!sound, "a sound sample file loads");
        Require(failures > 0, "a sample file that does not load is reported");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    CheckSampleBytes(bytes);
    CheckLoad(bytes);
    return 0;
}
