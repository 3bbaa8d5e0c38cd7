#include "MeasurementRecord.h"

namespace {

// Walks the fields in their stored order; the same walk reads and writes,
// so the two can never disagree on an offset.
template <typename Record, typename Visit>
constexpr std::size_t VisitFields(Record& r, Visit visit) {
    std::size_t at = 0;
    auto field = [&](auto& text) {
        visit(text, at);
        at += std::remove_reference_t<decltype(text)>::width;
    };
    field(r.dateText);
    field(r.timeText);
    field(r.fileNumber);
    return at;
}

constexpr std::size_t StoredSize() {
    MeasurementRecord record;
    return VisitFields(record, [](auto&, std::size_t) {});
}
static_assert(StoredSize() == MeasurementRecord::size);

} // namespace

MeasurementRecord::Bytes MeasurementRecord::ToBytes() const {
    Bytes bytes{};
    VisitFields(*this,
                [&](const auto& text, std::size_t at) { text.WriteField(bytes.data() + at); });
    return bytes;
}

MeasurementRecord MeasurementRecord::FromBytes(const Bytes& bytes) {
    MeasurementRecord record;
    VisitFields(record, [&](auto& text, std::size_t at) { text.ReadField(bytes.data() + at); });
    return record;
}

QString MeasurementRecord::EntryText() const {
    return dateText.Text() + QStringLiteral(" - ") + timeText.Text();
}
