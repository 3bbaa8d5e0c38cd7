#pragma once

#include "model/Outcome.h"
#include "model/PatientRecord.h"
#include "model/UserRecord.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct Session;

// Each doctor's patients: the records of pac.per in the doctor's directory
// with the backup twin paczal.per, one directory per patient for his
// measurements and one notes file beside it, both named by the patient's
// number. Each operation returns its failures, with their numbered
// messages, for the caller to show. A patient's
// number becomes a path only when it is 1 to 8 decimal digits; a record
// with any other number is damaged and never used.

// The patient's own directory inside the doctor's directory, where his
// measurements are kept; nothing when the doctor's directory field or the
// patient's number is damaged, so that such a patient never names a path.
std::optional<std::string> PatientDirectoryPath(const UserRecord& user,
                                                const PatientRecord& patient);

// The patient's notes file, "<number>.mem" beside his directory; nothing
// when either number is damaged.
std::optional<std::string> PatientNotesPath(const UserRecord& user, const PatientRecord& patient);

// Makes the stored patient with this birth number the current patient,
// and returns him. No value and no failure when no such patient is stored;
// no value and the failures when the doctor's patients cannot be read. The
// doctor's measurement lists are the caller's to fill afterwards.
Result<PatientRecord> FindPatient(Session& session, std::string_view birthNumber);

// How far a save of a patient came.
struct [[nodiscard]] PatientSave {
    // The record is on file, and the current patient holds its number.
    bool stored = false;
    // The notes could not be written (EFCreateError is the caller's to
    // raise, after the failures): a new patient is then not stored at all,
    // a known one keeps his new record with his old notes.
    bool notesFailed = false;
    // A new patient's directory was to be filled, but a patient with his
    // birth number is stored already; nothing was written.
    bool alreadyStored = false;
    // What the caller is to show, in order.
    Outcome failures = {};
};

// Fills a new patient's directory (given by its path) with his files
// before his record is stored; a failure stores nothing.
using NewPatientFiller = std::function<Outcome(const std::string& directory)>;

// Stores the record over the one with the same birth number, keeping its
// number, or appends it as a new patient with a directory of the lowest
// free number; the number is also written into the current patient. The
// patient's notes file is replaced with the notes (lines end in CR LF): for
// a new patient before his record is stored, so that no stored patient is
// ever without notes, for a known one after it. Nothing is written when
// the record could not be stored. With a filler the record must be a new
// one (else alreadyStored), and the filler puts the patient's files in his
// directory after his notes and before his record: a patient brought from
// another doctor arrives whole or not at all.
PatientSave SavePatient(Session& session, PatientRecord record, const QString& notes,
                        const NewPatientFiller& fillNewDirectory = {});

// Deletes the record with this birth number, then the current patient's
// directory with his measurements and his notes file, and clears
// patientLoaded. The record goes first, so a crash leaves a deleted patient
// with files that no record names, never a patient without his files. A
// current patient whose number is damaged, or whose record cannot be
// removed, deletes nothing.
Outcome DeletePatient(Session& session, std::string_view birthNumber);

// The current patient's notes, lines separated by "\n"; nothing when he has
// no notes file. Throws EReadError when the file is there but cannot be read.
std::optional<QString> ReadPatientNotes(const Session& session);
