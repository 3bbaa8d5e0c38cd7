/*
 * Reads and writes the recovery file of each run, and finds these files in the store.
 * RecoveryHeader turns a session's doctor and patient into the fixed 58-byte header, and it checks
 * a header that is read back. RecoveryRecorder writes that header in Start, then collects samples
 * in pending and writes and syncs them in batches, so Start must come before Append, and Finish
 * ends the run. TakeNewPath claims a fresh numbered name. Keep uses such a name to store an ended
 * curve at once, Read rebuilds a curve up to the first sample a run could not have written, and
 * Discard removes a file together with its markers.
 */
#include "RecoveryFile.h"

#include "DataPaths.h"
#include "DirectoryNumber.h"
#include "MarkerFile.h"
#include "UsersFile.h"
#include "model/LittleEndian.h"
#include "model/Session.h"
#include "platform/Directory.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

namespace {

// FromBytes checks these eight bytes first, and a file that starts any other way is not read.
constexpr std::string_view mark = "VASKOBN1";
// Six 16-bit words make one 12-byte sample: channels A to E are words 0 to 4, and the time index
// is word 5.
constexpr std::size_t sampleSize = 12;
constexpr std::size_t wordsPerSample = 6;
// A channel value above this ends Read's loop, because a run never writes such a value.
constexpr std::uint16_t largestValue = 255;

// Stores the double's bit pattern as two 32-bit words, low half first, in the order WriteInt32LE
// writes them, so the eight bytes do not depend on how the host lays out a double.
void WriteDouble(std::uint8_t* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    WriteInt32LE(out, std::int32_t(std::uint32_t(bits)));
    WriteInt32LE(out + 4, std::int32_t(std::uint32_t(bits >> 32)));
}

double ReadDouble(const std::uint8_t* in) {
    // Each half goes through uint32_t before it is widened; otherwise a negative int32 would
    // sign-extend and set every one of the high 32 bits, spoiling the upper half.
    const std::uint64_t bits = std::uint64_t(std::uint32_t(ReadInt32LE(in))) |
                               std::uint64_t(std::uint32_t(ReadInt32LE(in + 4))) << 32;
    return std::bit_cast<double>(bits);
}

// Empty is accepted because the directory fields stay empty when nobody was logged in or no
// patient was open.
bool IsEmptyOrNumber(std::string_view text) {
    return text.empty() || IsDirectoryNumber(text);
}

constexpr std::string_view namePrefix = "obnova";
constexpr std::string_view nameSuffix = ".per";

std::string NumberedName(std::uint32_t number) {
    return std::string(namePrefix) + std::to_string(number) + std::string(nameSuffix);
}

// The earlier name before every numbered one, the numbered ones by number.
std::uint64_t OrderOf(std::string_view name) {
    if (name == RecoveryFile::earlierName) {
        return 0;
    }
    // Only names that IsName accepted reach here, so the text between prefix and suffix is not
    // empty. A number n sorts as n + 1, which keeps 0 for the earlier name; for example,
    // "obnova3.per" sorts as 4.
    const auto number = DirectoryNumberIn(
        name.substr(namePrefix.size(), name.size() - namePrefix.size() - nameSuffix.size()));
    return std::uint64_t(number.value_or(0)) + 1;
}

// Tries a few numbers, in case another copy of the program takes the same
// free one at the same moment.
constexpr int attemptsToTakeAName = 8;

} // namespace

// Fields that are not set stay empty: the doctor's only while someone is logged in, the patient's
// only when a patient is loaded as well. FromBytes demands this same pairing.
RecoveryHeader RecoveryHeader::For(const Session& session, DayCount startedAt) {
    RecoveryHeader header;
    header.recorded = startedAt;
    if (session.loggedIn) {
        header.doctorLogin = session.doctor.login;
        header.doctorDirectory = session.doctor.directory;
        if (session.patientLoaded) {
            header.patientNumber = session.patient.dirNumber;
            header.birthNumber = session.patient.birthNumber;
        }
    }
    return header;
}

