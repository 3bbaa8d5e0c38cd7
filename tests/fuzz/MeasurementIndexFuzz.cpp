// A patient's measurement index data/0/3/mer.per holds the input: the
// lists show one entry per record, newest first, and nothing from an index
// whose length is not a whole number of records; a record read by its
// position is the one stored there. No sample file is there to load, so
// loading the first measurement loads nothing, and a record whose number
// cannot name a file is reported.

#include "FuzzedStore.h"
#include "model/MeasurementRun.h"
#include "model/PressureCurve.h"
#include "store/MeasurementStore.h"

#include <optional>

namespace {

// The bytes a record must have after a round trip: dateText, timeText and fileNumber are zeroed
// after their first NUL, in that order from the first byte, and any later bytes are kept.
MeasurementRecord::Bytes StoredForm(const MeasurementRecord::Bytes& bytes) {
    return WithTextFieldsEnded(bytes, {decltype(MeasurementRecord::dateText)::width,
                                       decltype(MeasurementRecord::timeText)::width,
                                       decltype(MeasurementRecord::fileNumber)::width});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    // With R as the record size, an input of 2R+1 bytes gives two decoded records but is not
    // whole. An empty input is whole, with a count of 0.
    const bool whole = bytes.size() % MeasurementRecord::size == 0;
    std::vector<MeasurementRecord> records;
    // The expected records are decoded straight from the input before the store exists, and each
    // one's round trip is checked here.
    for (const MeasurementRecord::Bytes& stored : WholeRecordBytes<MeasurementRecord>(bytes)) {
        Require(MeasurementRecord::FromBytes(stored).ToBytes() == StoredForm(stored),
                "an index record written back stores the bytes it was read from");
        records.push_back(MeasurementRecord::FromBytes(stored));
    }
    // With a count of 0, `last` reads position -1, the same position as beforeFirst, so both must
    // come back empty.
    const int count = int(records.size());

    FuzzedStore store("data/0/3/mer.per", bytes);
    store.session.patientLoaded = true;
    MeasurementRun run;
    MeasurementStore measurements(store.session, run);
    std::optional<QStringList> entries;
    std::optional<MeasurementRecord> first, last, beforeFirst;
    std::optional<MeasurementRecord> pastLast;
    std::size_t pastLastMessages = 0;
    PressureCurve curve;
    bool loaded = false;
    std::size_t loadMessages = 0;
    // Turns a Result into an optional of its value, empty on failure, so that the checks below
    // only compare whether a value is there and what it holds.
    const auto value = [](const auto& result) {
        using Value = std::decay_t<decltype(result.Value())>;
        return result.HasValue() ? std::optional<Value>(result.Value()) : std::nullopt;
    };
    // All reads run inside one ReadOnly, so none of them may change the data tree, and an
    // EReadError from any of them ends the rest.
    const bool completed = store.ReadOnly([&] {
        entries = value(measurements.ListEntries());
        first = value(measurements.ReadRecord(0));
        last = value(measurements.ReadRecord(count - 1));
        beforeFirst = value(measurements.ReadRecord(-1));
        // The Result is kept whole so that its failures can be counted; an index that is not whole
        // must report failures here.
        const Result<MeasurementRecord> afterLast = measurements.ReadRecord(count);
        pastLast = value(afterLast);
        pastLastMessages = afterLast.Failures().Failures().size();
        const Result<FixedText<9>> load = measurements.LoadMeasurement(curve, 0);
        loaded = load.HasValue();
        loadMessages = load.Failures().Failures().size();
    });
    // An EReadError is accepted only for an index whose length is not a whole number of records.
    Require(completed || !whole, "an index of whole records is read");
    if (!completed) {
        return 0;
    }

    if (whole) {
        Require(entries && entries->size() == count, "the lists show one entry per record");
        for (int i = 0; i < count; ++i) {
            // With three records, entry 0 must be records[2] and entry 2 must be records[0].
            Require((*entries)[i] == records[std::size_t(count - 1 - i)].EntryText(),
                    "the lists show the newest record first");
        }
    } else {
        Require(!entries, "no entry list from an index whose length is not whole records");
        Require(pastLastMessages > 0, "a record cut short is reported when it is read");
    }
    // A missing record is accepted only for an index that is not whole or for a position outside 0
    // to count-1. A record that was read must be in range and match the expected bytes.
    const auto sameAs = [&](const std::optional<MeasurementRecord>& read, int position) {
        if (!read) {
            return !whole || position < 0 || position >= count;
        }
        return position >= 0 && position < count &&
               read->ToBytes() == records[std::size_t(position)].ToBytes();
    };
    Require(sameAs(first, 0) && sameAs(last, count - 1),
            "a record is read by its position exactly when a whole one is stored there");
    Require(!beforeFirst && !pastLast, "no record before the first or after the last whole one");
    Require(!loaded && curve.empty(), "a measurement without a sample file loads nothing");
    // The check passes when there is no first record, when its number is 1 to 8 digits, or when
    // loading reported failures.
    Require(!first || IsSoundNumber(first->fileNumber.View()) || loadMessages > 0,
            "a record whose number cannot name a file is reported when it is loaded");
    return 0;
}
