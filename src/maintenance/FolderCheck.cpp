#include "FolderCheck.h"

#include "FolderLocks.h"
#include "StoreNames.h"
#include "model/MeasurementRecord.h"
#include "model/PatientRecord.h"
#include "model/UserRecord.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/LeftoverTemporaries.h"
#include "store/AdminAccount.h"
#include "store/AuditLog.h"
#include "store/ClinicSetting.h"
#include "store/DataPaths.h"
#include "store/DirectoryNumber.h"
#include "store/KeptCalibration.h"
#include "store/MarkerFile.h"
#include "store/MarkerKeyLabels.h"
#include "store/NotesFile.h"
#include "store/PasswordChangeMarks.h"
#include "store/PatientMove.h"
#include "store/RecordFile.h"
#include "store/RecordFileLock.h"
#include "store/RecoveryFile.h"
#include "store/SampleFile.h"

#include <array>
#include <optional>
#include <set>

namespace {

constexpr unsigned ownerOnlyFile = 0600;
constexpr unsigned ownerOnlyDirectory = 0700;

using Kind = StoreFinding::Kind;

// The names that a level holds beside what its records name.
struct LevelNames {
    std::string recordFile;
    std::string twin;
    std::size_t recordSize = 0;
    std::vector<std::string> ownFiles;
    std::vector<std::string> ownFolders;
};

LevelNames NamesOf(StoreLevel level) {
    switch (level) {
    case StoreLevel::Data:
        return {"drs.per",
                "drszal.per",
                UserRecord::size,
                {"last.per", "cfg.per", "store.lock", lastBackupName, lastReminderName,
                 moveMarkName, ClinicSetting::fileName, auditLogName, rotatedAuditLogName,
                 AdminAccount::fileName, PasswordChangeMarks::fileName},
                {quarantineFolder}};
    case StoreLevel::Doctor:
        return {"pac.per",
                "paczal.per",
                PatientRecord::size,
                {"barvy.per", std::string(MarkerKeyLabels::fileName), "tisk.per",
                 std::string(KeptCalibration::fileName)},
                {}};
    case StoreLevel::Patient:
        break;
    }
    return {"mer.per", "merzal.per", MeasurementRecord::size, {}, {}};
}

// An NFS client keeps a file that was deleted while still open under a
// name that begins with ".nfs" until it is closed: the client's, never the
// store's nor an orphan, and never to be moved.
bool IsNetworkClientName(const std::string& name) {
    return name.rfind(".nfs", 0) == 0;
}

class FolderWalk {
public:
    FolderWalk(const std::string& folderPath, const Directory& held)
        : folder(folderPath), directory(held), names(NamesOf(LevelOf(folderPath))) {}

    FolderFindings result;

    void OwnFiles() {
        for (const std::string& recordFile : {names.recordFile, names.twin}) {
            CheckFile(recordFile, names.recordSize);
        }
        for (const std::string& file : names.ownFiles) {
            CheckFile(file, 0);
        }
        for (const std::string& file : RecoveryFilesHere()) {
            CheckFile(file, 0);
        }
        for (const std::string& own : names.ownFolders) {
            if (directory.KindOf(own)) {
                CheckDirectory(own, Kind::MissingDirectory);
            }
        }
    }

    void Folder() {
        OwnFiles();
        std::set<std::string> named = {names.recordFile, names.twin};
        named.insert(names.ownFiles.begin(), names.ownFiles.end());
        named.insert(names.ownFolders.begin(), names.ownFolders.end());
        for (const std::string& file : RecoveryFilesHere()) {
            named.insert(file);
        }
        if (directory.KindOf(names.twin) == Directory::Kind::File &&
            directory.SameFile(names.twin, names.recordFile)) {
            Add(Kind::TwinIsRecordFile, Join(names.twin));
        }
        const auto bytes = ReadRecordFile();
        if (!bytes) {
            return;
        }
        switch (LevelOf(folder)) {
        case StoreLevel::Data:
            for (const UserRecord& user : RecordsOfBytes<UserRecord>(*bytes)) {
                Subfolder(std::string(user.directory.View()), named);
            }
            break;
        case StoreLevel::Doctor:
            for (const PatientRecord& patient : RecordsOfBytes<PatientRecord>(*bytes)) {
                const std::string number(patient.dirNumber.View());
                if (IsDirectoryNumber(number) && named.insert(number + ".mem").second) {
                    CheckNotesFile(number + ".mem");
                }
                Subfolder(number, named);
            }
            break;
        case StoreLevel::Patient:
            for (const MeasurementRecord& record : RecordsOfBytes<MeasurementRecord>(*bytes)) {
                Measurement(std::string(record.fileNumber.View()), named);
            }
            break;
        }
        Unnamed(named);
    }