RecoveryHeader::Bytes RecoveryHeader::ToBytes() const {
    // The array starts zero-filled, so any byte that no field writes stays zero. The offsets 16,
    // 25, 37 and 46 follow from the widths 9, 12, 9 and 12, and the last field ends at 58.
    Bytes bytes{};
    std::copy(mark.begin(), mark.end(), bytes.begin());
    WriteDouble(bytes.data() + 8, recorded);
    doctorLogin.WriteField(bytes.data() + 16);
    doctorDirectory.WriteField(bytes.data() + 25);
    patientNumber.WriteField(bytes.data() + 37);
    birthNumber.WriteField(bytes.data() + 46);
    return bytes;
}

std::optional<RecoveryHeader> RecoveryHeader::FromBytes(const Bytes& bytes) {
    if (!std::equal(mark.begin(), mark.end(), bytes.begin())) {
        return std::nullopt;
    }
    RecoveryHeader header;
    header.recorded = ReadDouble(bytes.data() + 8);
    header.doctorLogin.ReadField(bytes.data() + 16);
    header.doctorDirectory.ReadField(bytes.data() + 25);
    header.patientNumber.ReadField(bytes.data() + 37);
    header.birthNumber.ReadField(bytes.data() + 46);
    // A header is accepted only in a shape that For can produce: login and doctor directory are
    // both set or both empty, and a patient number appears only together with a doctor.
    const bool doctorWhole = header.doctorLogin.Empty() == header.doctorDirectory.Empty();
    const bool patientOfDoctor = !header.doctorLogin.Empty() || header.patientNumber.Empty();
    // The header is rejected when the start time is not positive or not finite (NaN or infinity),
    // or when a directory field is neither empty nor a directory number.
    if (!std::isfinite(header.recorded) || header.recorded <= 0.0 || !doctorWhole ||
        !patientOfDoctor || !IsEmptyOrNumber(header.doctorDirectory.View()) ||
        !IsEmptyOrNumber(header.patientNumber.View())) {
        return std::nullopt;
    }
    return header;
}

bool RecoveryHeader::BelongsTo(const Session& session) const {
    // Each branch demands an exact match. Logged out, only runs without a doctor belong. Logged in
    // without a patient, only this doctor's runs without a patient belong. With a patient, only
    // runs of that same patient belong, matched by both directory number and birth number.
    if (!session.loggedIn) {
        return doctorLogin.Empty();
    }
    if (!(doctorLogin == session.doctor.login) || !(doctorDirectory == session.doctor.directory)) {
        return false;
    }
    if (!session.patientLoaded) {
        return patientNumber.Empty();
    }
    return !patientNumber.Empty() && patientNumber == session.patient.dirNumber &&
           birthNumber == session.patient.birthNumber;
}

bool RecoveryHeader::IsDoctorsOf(const Session& session) const {
    return session.loggedIn && doctorLogin == session.doctor.login &&
           doctorDirectory == session.doctor.directory;
}

namespace RecoveryFile {

bool IsName(std::string_view name) {
    if (name == earlierName) {
        return true;
    }
    // The length check ensures at least one character lies between prefix and suffix, and it keeps
    // the length passed to substr from underflowing.
    return name.size() > namePrefix.size() + nameSuffix.size() && name.starts_with(namePrefix) &&
           name.ends_with(nameSuffix) &&
           IsDirectoryNumber(
               name.substr(namePrefix.size(), name.size() - namePrefix.size() - nameSuffix.size()));
}

std::optional<std::string> FolderFor(const Session& session) {
    if (!session.loggedIn) {
        return DataPaths::dataDirectory;
    }
    return UserDirectoryPath(session.doctor);
}

std::vector<std::string> PathsIn(const std::string& folder) {
    const auto entries = Directory::Open(folder).List();
    std::vector<std::string> names;
    // A folder that cannot be read lists as empty, so the result is no paths rather than an error.
    // Only plain files count, so a folder with a matching name is skipped.
    for (const Directory::Entry& entry : entries.value_or(std::vector<Directory::Entry>{})) {
        if (entry.kind == Directory::Kind::File && IsName(entry.name)) {
            names.push_back(entry.name);
        }
    }
    // Sorting by OrderOf rather than by text keeps "obnova10.per" after "obnova9.per".
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return OrderOf(a) < OrderOf(b); });
    std::vector<std::string> paths;
    for (const std::string& fileName : names) {
        paths.push_back(folder + "/" + fileName);
    }
    return paths;
}

