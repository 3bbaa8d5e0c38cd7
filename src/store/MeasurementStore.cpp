#include "MeasurementStore.h"

#include "RecordingTime.h"
#include "SampleFile.h"
#include "model/MeasurementRun.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "store/DirectoryNumber.h"
#include "store/FilePrimitives.h"
#include "store/NotesFile.h"
#include "store/PatientsFile.h"
#include "store/RecordFile.h"
#include "store/RecordFileLock.h"
#include "store/RecoveryFile.h"

#include <array>
#include <optional>
#include <set>

namespace {

constexpr std::size_t recordSize = MeasurementRecord::size;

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

void RemoveIfThere(const std::string& path) {
    if (FileSystem::Exists(path)) {
        FileSystem::RemoveFile(path);
    }
}

void RemoveMeasurementFiles(const std::string& stem) {
    RemoveIfThere(stem + ".mer");
    RemoveIfThere(stem + ".mem");
}

// Puts the index back as it was before a record was appended short.
void RestoreIndex(FileHandle& file, const IndexFiles& index, bool backedUp, std::uint64_t length) {
    bool restored = false;
    if (backedUp) {
        file.Close();
        restored = CopyStoreFile(index.file, index.twin);
        if (!restored) {
            file =
                FileHandle::Open(index.file, FileHandle::Access::ReadWrite,
                                 FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
        }
    }
    // A disk too full for a copy can still drop the torn record.
    if (!restored && file.IsOpen()) {
        restored = file.Truncate(length) && file.Flush();
    }
    if (!restored) {
        ReportError(ErrorCode::DiskAccess);
    }
}

// Where a new measurement goes: after the last record of the index, under
// the lowest file number that no record names and no sample file holds.
struct NewEntry {
    std::uint64_t indexLength = 0;
    std::uint32_t fileNumber = 0;
};

// Nothing, after saying why, when the index is damaged or every number is
// taken.
std::optional<NewEntry> ChooseNewEntry(FileHandle& index, const std::string& directory) {
    // A number that a record still names stays taken even when its sample
    // file is gone, so that two records never share their files.
    std::set<std::uint32_t> named;
    const RecordScan scan =
        ScanRecords<MeasurementRecord>(index, [&](const ScannedRecord<MeasurementRecord>& stored) {
            if (const auto number = DirectoryNumberIn(stored.record.fileNumber.View())) {
                named.insert(*number);
            }
            return ScanStep::Next;
        });
    if (scan.end == ScanEnd::DamagedEnd) {
        // A record appended after a damaged end would never be listed.
        ReportError(ErrorCode::DatabaseAccess);
        return std::nullopt;
    }
    const auto number = LowestFreeNumber([&](std::uint32_t n) {
        return named.count(n) > 0 ||
               FileSystem::Exists(directory + "/" + std::to_string(n) + ".mer");
    });
    if (!number) {
        ReportError(ErrorCode::DatabaseUpdate);
        return std::nullopt;
    }
    return NewEntry{scan.position, *number};
}

} // namespace

MeasurementStore::MeasurementStore(Session& currentSession, MeasurementRun& currentRun)
    : session(currentSession), run(currentRun) {}

std::optional<std::string> MeasurementStore::PatientDirectory() const {
    return PatientDirectoryPath(session.doctor, session.patient);
}

std::optional<QStringList> MeasurementStore::ListEntries() const {
    if (!session.patientLoaded) {
        return std::nullopt;
    }
    const auto directory = PatientDirectory();
    if (!directory) {
        return std::nullopt;
    }
    FileHandle file =
        FileHandle::Open(IndexFiles(*directory).file, FileHandle::Access::ReadWrite,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    if (!file.IsOpen()) {
        ReportFailures(UnreadableFile(file.Failure()));
        return std::nullopt;
    }
    QStringList entries;
    const RecordScan scan =
        ScanRecords<MeasurementRecord>(file, [&](const ScannedRecord<MeasurementRecord>& stored) {
            entries.prepend(stored.record.EntryText());
            return ScanStep::Next;
        });
    if (scan.end == ScanEnd::DamagedEnd) {
        ReportError(ErrorCode::DatabaseAccess);
        return std::nullopt;
    }
    return entries;
}

std::optional<MeasurementRecord> MeasurementStore::ReadRecord(int position) const {
    const auto directory = PatientDirectory();
    if (position < 0 || !directory) {
        return std::nullopt;
    }
    FileHandle file =
        FileHandle::Open(IndexFiles(*directory).file, FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        ReportFailures(UnreadableFile(file.Failure()));
        return std::nullopt;
    }
    if (!file.Seek(std::uint64_t(position) * recordSize)) {
        return std::nullopt;
    }
    std::optional<MeasurementRecord> record;
    const RecordScan scan =
        ScanRecords<MeasurementRecord>(file, [&](const ScannedRecord<MeasurementRecord>& stored) {
            record = stored.record;
            return ScanStep::Stop;
        });
    if (scan.end == ScanEnd::DamagedEnd) {
        ReportError(ErrorCode::DatabaseAccess);
    }
    return record;
}

std::optional<std::string> MeasurementStore::FileStem(const MeasurementRecord& record) const {
    const auto directory = PatientDirectory();
    if (!directory || !IsDirectoryNumber(record.fileNumber.View())) {
        ReportError(ErrorCode::DatabaseAccess);
        return std::nullopt;
    }
    return *directory + "/" + std::string(record.fileNumber.View());
}

bool MeasurementStore::WriteMeasurementFiles(const std::string& stem, const QString& notes) {
    if (!run.curve) {
        return false;
    }
    const std::string samples = SampleFile::Bytes(*run.curve);
    const std::string samplePath = stem + ".mer";
    {
        FileHandle file =
            FileHandle::Open(samplePath, FileHandle::Access::ReadWrite,
                             FileHandle::Creation::CreateIfMissing, FileHandle::Sharing::Exclusive);
        if (!file.IsOpen()) {
            ReportFailures(FailureToOpen(file.Failure()));
            return false;
        }
        if (!file.Truncate(0) || file.Write(samples.data(), samples.size()) != samples.size() ||
            !file.Flush()) {
            file.Close();
            FileSystem::RemoveFile(samplePath);
            return false;
        }
    }
    try {
        WriteNotesFile(stem + ".mem", notes);
    } catch (...) {
        FileSystem::RemoveFile(samplePath);
        throw;
    }
    return true;
}

bool MeasurementStore::StoreCurrentMeasurement(const QString& notes) {
    const auto directory = PatientDirectory();
    if (!directory) {
        ReportError(ErrorCode::DatabaseAccess);
        return false;
    }
    const IndexFiles index(*directory);
    const RecordFileLock lock(index.file);
    if (const Outcome taken = lock.Taken(); taken.Failed()) {
        ReportFailures(taken);
        return false;
    }
    const bool backedUp = CopyStoreFile(index.twin, index.file);
    if (!backedUp) {
        ReportError(ErrorCode::DiskAccess);
    }
    FileHandle file =
        FileHandle::Open(index.file, FileHandle::Access::ReadWrite,
                         FileHandle::Creation::CreateIfMissing, FileHandle::Sharing::Exclusive);
    if (!file.IsOpen()) {
        ReportFailures(FailureToOpen(file.Failure()));
        return false;
    }
    const auto entry = ChooseNewEntry(file, *directory);
    if (!entry) {
        return false;
    }
    const std::string stem = *directory + "/" + std::to_string(entry->fileNumber);
    if (!WriteMeasurementFiles(stem, notes)) {
        ReportError(ErrorCode::CannotWriteToDisk);
        return false;
    }
    // The new files' names must be on the disk before the record that
    // names them.
    if (!FileSystem::SyncDirectory(*directory)) {
        RemoveMeasurementFiles(stem);
        ReportError(ErrorCode::CannotWriteToDisk);
        return false;
    }

    const RecordingTime recorded = RecordingTime::Of(run.curve->recorded);
    MeasurementRecord record;
    record.dateText.SetText(recorded.StoredDate());
    record.timeText.SetText(recorded.StoredTime());
    record.fileNumber.Set(std::to_string(entry->fileNumber));
    const MeasurementRecord::Bytes bytes = record.ToBytes();
    const bool appended = file.Seek(entry->indexLength) &&
                          file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Flush();
    if (!appended) {
        RestoreIndex(file, index, backedUp, entry->indexLength);
        ReportError(ErrorCode::CannotWriteToDisk);
        RemoveMeasurementFiles(stem);
        return false;
    }
    run.storedAsNumber = record.fileNumber;
    run.saved = true;
    RecoveryFile::Discard(run);
    return true;
}

bool MeasurementStore::LoadMeasurement(PressureCurve& curve, int position) {
    const auto record = ReadRecord(position);
    if (!record) {
        return false;
    }
    const auto stem = FileStem(*record);
    if (!stem) {
        return false;
    }
    session.selectedMeasurementNumber = record->fileNumber;
    FileHandle file =
        FileHandle::Open(*stem + ".mer", FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        // The record names a sample file that is not there: the store is
        // damaged.
        if (file.Failure() == OpenFailure::Missing) {
            ReportError(ErrorCode::DatabaseAccess);
        } else {
            ReportFailures(UnreadableFile(file.Failure()));
        }
        return false;
    }
    if (file.Size() > SampleFile::largestFile || !SampleFile::AppendSamples(curve, ReadAll(file))) {
        ReportError(ErrorCode::DatabaseAccess);
        return false;
    }
    return true;
}

MeasurementStore::Deletion
MeasurementStore::DeleteMeasurement(int position,
                                    const std::optional<FixedText<9>>& expectedNumber) {
    const auto directory = PatientDirectory();
    if (!directory) {
        return Deletion::NotDeleted;
    }
    const IndexFiles index(*directory);
    const RecordFileLock lock(index.file);
    if (const Outcome taken = lock.Taken(); taken.Failed()) {
        ReportFailures(taken);
        return Deletion::NotDeleted;
    }
    const auto record = ReadRecord(position);
    if (!record) {
        return Deletion::NotDeleted;
    }
    if (expectedNumber && !(record->fileNumber == *expectedNumber)) {
        ReportError(ErrorCode::DatabaseAccess);
        return Deletion::NotDeleted;
    }
    const auto stem = FileStem(*record);
    if (!stem) {
        return Deletion::NotDeleted;
    }
    if (!CopyStoreFile(index.twin, index.file) ||
        !CopyFileSkipping(index.file, index.twin, std::uint32_t(position) * recordSize,
                          recordSize)) {
        ReportError(ErrorCode::DiskAccess);
        return Deletion::NotDeleted;
    }
    RemoveMeasurementFiles(*stem);
    if (run.saved && run.storedAsNumber == record->fileNumber) {
        run.saved = false;
        RecoveryFile::Keep(session, run);
        return Deletion::DeletedCurrentRun;
    }
    return Deletion::Deleted;
}
