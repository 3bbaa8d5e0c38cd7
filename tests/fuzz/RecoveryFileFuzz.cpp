// A doctor's recovery file data/0/obnova.per holds the input: only a whole
// header with its mark gives a run, and the run holds the file's samples
// from the first, each as stored, up to the first that no run can have
// written (a torn tail).

#include "FuzzedStore.h"
#include "model/LittleEndian.h"
#include "store/RecoveryFile.h"

namespace {

constexpr std::size_t sampleSize = 12;

// What a run can have written: the time index is the sample's position and
// every value fits a calibrated reading.
bool IsRunSample(const SampleWords& words, std::size_t position) {
    for (std::size_t channel = 0; channel < 5; ++channel) {
        if (words[channel] > 255) {
            return false;
        }
    }
    return words[5] == position;
}

SampleWords StoredSample(std::string_view bytes, std::size_t position) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data()) + RecoveryHeader::size +
                     position * sampleSize;
    SampleWords words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = ReadUInt16LE(at + 2 * i);
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    const std::string path = "data/0/" + RecoveryFile::earlierName;
    FuzzedStore store(path, bytes);
    std::optional<RecoveryFile::Recovered> recovered;
    const bool completed = store.ReadOnly([&] { recovered = RecoveryFile::Read(path); });
    Require(completed, "a recovery file is read");
    Require(store.MessageCount() == 0, "reading a recovery file shows no message");
    if (!recovered) {
        return 0;
    }
    Require(bytes.size() >= RecoveryHeader::size && bytes.starts_with("VASKOBN1"),
            "only a whole header with the mark gives a run");
    const RecoveryHeader::Bytes header = recovered->header.ToBytes();
    const auto again = RecoveryHeader::FromBytes(header);
    Require(again && again->ToBytes() == header, "a header written back reads back the same");
    Require(recovered->curve->recorded == recovered->header.recorded,
            "the run started when its header says");

    std::size_t taken = 0;
    for (const CurveSample& sample : *recovered->curve) {
        Require(RecoveryHeader::size + (taken + 1) * sampleSize <= bytes.size(),
                "every sample taken is whole in the file");
        Require(sample.Words() == StoredSample(bytes, taken), "a sample is taken as stored");
        Require(IsRunSample(sample.Words(), taken), "only samples a run can write are taken");
        ++taken;
    }
    if (RecoveryHeader::size + (taken + 1) * sampleSize <= bytes.size()) {
        Require(!IsRunSample(StoredSample(bytes, taken), taken),
                "the samples end only where a run cannot have written the next");
    }
    return 0;
}