std::vector<std::string> PathsInStore() {
    std::vector<std::string> paths = PathsIn(DataPaths::dataDirectory);
    const auto entries = Directory::Open(DataPaths::dataDirectory).List();
    std::vector<std::string> doctorFolders;
    for (const Directory::Entry& entry : entries.value_or(std::vector<Directory::Entry>{})) {
        if (entry.kind == Directory::Kind::Directory && IsDirectoryNumber(entry.name)) {
            doctorFolders.push_back(entry.name);
        }
    }
    // The doctor folders go in numeric order, so "9" comes before "10", and their files follow the
    // data folder's own.
    std::sort(doctorFolders.begin(), doctorFolders.end(),
              [](const std::string& a, const std::string& b) {
                  return DirectoryNumberIn(a) < DirectoryNumberIn(b);
              });
    for (const std::string& folder : doctorFolders) {
        const auto inFolder = PathsIn(DataPaths::dataDirectory + "/" + folder);
        paths.insert(paths.end(), inFolder.begin(), inFolder.end());
    }
    return paths;
}

std::optional<std::string> TakeNewPath(const Session& session) {
    const auto folder = FolderFor(session);
    if (!folder) {
        return std::nullopt;
    }
    const Directory directory = Directory::Open(*folder);
    if (!directory.IsOpen()) {
        return std::nullopt;
    }
    for (int attempt = 0; attempt < attemptsToTakeAName; ++attempt) {
        // A number counts as taken when any entry of that name exists, whatever its kind, so no
        // folder or stray file is overwritten.
        const auto number = LowestFreeNumber(
            [&](std::uint32_t n) { return directory.KindOf(NumberedName(n)).has_value(); });
        if (!number) {
            return std::nullopt;
        }
        // CreateNew fails when the name appeared after LowestFreeNumber looked. The loop then
        // searches again, and after attemptsToTakeAName such losses it gives up.
        if (FileHandle::CreateNew(directory, NumberedName(*number)).IsOpen()) {
            return *folder + "/" + NumberedName(*number);
        }
    }
    return std::nullopt;
}

std::optional<Recovered> Read(const std::string& path) {
    // Opening for shared reading fails while a recorder holds the file exclusively, so a run that
    // is still going is not read.
    FileHandle file =
        FileHandle::Open(path, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    RecoveryHeader::Bytes headerBytes{};
    // A file shorter than the 58-byte header holds no run that can be recovered.
    if (file.Read(headerBytes.data(), headerBytes.size()) != headerBytes.size()) {
        return std::nullopt;
    }
    const auto header = RecoveryHeader::FromBytes(headerBytes);
    if (!header) {
        return std::nullopt;
    }
    // Reads at most mostSamples records and ignores any bytes past them; the buffer then shrinks
    // to what was actually read.
    std::vector<std::uint8_t> samples(RecoveryFile::mostSamples * sampleSize);
    samples.resize(file.Read(samples.data(), samples.size()));

    Recovered recovered{*header, std::make_unique<PressureCurve>(header->recorded)};
    // The loop condition drops a partial record at the end: 40 bytes of samples give whole samples
    // at 0, 12 and 24, and the last 4 bytes are ignored.
    for (std::size_t at = 0; at + sampleSize <= samples.size(); at += sampleSize) {
        SampleWords words{};
        for (std::size_t i = 0; i < wordsPerSample; ++i) {
            words[i] = ReadUInt16LE(samples.data() + at + 2 * i);
        }
        // The sample at byte 36 is the fourth, so its time index must be 3. A mismatch, or any
        // channel above 255, ends the loop, dropping that sample and every one after it.
        const bool inPlace = words[5] == at / sampleSize;
        const bool valuesFit =
            std::all_of(words.begin(), words.begin() + 5,
                        [](std::uint16_t value) { return value <= largestValue; });
        if (!inPlace || !valuesFit) {
            break;
        }
        // Append takes the time index first, then channels A to E.
        recovered.curve->Append(words[5], words[0], words[1], words[2], words[3], words[4]);
    }
    return recovered;
}

void Discard(const std::string& path) {
    if (!path.empty()) {
        // The markers first: a run's file never goes before its markers, so
        // none are left that a later run of the same name could take.
        FileSystem::RemoveFile(MarkerFile::PathBeside(path));
        FileSystem::RemoveFile(path);
    }
}

std::optional<std::string> Keep(const Session& session, const PressureCurve& curve) {
    const auto path = TakeNewPath(session);
    if (!path) {
        return std::nullopt;
    }
    RecoveryRecorder recorder;
    if (!recorder.Start(*path, RecoveryHeader::For(session, curve.recorded))) {
        // Removes the file that was taken, so a failed keep leaves no file without a header
        // behind.
        FileSystem::RemoveFile(*path);
        return std::nullopt;
    }
    for (const CurveSample& sample : curve) {
        recorder.Append(sample.Words());
    }
    recorder.Finish();
    return path;
}

} // namespace RecoveryFile

