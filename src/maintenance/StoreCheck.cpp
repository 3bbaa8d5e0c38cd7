#include "StoreCheck.h"

#include "StoreNames.h"
#include "measurement/SampleFile.h"
#include "model/MeasurementRecord.h"
#include "model/PatientRecord.h"
#include "model/UserRecord.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/LeftoverTemporaries.h"
#include "store/DirectoryNumber.h"
#include "store/RecordFile.h"

#include <algorithm>
#include <array>
#include <set>

namespace {

constexpr unsigned ownerOnlyFile = 0600;
constexpr unsigned ownerOnlyDirectory = 0700;
const std::string dataFolder = "data";

using Kind = StoreFinding::Kind;

std::string ReadAll(const Directory& directory, const std::string& name) {
    FileHandle file =
        FileHandle::OpenIn(directory, name, FileHandle::Access::Read,
                           FileHandle::Creation::MustExist, FileHandle::Sharing::SharedRead);
    std::string bytes;
    std::array<char, 64 * 1024> chunk{};
    while (const std::size_t read = file.IsOpen() ? file.Read(chunk.data(), chunk.size()) : 0) {
        bytes.append(chunk.data(), read);
    }
    return bytes;
}

// One walk of the data folder, gathering what it finds.
class StoreWalk {
public:
    std::vector<StoreFinding> findings;

    void Data() {
        const Directory working = Directory::Open(".");
        if (!CheckDirectory(working, "", dataFolder, Kind::MissingDirectory)) {
            return;
        }
        const Directory data = working.Child(dataFolder);
        std::set<std::string> named = {"drs.per",      "drszal.per",     "last.per",
                                       "cfg.per",      "obnova.per",     "store.lock",
                                       lastBackupName, lastReminderName, quarantineFolder};
        for (const char* recordFile : {"drs.per", "drszal.per"}) {
            CheckFile(data, dataFolder, recordFile, UserRecord::size);
        }
        for (const std::string& setting :
             {std::string("last.per"), std::string("cfg.per"), std::string("obnova.per"),
              std::string("store.lock"), lastBackupName, lastReminderName}) {
            CheckFile(data, dataFolder, setting, 0);
        }
        for (const UserRecord& user : RecordsOfBytes<UserRecord>(ReadAll(data, "drs.per"))) {
            const std::string number(user.directory.View());
            if (!IsDirectoryNumber(number) || !named.insert(number).second) {
                continue;
            }
            if (CheckDirectory(data, dataFolder, number, Kind::MissingDirectory)) {
                Doctor(data.Child(number), dataFolder + "/" + number);
            }
        }
        Unnamed(data, dataFolder, named);
    }

private:
    void Add(Kind kind, const std::string& path, unsigned mode = 0, unsigned wantedMode = 0) {
        findings.push_back({kind, path, mode, wantedMode});
    }

    static std::string Join(const std::string& folder, const std::string& name) {
        return folder.empty() ? name : folder + "/" + name;
    }

    // A file that belongs here: false when it is missing or no file.
    bool CheckFile(const Directory& directory, const std::string& folder, const std::string& name,
                   std::size_t recordSize, std::optional<Kind> whenMissing = std::nullopt) {
        const std::string path = Join(folder, name);
        const auto status = directory.StatusOf(name);
        if (!status) {
            if (whenMissing) {
                Add(*whenMissing, path);
            }
            return false;
        }
        if (status->kind != Directory::Kind::File) {
            Add(Kind::WrongKind, path);
            return false;
        }
        if (status->mode != ownerOnlyFile) {
            Add(Kind::LooseMode, path, status->mode, ownerOnlyFile);
        }
        if (recordSize != 0 && status->size % recordSize != 0) {
            Add(Kind::TornRecordFile, path);
        }
        return true;
    }

    bool CheckDirectory(const Directory& directory, const std::string& folder,
                        const std::string& name, Kind whenMissing) {
        const std::string path = Join(folder, name);
        const auto status = directory.StatusOf(name);
        if (!status) {
            Add(whenMissing, path);
            return false;
        }
        if (status->kind != Directory::Kind::Directory) {
            Add(Kind::WrongKind, path);
            return false;
        }
        if (status->mode != ownerOnlyDirectory) {
            Add(Kind::LooseMode, path, status->mode, ownerOnlyDirectory);
        }
        return directory.Child(name).IsOpen();
    }

    void Doctor(const Directory& doctor, const std::string& folder) {
        std::set<std::string> named = {"pac.per", "paczal.per", "barvy.per", "obnova.per"};
        for (const char* recordFile : {"pac.per", "paczal.per"}) {
            CheckFile(doctor, folder, recordFile, PatientRecord::size);
        }
        for (const char* ownFile : {"barvy.per", "obnova.per"}) {
            CheckFile(doctor, folder, ownFile, 0);
        }
        for (const PatientRecord& patient :
             RecordsOfBytes<PatientRecord>(ReadAll(doctor, "pac.per"))) {
            const std::string number(patient.dirNumber.View());
            if (!IsDirectoryNumber(number) || !named.insert(number).second) {
                continue;
            }
            named.insert(number + ".mem");
            CheckFile(doctor, folder, number + ".mem", 0, Kind::MissingFile);
            if (CheckDirectory(doctor, folder, number, Kind::MissingDirectory)) {
                Patient(doctor.Child(number), folder + "/" + number);
            }
        }
        Unnamed(doctor, folder, named);
    }

