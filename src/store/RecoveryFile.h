#pragma once

#include "model/FixedText.h"
#include "model/PressureCurve.h"
#include "platform/FileHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Session;

// A run kept for recovery. While a run takes samples they are appended to
// its recovery file and put on the disk once a second, so that a crash, a
// kill or a power cut loses at most the last second; once the run has ended
// the file holds it whole until the run is saved or the doctor discards it;
// a later run never replaces it. Each run has a file of its own, named
// "obnova<k>.per" by the lowest number k free at its start (the earlier
// versions' one "obnova.per" is still read), in the doctor's folder
// "data/<n>/", or in data/ itself for a run made while nobody is logged in,
// so no doctor ever finds another's run.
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
    // Whether the run is the logged-in doctor's, with any patient or none.
    bool IsDoctorsOf(const Session& session) const;
};

namespace RecoveryFile {

// The one recovery file of a folder as the program's earlier versions named
// it.
inline const std::string earlierName = "obnova.per";

// Whether a file's name is a recovery file's: the earlier name, or "obnova"
// and a number of 1 to 8 digits and ".per". Nothing else in the store is
// named so, and nothing read from outside ever makes such a name.
bool IsName(std::string_view name);

// The folder where the runs of this session are kept: the doctor's, or
// data/ while nobody is logged in; nothing when the doctor's directory
// number is damaged.
[[nodiscard]] std::optional<std::string> FolderFor(const Session& session);

// The recovery files in the folder, the earlier name first and then by
// number; none when the folder cannot be read.
std::vector<std::string> PathsIn(const std::string& folder);

// The recovery files of the whole store: data/'s and every doctor's folder's.
std::vector<std::string> PathsInStore();

// A new, empty file with a name of its own for a run started in this
// session, taken so that no other run, of this program or another copy on
// the same folder, gets it; its path, or nothing when none can be made.
[[nodiscard]] std::optional<std::string> TakeNewPath(const Session& session);

// A time index is 16 bits wide, so no run has more samples than this, and
// no run's file is longer than its header and these samples of 12 bytes.
inline constexpr std::size_t mostSamples = 65536;
inline constexpr std::size_t largestFile = RecoveryHeader::size + mostSamples * 12;

struct Recovered {
    RecoveryHeader header;
    std::unique_ptr<PressureCurve> curve;
};

// The run kept in the file, with every whole sample up to the first that a
// run cannot have written. Nothing when there is no file, another program
// holds it (its run goes on), or its header is short or damaged.
[[nodiscard]] std::optional<Recovered> Read(const std::string& path);

// Removes the file that keeps a run, if there is one (an empty path names
// none), with the markers kept beside it: the run has been saved or
// discarded.
void Discard(const std::string& path);

// Keeps a run, already ended, whole in a new file of this session's, as a
// run that has just ended leaves it; the file's path, or nothing when none
// could be made or written.
[[nodiscard]] std::optional<std::string> Keep(const Session& session, const PressureCurve& curve);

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
    [[nodiscard]] bool Start(const std::string& path, const RecoveryHeader& header);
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
