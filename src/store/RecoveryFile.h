#pragma once

#include "model/FixedText.h"
#include "model/PressureCurve.h"
#include "platform/FileHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct MeasurementRun;
struct Session;

// A run kept for recovery. While a run takes samples they are appended to
// its recovery file and put on the disk once a second, so that a crash, a
// kill or a power cut loses at most the last second; once the run has ended
// the file holds it whole until the run is saved, discarded or replaced by
// the next one. The file lies in the doctor's folder, "data/<n>/obnova.per",
// or in data/ itself for a run made while nobody is logged in, so no doctor
// ever finds another's run.
//
// The file, little-endian, field by field:
//    0   8 bytes  the mark "VASKOBN1"
//    8   8 bytes  the start of the run, days since 30 December 1899 (an
//                 IEEE 754 double)
//   16   9 bytes  the doctor's login, empty when nobody was logged in
//   25  12 bytes  the doctor's directory number
//   37   9 bytes  the patient's directory number, empty without a patient
//   46  12 bytes  the patient's birth number
//   58            the samples, 12 bytes each: channels A to E and the time
//                 index, unsigned 16-bit numbers
// A sample counts only while its time index is its position and its values
// are at most 255, as every sample of a run is: the tail that a crash tore
// is dropped with everything after it.
struct RecoveryHeader {
    static constexpr std::size_t size = 58;
    using Bytes = std::array<std::uint8_t, size>;

    DayCount recorded = 0.0;
    FixedText<9> doctorLogin;
    FixedText<12> doctorDirectory;
    FixedText<9> patientNumber;
    FixedText<12> birthNumber;

    // A run started now in this session: its doctor and open patient.
    static RecoveryHeader For(const Session& session, DayCount recorded);

    Bytes ToBytes() const;
    // Nothing when the mark is wrong or a field cannot be one that a run
    // wrote.
    static std::optional<RecoveryHeader> FromBytes(const Bytes& bytes);

    // Whether the run is this session's to offer: the same logged-in doctor
    // (or nobody) and the patient now open (or none).
    bool BelongsTo(const Session& session) const;
};

namespace RecoveryFile {

inline const std::string name = "obnova.per";

// A time index is 16 bits wide, so no run has more samples than this, and
// no run's file is longer than its header and these samples of 12 bytes.
inline constexpr std::size_t mostSamples = 65536;
inline constexpr std::size_t largestFile = RecoveryHeader::size + mostSamples * 12;

// Where a run started in this session is kept; nothing when the doctor's
// directory number is damaged.
std::optional<std::string> PathFor(const Session& session);

struct Recovered {
    RecoveryHeader header;
    std::unique_ptr<PressureCurve> curve;
};

// The run kept in the file, with every whole sample up to the first that a
// run cannot have written. Nothing when there is no file, another program
// holds it (its run goes on), or its header is short or damaged.
std::optional<Recovered> Read(const std::string& path);

// Removes the file that keeps the current run, if any: the run has been
// saved or discarded, or a new run takes its place.
void Discard(MeasurementRun& run);

// Keeps the current run, already ended, whole in this session's file, as
// a run that has just ended leaves it.
void Keep(const Session& session, MeasurementRun& run);

} // namespace RecoveryFile

// Writes the recovery file of one run as its samples arrive, from one
// thread at a time. A failure to write never touches the run: the file then
// keeps what was written so far, and the rest of the run is not kept.
class RecoveryRecorder {
public:
    // Samples held before they are written and put on the disk together: a
    // second of a run.
    static constexpr std::size_t samplesPerFlush = 100;

    // Starts the file at the path afresh with the header, replacing what was
    // there, and puts it on the disk; false when it cannot be written.
    bool Start(const std::string& path, const RecoveryHeader& header);
    void Append(const SampleWords& sample);
    // Writes what is held, if anything, and puts the file on the disk.
    void Flush();
    // Writes what is held and puts the file on the disk and closes it: the
    // run has ended.
    void Finish();
    // As Finish, keeping only the first `samples` samples: the run ended
    // there, and samples appended after them do not belong to it.
    void Finish(std::size_t samples);

private:
    FileHandle file;
    std::vector<std::uint8_t> pending;
    std::size_t samplesWritten = 0;
};
