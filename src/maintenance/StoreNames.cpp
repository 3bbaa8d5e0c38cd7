/*
 * Decides from a path alone whether a folder or file is one the store makes under data/, and how
 * long such a file may be. A path is split at each "/", and its count of parts gives the level:
 * data/ itself, a doctor's numbered folder, or a patient's numbered folder below that. A file's
 * parent must pass the folder check before its name is matched against the names allowed at that
 * level. The size limit is chosen from the name's suffix or exact name, with a small default for
 * everything else.
 */
#include "StoreNames.h"

#include "model/MeasurementRecord.h"
#include "model/PatientRecord.h"
#include "model/UserRecord.h"
#include "store/AdminAccount.h"
#include "store/AuditLog.h"
#include "store/ClinicSetting.h"
#include "store/DirectoryNumber.h"
#include "store/KeptCalibration.h"
#include "store/MarkerFile.h"
#include "store/MarkerKeyLabels.h"
#include "store/NotesFile.h"
#include "store/PasswordChangeMarks.h"
#include "store/PatientMove.h"
#include "store/RecoveryFile.h"
#include "store/SampleFile.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

// Keeps empty parts and always yields at least one: "data/0/3" gives "data", "0", "3", while
// "data//3" gives an empty middle part.
std::vector<std::string_view> PartsOf(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (const std::string_view known : names) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

bool EndsWith(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// "<number><suffix>", as "12.mem".
bool IsNumbered(std::string_view name, std::string_view suffix) {
    // The length test keeps the number part non-empty, so ".mem" alone is refused while "12.mem"
    // asks IsDirectoryNumber about "12".
    return name.size() > suffix.size() && EndsWith(name, suffix) &&
           IsDirectoryNumber(name.substr(0, name.size() - suffix.size()));
}

} // namespace

// Accepts "data" with at most two numbered levels below it: "data/0/3" passes, while "data/0/3/2"
// (four parts) and "data/x" fail.
bool IsStoreDirectoryPath(const std::string& path) {
    const auto parts = PartsOf(path);
    if (parts.empty() || parts.size() > 3 || parts[0] != "data") {
        return false;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!IsDirectoryNumber(parts[i])) {
            return false;
        }
    }
    return true;
}

bool IsStoreFilePath(const std::string& path) {
    // The level is the count of parts: two for a file in data/, three in a doctor's folder, four
    // in a patient's. For "data/0/3/2.mer" the folder "data/0/3" passes and "2.mer" matches as a
    // numbered sample file. Having at least two parts guarantees the slash that rfind needs.
    const auto parts = PartsOf(path);
    if (parts.size() < 2 || parts.size() > 4) {
        return false;
    }
    const std::string folder(path.substr(0, path.rfind('/')));
    if (!IsStoreDirectoryPath(folder)) {
        return false;
    }
    const std::string_view name = parts.back();
    switch (parts.size()) {
    case 2:
        return IsOneOf(name, {"drs.per", "drszal.per", "last.per", "cfg.per", moveMarkName,
                              ClinicSetting::fileName, auditLogName, rotatedAuditLogName,
                              AdminAccount::fileName, PasswordChangeMarks::fileName}) ||
               RecoveryFile::IsName(name) || MarkerFile::IsRecoveryMarkersName(name);
    case 3:
        return IsOneOf(name, {"pac.per", "paczal.per", "barvy.per", MarkerKeyLabels::fileName,
                              "tisk.per", KeptCalibration::fileName}) ||
               RecoveryFile::IsName(name) || MarkerFile::IsRecoveryMarkersName(name) ||
               IsNumbered(name, ".mem");
    default:
        return IsOneOf(name, {"mer.per", "merzal.per"}) || IsNumbered(name, ".mer") ||
               IsNumbered(name, ".mem") || IsNumbered(name, MarkerFile::extension);
    }
}

std::uint64_t LargestStoreFile(const std::string& path) {
    // last.per, cfg.per and barvy.per hold a login, a port's name and twelve
    // colours.
    constexpr std::uint64_t largestSetting = 4096;
    // Suffixes are tested before exact names, so any name ending in ".mer", ".mem" or the marker
    // extension gets that kind's limit at any level. Names that match nothing, settings among
    // them, get the 4096-byte default.
    const std::string_view name = PartsOf(path).back();
    // A record file may hold as many records as a backup holds entries: a record of 100 bytes
    // would allow 100 × 250000 = 25,000,000 bytes.
    const auto records = [](std::size_t recordSize) {
        return std::uint64_t(recordSize) * mostStoreEntries;
    };
    if (EndsWith(name, ".mer")) {
        return SampleFile::largestFile;
    }
    if (EndsWith(name, ".mem")) {
        return largestNotesFile;
    }
    if (EndsWith(name, MarkerFile::extension)) {
        return MarkerFile::largestFile;
    }
    if (RecoveryFile::IsName(name)) {
        return RecoveryFile::largestFile;
    }
    // The log is rotated once it has reached its size, so it is longer by
    // one entry at most.
    if (IsOneOf(name, {auditLogName, rotatedAuditLogName})) {
        return 2 * auditLogRotationSize;
    }
    if (IsOneOf(name, {"drs.per", "drszal.per"})) {
        return records(UserRecord::size);
    }
    if (IsOneOf(name, {"pac.per", "paczal.per"})) {
        return records(PatientRecord::size);
    }
    if (IsOneOf(name, {"mer.per", "merzal.per"})) {
        return records(MeasurementRecord::size);
    }
    return largestSetting;
}
