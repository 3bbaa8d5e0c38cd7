#include "Restore.h"

#include "BackupTimes.h"
#include "FolderLocks.h"
#include "RestoreSwap.h"
#include "Sha256.h"
#include "StoreNames.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/LeftoverTemporaries.h"
#include "platform/RecordLock.h"
#include "store/DataPaths.h"

#include <QDateTime>

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

constexpr std::chrono::milliseconds lockPatience(5000);
constexpr std::size_t chunkSize = 64 * 1024;
constexpr la_int64_t largestManifest = 64 * 1024 * 1024;
const std::string unpackedName = "data.obnova";

using Archive = std::unique_ptr<archive, int (*)(archive*)>;

struct ReadSource {
    FileHandle* file;
    std::array<char, chunkSize> buffer{};
};

// Whether the file starts as a zstd stream does; leaves it at its start.
bool IsZstdStream(FileHandle& file) {
    constexpr std::array<unsigned char, 4> magic = {0x28, 0xB5, 0x2F, 0xFD};
    std::array<unsigned char, 4> start{};
    const bool zstd = file.Read(start.data(), start.size()) == start.size() && start == magic;
    file.Seek(0);
    return zstd;
}

la_ssize_t ReadFromFile(archive*, void* source, const void** buffer) {
    auto* from = static_cast<ReadSource*>(source);
    *buffer = from->buffer.data();
    return la_ssize_t(from->file->Read(from->buffer.data(), from->buffer.size()));
}

struct Refusal {
    QString message;
};

Refusal Damaged(const QString& what) {
    return {QStringLiteral("Záloha je poškozená: %1").arg(what)};
}

// The library's own words, in English, follow the program's only as a
// detail.
Refusal DamagedAsTheLibrarySays(archive* in) {
    return {QStringLiteral("Záloha je poškozená nebo neúplná.\nPodrobnosti: %1")
                .arg(QString::fromLocal8Bit(archive_error_string(in)))};
}

Refusal NotAllowed(const std::string& path) {
    return {QStringLiteral("Záloha obsahuje nepřípustnou položku: %1")
                .arg(QString::fromStdString(path))};
}

struct FileFacts {
    std::string sha256;
    std::uint64_t size = 0;
};

// What the manifest lists.
struct Manifest {
    std::set<std::string> directories;
    std::map<std::string, FileFacts> files;
    QDateTime madeAt; // invalid when the manifest does not say
};

Manifest ParseManifest(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != manifestHeader) {
        throw Refusal{QStringLiteral("Soubor není záloha programu Vaskolin.")};
    }
    Manifest manifest;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "d") {
            std::string path;
            fields >> path;
            manifest.directories.insert(path);
        } else if (kind == "f") {
            FileFacts facts;
            std::string path;
            fields >> facts.sha256 >> facts.size >> path;
            manifest.files[path] = facts;
        } else if (kind == "cas") {
            std::string moment;
            fields >> moment;
            manifest.madeAt = QDateTime::fromString(QString::fromStdString(moment), Qt::ISODate);
        }
    }
    return manifest;
}

// The archive unpacked into a new folder beside data/, every entry
// checked on the way; throws a Refusal at the first fault.
class Unpacker {
public:
    // A compressed stream that breaks off is a damaged backup; a file that
    // is neither compressed nor a tar is none.
    Unpacker(const Directory& working, std::string folderName, const MaintenanceProgress& report,
             std::uint64_t archiveSize, bool isCompressed)
        : base(working), name(std::move(folderName)), progress(report), total(archiveSize),
          compressed(isCompressed) {}

    Manifest Unpack(archive* in, FileHandle& archiveFile) {
        archive_entry* entry = nullptr;
        for (;;) {
            const int result = archive_read_next_header(in, &entry);
            if (result == ARCHIVE_EOF) {
                break;
            }
            if (result != ARCHIVE_OK) {
                throw seenAny || compressed
                    ? DamagedAsTheLibrarySays(in)
                    : Refusal{QStringLiteral("Soubor není záloha programu Vaskolin.")};
            }
            seenAny = true;
            Take(in, entry);
            if (progress) {
                progress(archiveFile.Position(), total);
            }
        }
        if (!manifestText) {
            throw Refusal{QStringLiteral("Soubor není záloha programu Vaskolin.")};
        }
        return ParseManifest(*manifestText);
    }