    void Patient(const Directory& patient, const std::string& folder) {
        std::set<std::string> named = {"mer.per", "merzal.per"};
        for (const char* recordFile : {"mer.per", "merzal.per"}) {
            CheckFile(patient, folder, recordFile, MeasurementRecord::size);
        }
        for (const MeasurementRecord& record :
             RecordsOfBytes<MeasurementRecord>(ReadAll(patient, "mer.per"))) {
            const std::string number(record.fileNumber.View());
            if (!IsDirectoryNumber(number) || !named.insert(number + ".mer").second) {
                continue;
            }
            named.insert(number + ".mem");
            CheckFile(patient, folder, number + ".mem", 0, Kind::MissingFile);
            if (CheckFile(patient, folder, number + ".mer", 0, Kind::MissingFile)) {
                const auto size = patient.StatusOf(number + ".mer")->size;
                if (size % SampleFile::recordSize != 0 || size > SampleFile::largestFile) {
                    Add(Kind::ImpossibleSampleFile, folder + "/" + number + ".mer");
                }
            }
        }
        Unnamed(patient, folder, named);
    }

    // Everything in the directory that no record names and the program
    // does not make.
    void Unnamed(const Directory& directory, const std::string& folder,
                 const std::set<std::string>& named) {
        const auto entries = directory.List();
        if (!entries) {
            return;
        }
        for (const Directory::Entry& entry : *entries) {
            if (named.count(entry.name) == 0) {
                const bool leftover =
                    entry.kind == Directory::Kind::File && IsTemporaryName(entry.name);
                Add(leftover ? Kind::Leftover : Kind::Orphan, folder + "/" + entry.name);
            }
        }
    }
};

// The name under which a moved path lies in the quarantine: its path in
// the data folder with "_" for "/", and a number added if that is taken.
std::string QuarantineName(const Directory& quarantine, const std::string& path) {
    std::string name = path.substr(dataFolder.size() + 1);
    std::replace(name.begin(), name.end(), '/', '_');
    std::string candidate = name;
    for (int n = 1; quarantine.KindOf(candidate); ++n) {
        candidate = name + "." + std::to_string(n);
    }
    return candidate;
}

bool MoveToQuarantine(const std::string& path) {
    const Directory data = Directory::Open(dataFolder);
    if (!data.IsOpen()) {
        return false;
    }
    if (!data.KindOf(quarantineFolder) && !data.MakeDirectory(quarantineFolder)) {
        return false;
    }
    const Directory quarantine = data.Child(quarantineFolder);
    const auto [directory, name] = Directory::OfPath(path);
    return quarantine.IsOpen() && directory.IsOpen() &&
           directory.MoveTo(name, quarantine, QuarantineName(quarantine, path));
}

bool FixMode(const std::string& path) {
    const auto [directory, name] = Directory::OfPath(path);
    const auto status = directory.IsOpen() ? directory.StatusOf(name) : std::nullopt;
    if (!status || status->kind == Directory::Kind::Link) {
        return false;
    }
    return directory.SetMode(name, status->kind == Directory::Kind::Directory ? ownerOnlyDirectory
                                                                              : ownerOnlyFile);
}

QString OctalMode(unsigned mode) {
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

} // namespace

std::vector<StoreFinding> CheckStore() {
    StoreWalk walk;
    walk.Data();
    return walk.findings;
}

std::vector<StoreFinding> RepairStore(const std::vector<StoreFinding>& findings) {
    std::vector<StoreFinding> left;
    // Modes first: a loose directory may be among what is moved.
    for (const StoreFinding& finding : findings) {
        if (finding.kind == Kind::LooseMode && !FixMode(finding.path)) {
            left.push_back(finding);
        }
    }
    for (const StoreFinding& finding : findings) {
        const bool movable = finding.kind == Kind::Orphan || finding.kind == Kind::Leftover;
        if (finding.kind != Kind::LooseMode && !(movable && MoveToQuarantine(finding.path))) {
            left.push_back(finding);
        }
    }
    return left;
}

QString FindingText(const StoreFinding& finding) {
    const QString path = QString::fromStdString(finding.path);
    switch (finding.kind) {
    case Kind::TornRecordFile:
        return QStringLiteral("Soubor záznamů nemá délku celých záznamů: %1").arg(path);
    case Kind::MissingDirectory:
        return QStringLiteral("Záznam odkazuje na chybějící složku: %1").arg(path);
    case Kind::MissingFile:
        return QStringLiteral("Záznam odkazuje na chybějící soubor: %1").arg(path);
    case Kind::Orphan:
        return QStringLiteral("Na soubor nebo složku neodkazuje žádný záznam: %1").arg(path);
    case Kind::Leftover:
        return QStringLiteral("Zbytek přerušeného zápisu: %1").arg(path);
    case Kind::ImpossibleSampleFile:
        return QStringLiteral("Soubor vzorků nemožné délky: %1").arg(path);
    case Kind::WrongKind:
        return QStringLiteral("Odkaz nebo jiný druh souboru, než kam patří: %1").arg(path);
    case Kind::LooseMode:
        return QStringLiteral("Přístupová práva %1 místo %2: %3")
            .arg(OctalMode(finding.mode), OctalMode(finding.wantedMode), path);
    }
    return path;
}