    // A folder that belongs here: false when it is missing, no folder or
    // cannot be read.
    bool CheckDirectory(const std::string& name, Kind whenMissing) {
        const auto status = directory.StatusOf(name);
        if (!status) {
            Add(whenMissing, Join(name));
            return false;
        }
        if (status->kind != Directory::Kind::Directory) {
            Add(Kind::WrongKind, Join(name));
            return false;
        }
        const bool loose = status->mode != ownerOnlyDirectory;
        if (loose) {
            Add(Kind::LooseMode, Join(name), status->mode, ownerOnlyDirectory);
        }
        if (!directory.Child(name).IsOpen()) {
            // A loose mode says why already, and its repair lets it be read.
            if (!loose) {
                Add(Kind::UnreadableFolder, Join(name));
            }
            return false;
        }
        return true;
    }

private:
    // A run's recovery file is the store's by its name alone: another copy
    // starts one without any lock of this folder, so one may appear after
    // the folder was first listed and must not pass for an orphan then.
    bool IsRecoveryFileHere(const std::string& name) const {
        return LevelOf(folder) != StoreLevel::Patient && IsRecoveryName(name);
    }

    // A run's recovery file, or the markers kept beside it.
    static bool IsRecoveryName(const std::string& name) {
        return RecoveryFile::IsName(name) || MarkerFile::IsRecoveryMarkersName(name);
    }

    // The interrupted runs' files and their markers, each of its own name,
    // kept in data/ and in a doctor's folder.
    std::vector<std::string> RecoveryFilesHere() const {
        std::vector<std::string> files;
        if (LevelOf(folder) == StoreLevel::Patient) {
            return files;
        }
        for (const Directory::Entry& entry :
             directory.List().value_or(std::vector<Directory::Entry>{})) {
            if (IsRecoveryName(entry.name)) {
                files.push_back(entry.name);
            }
        }
        return files;
    }

    // A notes file that the program could never have written nor read.
    void CheckNotesFile(const std::string& name) {
        if (CheckFile(name, 0, Kind::MissingFile) &&
            !IsPossibleNotesFileSize(directory.StatusOf(name)->size)) {
            Add(Kind::ImpossibleNotesFile, Join(name));
        }
    }

    void Add(Kind kind, const std::string& path, unsigned mode = 0, unsigned wantedMode = 0) {
        result.findings.push_back({kind, path, mode, wantedMode});
    }

    std::string Join(const std::string& name) const {
        return folder == "." ? name : folder + "/" + name;
    }

    // A file that belongs here: false when it is missing or no file.
    bool CheckFile(const std::string& name, std::size_t recordSize,
                   std::optional<Kind> whenMissing = std::nullopt) {
        const auto status = directory.StatusOf(name);
        if (!status) {
            if (whenMissing) {
                Add(*whenMissing, Join(name));
            }
            return false;
        }
        if (status->kind != Directory::Kind::File) {
            Add(Kind::WrongKind, Join(name));
            return false;
        }
        if (status->mode != ownerOnlyFile) {
            Add(Kind::LooseMode, Join(name), status->mode, ownerOnlyFile);
        }
        if (recordSize != 0 && status->size % recordSize != 0) {
            Add(Kind::TornRecordFile, Join(name));
        }
        return true;
    }

