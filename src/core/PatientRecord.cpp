#include "PatientRecord.h"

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
    field(r.birthNumber);
    field(r.insurer);
    field(r.namePrefix);
    field(r.firstName);
    field(r.surname);
    field(r.street);
    field(r.city);
    field(r.houseNumber);
    field(r.postcode);
    field(r.dirNumber);
    return at;
}

constexpr std::size_t StoredSize() {
    PatientRecord record;
    return VisitFields(record, [](auto&, std::size_t) {});
}
static_assert(StoredSize() == PatientRecord::size);

} // namespace

PatientRecord::Bytes PatientRecord::ToBytes() const {
    Bytes bytes{};
    VisitFields(*this,
                [&](const auto& text, std::size_t at) { text.WriteField(bytes.data() + at); });
    return bytes;
}

PatientRecord PatientRecord::FromBytes(const Bytes& bytes) {
    PatientRecord record;
    VisitFields(record, [&](auto& text, std::size_t at) { text.ReadField(bytes.data() + at); });
    return record;
}