    std::set<std::string> directories;
    std::map<std::string, FileFacts> files;

private:
    void Take(archive* in, archive_entry* entry) {
        const char* rawPath = archive_entry_pathname(entry);
        std::string path = rawPath != nullptr ? rawPath : "";
        const mode_t type = archive_entry_filetype(entry);
        // A tar archive names a folder with a slash at its end.
        if (type == AE_IFDIR && path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr) {
            throw NotAllowed(path);
        }
        if (path == manifestName && type == AE_IFREG && !manifestText) {
            ReadManifest(in, entry);
        } else if (type == AE_IFDIR && IsStoreDirectoryPath(path) &&
                   directories.insert(path).second) {
            MakeDirectory(path);
        } else if (type == AE_IFREG && IsStoreFilePath(path) && files.count(path) == 0) {
            UnpackFile(in, path);
        } else {
            throw NotAllowed(path);
        }
    }

    void ReadManifest(archive* in, archive_entry* entry) {
        if (archive_entry_size(entry) > largestManifest) {
            throw Refusal{QStringLiteral("Soubor není záloha programu Vaskolin.")};
        }
        std::string text;
        std::array<char, chunkSize> chunk{};
        la_ssize_t read = 0;
        while ((read = archive_read_data(in, chunk.data(), chunk.size())) > 0) {
            text.append(chunk.data(), std::size_t(read));
        }
        if (read < 0) {
            throw Damaged(QString::fromStdString(manifestName));
        }
        manifestText = text;
    }

    // "data/0/3" lies in the new folder as "<name>/0/3".
    std::string Inside(const std::string& path) const { return name + path.substr(4); }

    void MakeDirectory(const std::string& path) {
        if (path == "data") {
            return;
        }
        const auto [parent, last] = Directory::OfPath(Inside(path));
        if (!parent.IsOpen() || !parent.MakeDirectory(last)) {
            throw Refusal{QStringLiteral("Nemohu zapisovat na disk.")};
        }
    }

    void UnpackFile(archive* in, const std::string& path) {
        const auto [parent, last] = Directory::OfPath(Inside(path));
        FileHandle out = parent.IsOpen() ? FileHandle::CreateNew(parent, last) : FileHandle();
        if (!out.IsOpen()) {
            throw NotAllowed(path);
        }
        Sha256 digest;
        std::uint64_t size = 0;
        std::array<char, chunkSize> chunk{};
        la_ssize_t read = 0;
        while ((read = archive_read_data(in, chunk.data(), chunk.size())) > 0) {
            digest.Add(chunk.data(), std::size_t(read));
            if (out.Write(chunk.data(), std::size_t(read)) != std::size_t(read)) {
                throw Refusal{QStringLiteral("Nemohu zapisovat na disk.")};
            }
            size += std::uint64_t(read);
        }
        if (read < 0) {
            throw Damaged(QString::fromStdString(path));
        }
        files[path] = {digest.Hex(), size};
    }

    const Directory& base;
    std::string name;
    const MaintenanceProgress& progress;
    std::uint64_t total;
    bool compressed;
    std::optional<std::string> manifestText;
    bool seenAny = false;
};

void CheckAgainstManifest(const Unpacker& unpacked, const Manifest& manifest) {
    for (const auto& [path, facts] : manifest.files) {
        const auto found = unpacked.files.find(path);
        if (found == unpacked.files.end()) {
            throw Refusal{QStringLiteral("V záloze chybí soubor ze seznamu: %1")
                              .arg(QString::fromStdString(path))};
        }
        if (found->second.size != facts.size || found->second.sha256 != facts.sha256) {
            throw Damaged(QString::fromStdString(path));
        }
    }
    for (const auto& [path, facts] : unpacked.files) {
        if (manifest.files.count(path) == 0) {
            throw Refusal{QStringLiteral("Záloha obsahuje soubor, který není v jejím seznamu: %1")
                              .arg(QString::fromStdString(path))};
        }
    }
    if (unpacked.directories != manifest.directories) {
        throw Damaged(QStringLiteral("seznam složek"));
    }
}

// Removes what restores that were killed before their swap left beside
// data/: their unpacked folders, which hold nothing but a part of a backup.
void RemoveUnfinishedRestores(const Directory& working) {
    for (const Directory::Entry& entry : working.List().value_or(std::vector<Directory::Entry>{})) {
        if (entry.kind == Directory::Kind::Directory && IsTemporaryName(entry.name) &&
            entry.name.substr(0, entry.name.rfind('.')) == unpackedName) {
            RemoveUnpacked(working, entry.name);
        }
    }
}

