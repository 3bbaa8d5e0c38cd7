// A doctor's patients file data/0/pac.per holds the input: finding a
// patient by birth number must load the first whole record with it, and
// only when its number can name his directory.

#include "FuzzedStore.h"
#include "StoredPatients.h"
#include "store/PatientsFile.h"

#include <optional>

namespace {

// The first of the two birth numbers the seed patients file is written with, so a search over
// seeded inputs can hit a stored record.
constexpr std::string_view knownBirthNumber = "750101-1234";

// Gives the bytes a record read from these bytes must write back: WithTextFieldsEnded gets the
// width of each of the ten text fields, from birth number to directory number.
PatientRecord::Bytes StoredForm(const PatientRecord::Bytes& bytes) {
    return WithTextFieldsEnded(
        bytes,
        {decltype(PatientRecord::birthNumber)::width, decltype(PatientRecord::insurer)::width,
         decltype(PatientRecord::namePrefix)::width, decltype(PatientRecord::firstName)::width,
         decltype(PatientRecord::surname)::width, decltype(PatientRecord::street)::width,
         decltype(PatientRecord::city)::width, decltype(PatientRecord::houseNumber)::width,
         decltype(PatientRecord::postcode)::width, decltype(PatientRecord::dirNumber)::width});
}

// Runs one search on a fresh store that holds the input and compares the outcome with the records
// parsed beforehand. expected is the first entry of records whose birth number equals the one
// asked for.
void CheckFind(std::string_view bytes, const std::vector<PatientRecord>& records,
               std::string_view birthNumber) {
    // An empty file counts as whole: 0 % size is 0, records stays empty, so no patient may be
    // found.
    const bool whole = bytes.size() % PatientRecord::size == 0;
    std::optional<PatientRecord> expected; // the first record with the birth number
    for (const PatientRecord& record : records) {
        if (record.birthNumber == birthNumber) {
            expected = record;
            break;
        }
    }

    FuzzedStore store(patientsFile, bytes);
    // Kept to prove that a search that finds nobody leaves the current patient byte for byte as it
    // was.
    const PatientRecord before = store.session.patient;
    bool found = false;
    std::size_t failures = 0;
    const bool completed = store.ReadOnly([&] {
        const Result<PatientRecord> result = FindPatient(store.session, birthNumber);
        found = result.HasValue();
        failures = result.Failures().Failures().size();
    });
    // Only a file with a partial record may stop the read from completing; nothing more is checked
    // then.
    Require(completed || !whole, "a file of whole patient records is read");
    if (!completed) {
        return;
    }

    const Session& session = store.session;
    if (found) {
        Require(expected.has_value(), "a patient is found only in a whole record");
        Require(session.patientLoaded, "a patient found is loaded");
        Require(session.patient.birthNumber == birthNumber,
                "the patient found is the one asked for");
        // The expected patient is the first matching record with its birth number field rewritten
        // from the searched text.
        PatientRecord stored = *expected;
        stored.birthNumber.Set(birthNumber);
        Require(session.patient.ToBytes() == stored.ToBytes(),
                "the patient's details come from the first record with his birth number");
        Require(IsSoundNumber(session.patient.dirNumber.View()),
                "a patient loaded has a number that can name his directory");
    } else {
        Require(!session.patientLoaded, "no patient is loaded when none is found");
        Require(session.patient.ToBytes() == before.ToBytes(),
                "the current patient stays as he was when none is found");
    }
    // On a whole file a patient is found exactly when a matching record exists and its directory
    // number is sound; a match with a number such as the seed's "../1" must give at least one
    // failure instead.
    if (whole) {
        const bool sound = expected && IsSoundNumber(expected->dirNumber.View());
        Require(found == sound, "a whole record with a sound number is found");
        Require(!expected || sound || failures > 0,
                "a patient whose number is damaged is reported");
    } else if (!found) {
        Require(failures > 0, "a search that fails on a damaged file reports it");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    std::vector<PatientRecord> records;
    // Each whole record is checked for a byte-exact write-back before it is kept for the searches.
    for (const PatientRecord::Bytes& stored : WholeRecordBytes<PatientRecord>(bytes)) {
        Require(PatientRecord::FromBytes(stored).ToBytes() == StoredForm(stored),
                "a patient record written back stores the bytes it was read from");
        records.push_back(PatientRecord::FromBytes(stored));
    }
    // The second search uses the first record's own number, so whenever records exist at least one
    // search has a match.
    CheckFind(bytes, records, knownBirthNumber);
    // A birth number typed in the patients page fits the field with its NUL.
    if (!records.empty() && records.front().birthNumber.View().size() <=
                                decltype(PatientRecord::birthNumber)::capacity) {
        CheckFind(bytes, records, records.front().birthNumber.View());
    }
    return 0;
}
