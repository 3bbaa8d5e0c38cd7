/*
 * Converts a measurement index entry to and from its 26 stored bytes and builds the text that
 * lists it; reading and writing share one field order.
 */
#include "model/MeasurementRecord.h"

#include "model/TextFields.h"

namespace {

// The fields in their stored order, named once for reading and writing.
template <typename Record, typename Use> void WithFields(Record& r, Use use) {
    // Widths 11 + 6 + 9 fill the 26 bytes exactly.
    use(r.dateText, r.timeText, r.fileNumber);
}

} // namespace

MeasurementRecord::Bytes MeasurementRecord::ToBytes() const {
    Bytes bytes{};
    WithFields(*this, [&](const auto&... fields) { WriteTextFields(bytes, fields...); });
    return bytes;
}

MeasurementRecord MeasurementRecord::FromBytes(const Bytes& bytes) {
    MeasurementRecord record;
    WithFields(record, [&](auto&... fields) { ReadTextFields(bytes, fields...); });
    return record;
}

QString MeasurementRecord::EntryText() const {
    return dateText.Text() + QStringLiteral(" - ") + timeText.Text();
}