// "data.pred-obnovou-<date>-<time>", with "-2", "-3", ... after it when a
// restore in the same second already took that name.
std::string FreeNameForOldData(const Directory& working) {
    const std::string stamped =
        "data.pred-obnovou-" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    std::string name = stamped;
    for (int n = 2; working.KindOf(name).has_value(); ++n) {
        name = stamped + "-" + std::to_string(n);
    }
    return name;
}

} // namespace

MaintenanceOutcome RestoreStore(const std::string& archivePath,
                                const MaintenanceProgress& progress) {
    FileHandle archiveFile =
        FileHandle::Open(archivePath, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!archiveFile.IsOpen()) {
        return {false, QStringLiteral("Chyba při přístupu na disk.")};
    }
    const Directory working = Directory::Open(".");
    if (!working.IsOpen()) {
        return {false, QStringLiteral("Chyba při přístupu na disk.")};
    }
    // Another restore waits here, so the leftovers below are never the
    // folder of one still running; what one stopped midway left is put
    // right first.
    FileHandle mark = TakeRestoreMark(working, lockPatience);
    if (mark.Failure() == OpenFailure::Busy) {
        return {false, QStringLiteral("Data právě obnovuje jiná kopie programu. Obnovte "
                                      "prosím data znovu za chvíli.")};
    }
    if (!mark.IsOpen()) {
        return {false, QStringLiteral("Nemohu zapisovat na disk.")};
    }
    if (const MaintenanceOutcome left = FinishStoppedSwap(working, mark); !left.done) {
        return left;
    }
    // No store write may happen from here on: it would go into the folder
    // that the restore puts aside.
    const bool hadData = working.KindOf(DataPaths::dataDirectory).has_value();
    const RecordLock everyRecordFile(DataPaths::lockFile, lockPatience);
    if (hadData && everyRecordFile.Failure() == OpenFailure::Busy) {
        return {false, QStringLiteral("Data právě zapisuje jiná kopie programu. Obnovte "
                                      "prosím data znovu za chvíli.")};
    }
    if (hadData && !everyRecordFile.IsHeld()) {
        return {false, LockFailureText(everyRecordFile.Failure())};
    }
    RemoveUnfinishedRestores(working);
    const std::string folderName = TemporaryNameFor(unpackedName);
    if (!working.MakeDirectory(folderName)) {
        return {false, QStringLiteral("Nemohu zapisovat na disk.")};
    }
    try {
        Archive in(archive_read_new(), &archive_read_free);
        archive_read_support_filter_zstd(in.get());
        archive_read_support_format_tar(in.get());
        const bool compressed = IsZstdStream(archiveFile);
        ReadSource source{&archiveFile, {}};
        if (archive_read_open2(in.get(), &source, nullptr, &ReadFromFile, nullptr, nullptr) !=
            ARCHIVE_OK) {
            throw compressed ? DamagedAsTheLibrarySays(in.get())
                             : Refusal{QStringLiteral("Soubor není záloha programu Vaskolin.")};
        }
        Unpacker unpacker(working, folderName, progress, archiveFile.Size(), compressed);
        const Manifest manifest = unpacker.Unpack(in.get(), archiveFile);
        CheckAgainstManifest(unpacker, manifest);
        // The restored data were last backed up when this backup was made.
        if (manifest.madeAt.isValid()) {
            WriteMoment(folderName + "/" + lastBackupName, manifest.madeAt);
        }
        // The unpacked files and their names are on the disk before the
        // folder takes data/'s place.
        if (!working.Child(folderName).SyncFileSystem()) {
            throw Refusal{QStringLiteral("Nemohu zapisovat na disk.")};
        }
    } catch (const Refusal& refusal) {
        RemoveUnpacked(working, folderName);
        return {false, refusal.message};
    }

    if (!hadData) {
        if (!working.Rename(folderName, DataPaths::dataDirectory)) {
            RemoveUnpacked(working, folderName);
            return {false, QStringLiteral("Nemohu zapisovat na disk.")};
        }
        working.Sync();
        return {true, QStringLiteral("Data byla obnovena ze zálohy.")};
    }
    return SwapIntoData(working, mark, folderName, FreeNameForOldData(working));
}