bool RecoveryRecorder::Start(const std::string& path, const RecoveryHeader& header) {
    // Resets the state, so the same recorder can be started again for another run.
    pending.clear();
    samplesWritten = 0;
    pending.reserve(samplesPerFlush * sampleSize);
    const auto [directory, fileName] = Directory::OfPath(path);
    file =
        FileHandle::OpenIn(directory, fileName, FileHandle::Access::ReadWrite,
                           FileHandle::Creation::CreateIfMissing, FileHandle::Sharing::Exclusive);
    const RecoveryHeader::Bytes bytes = header.ToBytes();
    // Truncate drops whatever the path held before. FlushData and the directory Sync put both the
    // header and the file's entry on the disk before any sample arrives. On a failure the file is
    // closed, and later Append and Flush calls then do nothing.
    if (!file.IsOpen() || !file.Truncate(0) ||
        file.Write(bytes.data(), bytes.size()) != bytes.size() || !file.FlushData() ||
        !directory.Sync()) {
        file.Close();
        return false;
    }
    return true;
}

void RecoveryRecorder::Append(const SampleWords& sample) {
    if (!file.IsOpen()) {
        return;
    }
    std::array<std::uint8_t, sampleSize> bytes{};
    for (std::size_t i = 0; i < wordsPerSample; ++i) {
        WriteUInt16LE(bytes.data() + 2 * i, sample[i]);
    }
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    // Each batch is 100 samples, or 1200 bytes, written at once.
    if (pending.size() >= samplesPerFlush * sampleSize) {
        Flush();
    }
}

void RecoveryRecorder::Flush() {
    if (pending.empty()) {
        return;
    }
    // On a failed write or sync the file is closed, so the rest of the run is not kept.
    // samplesWritten counts only samples that were both written and synced.
    if (file.IsOpen()) {
        if (file.Write(pending.data(), pending.size()) == pending.size() && file.FlushData()) {
            samplesWritten += pending.size() / sampleSize;
        } else {
            file.Close();
        }
    }
    // Cleared in both cases, so held samples are never written twice.
    pending.clear();
}

void RecoveryRecorder::Finish() {
    Flush();
    file.Close();
}

void RecoveryRecorder::Finish(std::size_t samples) {
    // With samples set to 250, 200 written and 80 held, room is 50, so only 50 of the held samples
    // are written, for 250 in all. With 300 already written, room is 0 and nothing more is
    // written.
    const std::size_t room = samples > samplesWritten ? samples - samplesWritten : 0;
    pending.resize(std::min(pending.size(), room * sampleSize));
    Flush();
    // Samples already on the disk past the end are cut off by truncating to the header plus
    // `samples` records; for 250 that is 58 + 3000 = 3058 bytes.
    if (file.IsOpen() && samplesWritten > samples &&
        file.Truncate(RecoveryHeader::size + samples * sampleSize)) {
        file.FlushData();
    }
    file.Close();
}
