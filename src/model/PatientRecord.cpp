/*
 * Converts a patient to and from its 150 stored bytes: ten text fields, in one order shared by
 * reading and writing.
 */
#include "PatientRecord.h"

#include "TextFields.h"

namespace {

// The fields in their stored order, named once for reading and writing.
template <typename Record, typename Use> void WithFields(Record& r, Use use) {
    // Widths 12+11+6+21+31+21+21+11+7+9 sum to 150; reordering here changes the stored layout.
    use(r.birthNumber, r.insurer, r.namePrefix, r.firstName, r.surname, r.street, r.city,
        r.houseNumber, r.postcode, r.dirNumber);
}

} // namespace

PatientRecord::Bytes PatientRecord::ToBytes() const {
    Bytes bytes{};
    WithFields(*this, [&](const auto&... fields) { WriteTextFields(bytes, fields...); });
    return bytes;
}

PatientRecord PatientRecord::FromBytes(const Bytes& bytes) {
    PatientRecord record;
    WithFields(record, [&](auto&... fields) { ReadTextFields(bytes, fields...); });
    return record;
}
