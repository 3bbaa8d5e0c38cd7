/*
 * Stores, lists, loads and deletes a patient's measurements: each one is a fixed-size record in
 * the index mer.per that names a file number, with samples in <n>.mer, notes in <n>.mem and any
 * markers beside them. MeasurementStore works on the session's doctor and patient and on the
 * current run, both held by reference. Changes to the index happen under RecordFileLock and go
 * through the twin merzal.per: storing backs the index up there before appending, and deleting
 * copies the index there and rewrites it without the record. A measurement's own files are written
 * and the directory synced before a record names them, and they are removed when the record cannot
 * be written.
 */
#include "MeasurementStore.h"

#include "AuditLog.h"
#include "MarkerFile.h"
#include "RecordingTime.h"
#include "SampleFile.h"
#include "model/MeasurementRun.h"
#include "model/Session.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "store/DirectoryNumber.h"
#include "store/FilePrimitives.h"
#include "store/NotesFile.h"
#include "store/PatientsFile.h"
#include "store/RecordFile.h"
#include "store/RecordFileLock.h"

#include <array>
#include <optional>
#include <set>

namespace {

constexpr std::size_t recordSize = MeasurementRecord::size;

// The index and its twin, the copy that lets an append be undone or a record be dropped.
struct IndexFiles {
    explicit IndexFiles(const std::string& directory)
        : file(directory + "/mer.per"), twin(directory + "/merzal.per") {}
    std::string file;
    std::string twin;
};

std::string ReadAll(FileHandle& file) {
    std::string bytes;
    std::array<char, 4096> chunk{};
    while (const std::size_t read = file.Read(chunk.data(), chunk.size())) {
        bytes.append(chunk.data(), read);
    }
    return bytes;
}

// A failed removal is ignored; these helpers tidy up after an operation whose outcome is already
// decided.
void RemoveIfThere(const std::string& path) {
    if (FileSystem::Exists(path)) {
        FileSystem::RemoveFile(path);
    }
}

void RemoveMeasurementFiles(const std::string& stem) {
    RemoveIfThere(stem + ".mer");
    RemoveIfThere(stem + ".mem");
    // The marker path is derived from the .mer name, giving <stem>.zna.
    RemoveIfThere(MarkerFile::PathBeside(stem + ".mer"));
}

// Puts the index back as it was before a record was appended short.
Outcome RestoreIndex(FileHandle& file, const IndexFiles& index, bool backedUp,
                     std::uint64_t length) {
    bool restored = false;
    if (backedUp) {
        // The exclusive handle is closed before CopyStoreFile, which takes the destination first,
        // rewrites the index from the twin.
        file.Close();
        restored = CopyStoreFile(index.file, index.twin);
        if (!restored) {
            // When the copy fails, the index is reopened so that the torn record can still be cut
            // off below.
            file =
                FileHandle::Open(index.file, FileHandle::Access::ReadWrite,
                                 FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
        }
    }
    // A disk too full for a copy can still drop the torn record.
    if (!restored && file.IsOpen()) {
        // Cutting back to length removes whatever part of the new record reached the file.
        restored = file.Truncate(length) && file.Flush();
    }
    if (!restored) {
        return Failure{ErrorCode::DiskAccess};
    }
    return {};
}

// Where a new measurement goes: after the last record of the index, under
// the lowest file number that no record names and no sample file holds.
struct NewEntry {
    std::uint64_t indexLength = 0;
    std::uint32_t fileNumber = 0;
};

// None when the index is damaged or every number is taken.
Result<NewEntry> ChooseNewEntry(FileHandle& index, const std::string& directory) {
    // A number that a record still names stays taken even when its sample
    // file is gone, so that two records never share their files.
    std::set<std::uint32_t> named;
    // Every record is visited; a number is collected only when DirectoryNumberIn accepts the
    // record's text.
    const RecordScan scan =
        ScanRecords<MeasurementRecord>(index, [&](const ScannedRecord<MeasurementRecord>& stored) {
            if (const auto number = DirectoryNumberIn(stored.record.fileNumber.View())) {
                named.insert(*number);
            }
            return ScanStep::Next;
        });
    if (scan.end == ScanEnd::DamagedEnd) {
        // A record appended after a damaged end would never be listed.
        return Failure{ErrorCode::DatabaseAccess};
    }
    // The test returns true for a taken number: with records naming 1 and 3 and a file 2.mer on
    // disk, 1, 2 and 3 are all taken.
    const auto number = LowestFreeNumber([&](std::uint32_t n) {
        return named.count(n) > 0 ||
               FileSystem::Exists(directory + "/" + std::to_string(n) + ".mer");
    });
    if (!number) {
        return Failure{ErrorCode::DatabaseUpdate};
    }
    // scan.position, where the scan ended, becomes the place the new record is written.
    return NewEntry{scan.position, *number};
}

} // namespace

MeasurementStore::MeasurementStore(Session& currentSession, const MeasurementRun& currentRun)
    : session(currentSession), run(currentRun) {}

std::optional<std::string> MeasurementStore::PatientDirectory() const {
    return PatientDirectoryPath(session.doctor, session.patient);
}

Result<QStringList> MeasurementStore::ListEntries() const {
    // No patient loaded, or no directory, gives neither a value nor a failure.
    if (!session.patientLoaded) {
        return {std::nullopt, {}};
    }
    const auto directory = PatientDirectory();
    if (!directory) {
        return {std::nullopt, {}};
    }
    FileHandle file =
        FileHandle::Open(IndexFiles(*directory).file, FileHandle::Access::ReadWrite,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    if (!file.IsOpen()) {
        return {std::nullopt, UnreadableFile(file.Failure())};
    }
    QStringList entries;
    const RecordScan scan =
        ScanRecords<MeasurementRecord>(file, [&](const ScannedRecord<MeasurementRecord>& stored) {
            // Prepending puts the last record in the file, the most recently appended, first in
            // the list.
            entries.prepend(stored.record.EntryText());
            return ScanStep::Next;
        });
    if (scan.end == ScanEnd::DamagedEnd) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    return entries;
}

Result<MeasurementRecord> MeasurementStore::ReadRecord(int position) const {
    const auto directory = PatientDirectory();
    if (position < 0 || !directory) {
        return {std::nullopt, {}};
    }
    FileHandle file =
        FileHandle::Open(IndexFiles(*directory).file, FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        return {std::nullopt, UnreadableFile(file.Failure())};
    }
    // Records are fixed size, so position 2 starts at byte 2 × recordSize; a failed seek gives no
    // record and no failure.
    if (!file.Seek(std::uint64_t(position) * recordSize)) {
        return {std::nullopt, {}};
    }
    std::optional<MeasurementRecord> record;
    const RecordScan scan =
        ScanRecords<MeasurementRecord>(file, [&](const ScannedRecord<MeasurementRecord>& stored) {
            record = stored.record;
            // Only the one record at this position is read.
            return ScanStep::Stop;
        });
    Outcome failures;
    if (scan.end == ScanEnd::DamagedEnd) {
        failures.Add(Failure{ErrorCode::DatabaseAccess});
    }
    // The record, when one was read, comes back together with any DatabaseAccess failure from a
    // damaged end.
    return {record, failures};
}

Result<std::string> MeasurementStore::FileStem(const MeasurementRecord& record) const {
    const auto directory = PatientDirectory();
    // A file number that IsDirectoryNumber refuses is treated as a damaged store, the same as a
    // missing directory.
    if (!directory || !IsDirectoryNumber(record.fileNumber.View())) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    return *directory + "/" + std::string(record.fileNumber.View());
}

Outcome MeasurementStore::WriteMeasurementFiles(const std::string& stem, const QString& notes) {
    const Failure cannotWrite{ErrorCode::CannotWriteToDisk};
    // With no curve there are no samples to store.
    if (!run.curve) {
        return cannotWrite;
    }
    const std::string samples = SampleFile::Bytes(*run.curve);
    const std::string samplePath = stem + ".mer";
    {
        FileHandle file =
            FileHandle::Open(samplePath, FileHandle::Access::ReadWrite,
                             FileHandle::Creation::CreateIfMissing, FileHandle::Sharing::Exclusive);
        if (!file.IsOpen()) {
            Outcome failures = FailureToOpen(file.Failure());
            failures.Add(cannotWrite);
            return failures;
        }
        // Truncating to zero drops any content left in a file reused under this number before the
        // new samples go in.
        if (!file.Truncate(0) || file.Write(samples.data(), samples.size()) != samples.size() ||
            !file.Flush()) {
            // The file is closed before removal so that the exclusive handle no longer holds it.
            file.Close();
            FileSystem::RemoveFile(samplePath);
            return cannotWrite;
        }
    }
    try {
        WriteNotesFile(stem + ".mem", notes);
    } catch (...) {
        // A failure in the notes file leaves no lone sample file behind, and the exception still
        // reaches the caller.
        FileSystem::RemoveFile(samplePath);
        throw;
    }
    // Without markers this also removes one that a measurement once stored
    // under the same number left behind.
    if (const Outcome markers = MarkerFile::Write(MarkerFile::PathBeside(samplePath), run.markers);
        markers.Failed()) {
        // All three files go, so no half-written measurement stays under the number.
        RemoveMeasurementFiles(stem);
        return markers;
    }
    return {};
}

Result<FixedText<9>> MeasurementStore::StoreCurrentMeasurement(const QString& notes) {
    const auto directory = PatientDirectory();
    if (!directory) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    const IndexFiles index(*directory);
    // The lock is held until return, across choosing the number, writing the files and appending
    // the record.
    const RecordFileLock lock(index.file);
    if (!lock.IsHeld()) {
        return {std::nullopt, lock.Taken()};
    }
    Outcome failures;
    // The index is backed up into the twin. A failed backup only adds a DiskAccess failure, and
    // RestoreIndex can then only truncate.
    const bool backedUp = CopyStoreFile(index.twin, index.file);
    if (!backedUp) {
        failures.Add(Failure{ErrorCode::DiskAccess});
    }
    FileHandle file =
        FileHandle::Open(index.file, FileHandle::Access::ReadWrite,
                         FileHandle::Creation::CreateIfMissing, FileHandle::Sharing::Exclusive);
    if (!file.IsOpen()) {
        failures.Add(FailureToOpen(file.Failure()));
        return {std::nullopt, failures};
    }
    const Result<NewEntry> entry = ChooseNewEntry(file, *directory);
    failures.Add(entry.Failures());
    if (!entry.HasValue()) {
        return {std::nullopt, failures};
    }
    const std::string stem = *directory + "/" + std::to_string(entry.Value().fileNumber);
    if (const Outcome written = WriteMeasurementFiles(stem, notes); written.Failed()) {
        failures.Add(written);
        return {std::nullopt, failures};
    }
    // The new files' names must be on the disk before the record that
    // names them.
    if (!FileSystem::SyncDirectory(*directory)) {
        RemoveMeasurementFiles(stem);
        failures.Add(Failure{ErrorCode::CannotWriteToDisk});
        return {std::nullopt, failures};
    }

    // run.curve was checked in WriteMeasurementFiles, which has succeeded by this point.
    const RecordingTime recorded = RecordingTime::Of(run.curve->recorded);
    MeasurementRecord record;
    record.dateText.SetText(recorded.StoredDate());
    record.timeText.SetText(recorded.StoredTime());
    record.fileNumber.Set(std::to_string(entry.Value().fileNumber));
    const MeasurementRecord::Bytes bytes = record.ToBytes();
    // The record is written at indexLength, the end of the records the scan read.
    const bool appended = file.Seek(entry.Value().indexLength) &&
                          file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Flush();
    if (!appended) {
        // The index is restored before the files are removed, so no record is left naming files
        // that are gone.
        failures.Add(RestoreIndex(file, index, backedUp, entry.Value().indexLength));
        failures.Add(Failure{ErrorCode::CannotWriteToDisk});
        RemoveMeasurementFiles(stem);
        return {std::nullopt, failures};
    }
    RecordAudit(AuditWho(session.doctor), AuditAction::MeasurementStored,
                AuditAbout(session.doctor, session.patient, record.fileNumber.View()));
    // The number comes back together with any failure gathered along the way, such as a failed
    // backup.
    return {record.fileNumber, failures};
}

Result<FixedText<9>> MeasurementStore::LoadMeasurement(PressureCurve& curve, int position) {
    const Result<MeasurementRecord> record = ReadRecord(position);
    if (!record.HasValue()) {
        return {std::nullopt, record.Failures()};
    }
    Outcome failures = record.Failures();
    const Result<std::string> stem = FileStem(record.Value());
    failures.Add(stem.Failures());
    if (!stem.HasValue()) {
        return {std::nullopt, failures};
    }
    // The selected number is set once the stem is known, before the sample file is opened.
    session.selectedMeasurementNumber = record.Value().fileNumber;
    FileHandle file =
        FileHandle::Open(stem.Value() + ".mer", FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        // The record names a sample file that is not there: the store is
        // damaged.
        failures.Add(file.Failure() == OpenFailure::Missing ? Failure{ErrorCode::DatabaseAccess}
                                                            : UnreadableFile(file.Failure()));
        return {std::nullopt, failures};
    }
    // The size is checked before ReadAll, so an oversized file is never read in whole.
    if (file.Size() > SampleFile::largestFile || !SampleFile::AppendSamples(curve, ReadAll(file))) {
        failures.Add(Failure{ErrorCode::DatabaseAccess});
        return {std::nullopt, failures};
    }
    return {record.Value().fileNumber, failures};
}

Result<EventMarkers> MeasurementStore::ReadMarkers(const MeasurementRecord& record,
                                                   std::size_t samples) const {
    const Result<std::string> stem = FileStem(record);
    if (!stem.HasValue()) {
        return {std::nullopt, stem.Failures()};
    }
    return MarkerFile::Read(MarkerFile::PathBeside(stem.Value() + ".mer"), samples);
}

Outcome MeasurementStore::WriteMarkers(const FixedText<9>& fileNumber,
                                       const EventMarkers& markers) {
    const auto directory = PatientDirectory();
    if (!directory || !IsDirectoryNumber(fileNumber.View())) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    // Under the index's lock, so that no deletion removes the measurement
    // meanwhile and leaves its markers behind.
    const RecordFileLock lock(IndexFiles(*directory).file);
    if (!lock.IsHeld()) {
        return lock.Taken();
    }
    const std::string samplePath = *directory + "/" + std::string(fileNumber.View()) + ".mer";
    // Markers are written only beside a sample file that exists.
    if (!FileSystem::Exists(samplePath)) {
        return Failure{ErrorCode::DatabaseAccess};
    }
    return MarkerFile::Write(MarkerFile::PathBeside(samplePath), markers);
}

Result<MeasurementStore::Deletion>
MeasurementStore::DeleteMeasurement(int position,
                                    const std::optional<FixedText<9>>& expectedNumber) {
    const auto directory = PatientDirectory();
    if (!directory) {
        return Deletion::NotDeleted;
    }
    const IndexFiles index(*directory);
    const RecordFileLock lock(index.file);
    if (!lock.IsHeld()) {
        return {Deletion::NotDeleted, lock.Taken()};
    }
    const Result<MeasurementRecord> record = ReadRecord(position);
    if (!record.HasValue()) {
        return {Deletion::NotDeleted, record.Failures()};
    }
    Outcome failures = record.Failures();
    // expectedNumber guards against the position naming a different record from the one the caller
    // saw, as when the index has changed since it was listed.
    if (expectedNumber && !(record.Value().fileNumber == *expectedNumber)) {
        failures.Add(Failure{ErrorCode::DatabaseAccess});
        return {Deletion::NotDeleted, failures};
    }
    const Result<std::string> stem = FileStem(record.Value());
    failures.Add(stem.Failures());
    if (!stem.HasValue()) {
        return {Deletion::NotDeleted, failures};
    }
    // The index is first copied to the twin, then rewritten from the twin without the bytes of the
    // record at position × recordSize; either failure leaves the measurement undeleted.
    if (!CopyStoreFile(index.twin, index.file) ||
        !CopyFileSkipping(index.file, index.twin, std::uint32_t(position) * recordSize,
                          recordSize)) {
        failures.Add(Failure{ErrorCode::DiskAccess});
        return {Deletion::NotDeleted, failures};
    }
    // The files are removed only after the index no longer names them.
    RemoveMeasurementFiles(stem.Value());
    RecordAudit(AuditWho(session.doctor), AuditAction::MeasurementDeleted,
                AuditAbout(session.doctor, session.patient, record.Value().fileNumber.View()));
    // DeletedCurrentRun tells the caller that the stored copy of the current run is gone.
    if (run.saved && run.storedAsNumber == record.Value().fileNumber) {
        return {Deletion::DeletedCurrentRun, failures};
    }
    return {Deletion::Deleted, failures};
}