    // What the record file holds: empty when it is missing (no record yet),
    // nothing, after a finding, when it is there but cannot be read.
    std::optional<std::string> ReadRecordFile() {
        FileHandle file = FileHandle::OpenIn(
            directory, names.recordFile, FileHandle::Access::Read, FileHandle::Creation::MustExist,
            FileHandle::Sharing::SharedRead, RecordFileLock::patience);
        const std::string path = Join(names.recordFile);
        switch (file.Failure()) {
        case OpenFailure::None:
            break;
        case OpenFailure::Missing:
            return std::string();
        case OpenFailure::Link:
        case OpenFailure::WrongKind:
            // Found as of the wrong kind already.
            return std::nullopt;
        case OpenFailure::Busy:
            Add(Kind::BusyRecordFile, path);
            return std::nullopt;
        case OpenFailure::Denied:
        case OpenFailure::Other:
            Add(Kind::UnreadableRecordFile, path);
            return std::nullopt;
        }
        std::string bytes;
        std::array<char, 64 * 1024> chunk{};
        while (const std::size_t read = file.Read(chunk.data(), chunk.size())) {
            bytes.append(chunk.data(), read);
        }
        // A read error ends the reading early.
        if (bytes.size() != file.Size()) {
            Add(Kind::UnreadableRecordFile, path);
            return std::nullopt;
        }
        return bytes;
    }

    void Subfolder(const std::string& number, std::set<std::string>& named) {
        if (IsDirectoryNumber(number) && named.insert(number).second &&
            CheckDirectory(number, Kind::MissingDirectory)) {
            result.folders.push_back(Join(number));
        }
    }

    void Measurement(const std::string& number, std::set<std::string>& named) {
        if (!IsDirectoryNumber(number) || !named.insert(number + ".mer").second) {
            return;
        }
        named.insert(number + ".mem");
        CheckNotesFile(number + ".mem");
        // A run without markers has no marker file.
        if (named.insert(number + std::string(MarkerFile::extension)).second) {
            CheckFile(number + std::string(MarkerFile::extension), 0);
        }
        if (CheckFile(number + ".mer", 0, Kind::MissingFile)) {
            const auto size = directory.StatusOf(number + ".mer")->size;
            if (size % SampleFile::recordSize != 0 || size > SampleFile::largestFile) {
                Add(Kind::ImpossibleSampleFile, Join(number + ".mer"));
            }
        }
    }

    // Everything in the folder that no record names and the program does
    // not make. The temporary file of a write in progress (of a file that
    // is written without a record's lock, as the colours) is no leftover.
    void Unnamed(const std::set<std::string>& named) {
        const auto entries = directory.List();
        if (!entries) {
            Add(Kind::UnreadableFolder, folder);
            return;
        }
        for (const Directory::Entry& entry : *entries) {
            if (named.count(entry.name) > 0 || IsNetworkClientName(entry.name) ||
                IsRecoveryFileHere(entry.name)) {
                continue;
            }
            if (entry.kind == Directory::Kind::File && IsTemporaryName(entry.name)) {
                if (IsLeftoverTemporary(directory, entry.name)) {
                    Add(Kind::Leftover, Join(entry.name));
                }
                continue;
            }
            Add(Kind::Orphan, Join(entry.name));
        }
    }

    const std::string folder;
    const Directory& directory;
    const LevelNames names;
};

} // namespace

FolderFindings CheckFolder(const std::string& folder) {
    const Directory directory = Directory::Open(folder);
    if (!directory.IsOpen()) {
        // Gone since the folder above named it, or found there as what it is.
        return {};
    }
    FolderWalk walk(folder, directory);
    walk.Folder();
    return std::move(walk.result);
}

bool CheckDataFolder(std::vector<StoreFinding>& findings) {
    const Directory working = Directory::Open(".");
    FolderWalk walk(".", working);
    const bool sound =
        working.IsOpen() && walk.CheckDirectory(DataPaths::dataDirectory, Kind::MissingDirectory);
    findings.insert(findings.end(), walk.result.findings.begin(), walk.result.findings.end());
    return sound;
}

std::vector<StoreFinding> CheckOwnFiles(const std::string& folder) {
    const Directory directory = Directory::Open(folder);
    if (!directory.IsOpen()) {
        return {};
    }
    FolderWalk walk(folder, directory);
    walk.OwnFiles();
    return std::move(walk.result.findings);
}
