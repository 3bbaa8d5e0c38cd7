/*
 * Unpacks a backup archive in two libarchive readings of the same file handle. ArchiveReading
 * sorts each entry into the manifest, a store folder or a store file, and refuses anything else.
 * ReadManifest uses a first reading to skip every payload and feed only the manifest's bytes to a
 * ManifestReader. UnpackBackup then opens a second reading that makes folders and writes files,
 * matching each against the manifest and marking it unpacked, and finally checks that every listed
 * entry was met. Every fault is thrown as a Refusal, and progress counts the first reading as the
 * first half of the archive's size.
 */
#include "BackupUnpacker.h"

#include "BackupManifest.h"
#include "FailureCause.h"
#include "Sha256.h"
#include "StoreNames.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <memory>
#include <optional>

namespace {

constexpr std::size_t chunkSize = 64 * 1024;

using Archive = std::unique_ptr<archive, int (*)(archive*)>;

// A file that is no backup at all, as against a backup that is damaged.
const Refusal notABackup = {{MaintenanceText::NotABackup}};

Refusal Damaged(const QString& what) {
    return {{MaintenanceText::Damaged, {}, what}};
}

Refusal Damaged(const std::string& path) {
    return Damaged(QString::fromStdString(path));
}

// The library's own words, in English, follow the program's only as a
// detail.
Refusal DamagedAsTheLibrarySays(archive* in) {
    return {{MaintenanceText::DamagedAsTheLibrarySays,
             {},
             {},
             QString::fromLocal8Bit(archive_error_string(in))}};
}

Refusal NotAllowed(const std::string& path) {
    return {{MaintenanceText::NotAllowed, {}, QString::fromStdString(path)}};
}

// A refusal about one of the backup's files.
Refusal AboutFile(MaintenanceText text, const std::string& path) {
    return {{text, {}, QString::fromStdString(path)}};
}

struct ReadSource {
    FileHandle* file;
    std::array<char, chunkSize> buffer{};
};

// libarchive's read callback: it fills the source's own buffer, which outlives each call, and
// returns how many bytes it holds.
la_ssize_t ReadFromFile(archive*, void* source, const void** buffer) {
    auto* from = static_cast<ReadSource*>(source);
    *buffer = from->buffer.data();
    return la_ssize_t(from->file->Read(from->buffer.data(), from->buffer.size()));
}

// Whether the file starts as a zstd stream does; leaves it at its start.
bool IsZstdStream(FileHandle& file) {
    constexpr std::array<unsigned char, 4> magic = {0x28, 0xB5, 0x2F, 0xFD};
    std::array<unsigned char, 4> start{};
    // A file shorter than four bytes is not zstd.
    const bool zstd = file.Read(start.data(), start.size()) == start.size() && start == magic;
    file.Seek(0);
    return zstd;
}

enum class EntryKind { Manifest, Directory, File };

struct Entry {
    EntryKind kind;
    std::string path;
    std::uint64_t size;
};

// One reading of the archive from its start, entry by entry. A compressed
// stream that breaks off is a damaged backup; a file that is neither
// compressed nor a tar is none.
class ArchiveReading {
public:
    explicit ArchiveReading(FileHandle& file)
        : in(archive_read_new(), &archive_read_free), source{&file, {}} {
        // Rewinds because the first reading leaves the shared handle at the archive's end.
        file.Seek(0);
        compressed = IsZstdStream(file);
        archive_read_support_filter_zstd(in.get());
        archive_read_support_format_tar(in.get());
        if (archive_read_open2(in.get(), &source, nullptr, &ReadFromFile, nullptr, nullptr) !=
            ARCHIVE_OK) {
            // A plain file that is neither zstd nor tar is "not a backup"; a zstd stream that
            // fails to open gets the library's words.
            throw compressed ? DamagedAsTheLibrarySays(in.get()) : notABackup;
        }
    }

    // The next entry, checked on its own: nothing at the end.
    std::optional<Entry> Next() {
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(in.get(), &entry);
        if (result == ARCHIVE_EOF) {
            return std::nullopt;
        }
        if (result != ARCHIVE_OK) {
            // A failing first header in an uncompressed file means it was never a tar; after any
            // entry, or inside zstd, the backup is damaged.
            throw seenAny || compressed ? DamagedAsTheLibrarySays(in.get()) : notABackup;
        }
        seenAny = true;
        // The manifest is the last entry: an archive of more entries than a
        // backup may hold is refused before they are all read.
        if (++entries > mostStoreEntries + 1) {
            throw Refusal{{MaintenanceText::TooManyEntries}};
        }
        return Checked(entry);
    }

    // The entry's bytes, a piece at a time; empty at its end.
    std::string_view Read(const std::string& path) {
        // Zero bytes ends the entry. The view points into chunk, so it holds only until the next
        // Read.
        const la_ssize_t read = archive_read_data(in.get(), chunk.data(), chunk.size());
        if (read < 0) {
            throw Damaged(path);
        }
        return {chunk.data(), std::size_t(read)};
    }

    void Skip(const std::string& path) {
        if (archive_read_data_skip(in.get()) != ARCHIVE_OK) {
            throw Damaged(path);
        }
    }

private:
    static Entry Checked(archive_entry* entry) {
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
        // A negative size from the header counts as zero.
        const std::uint64_t size =
            std::uint64_t(std::max<la_int64_t>(archive_entry_size(entry), 0));
        // The manifest's size is checked from the header before any of its bytes are read.
        if (type == AE_IFREG && path == manifestName) {
            if (size > LargestManifest()) {
                throw Refusal{{MaintenanceText::ManifestTooLong}};
            }
            return {EntryKind::Manifest, path, size};
        }
        if (type == AE_IFDIR && IsStoreDirectoryPath(path)) {
            return {EntryKind::Directory, path, 0};
        }
        if (type == AE_IFREG && IsStoreFilePath(path)) {
            if (size > LargestStoreFile(path)) {
                throw AboutFile(MaintenanceText::FileTooLong, path);
            }
            return {EntryKind::File, path, size};
        }
        // Every other kind (device, fifo) or name outside the store is refused.
        throw NotAllowed(path);
    }

    Archive in;
    ReadSource source;
    std::array<char, chunkSize> chunk{};
    bool compressed = false;
    bool seenAny = false;
    std::size_t entries = 0;
};

// The first reading: every entry checked, nothing written, the manifest
// read.
BackupManifest ReadManifest(FileHandle& archiveFile, const MaintenanceProgress& progress) {
    ArchiveReading reading(archiveFile);
    // Empty until the manifest entry appears, so a second one is caught.
    std::optional<ManifestReader> manifest;
    const std::uint64_t total = archiveFile.Size();
    while (const auto entry = reading.Next()) {
        if (entry->kind != EntryKind::Manifest) {
            reading.Skip(entry->path);
        } else if (manifest) {
            throw NotAllowed(entry->path);
        } else {
            manifest.emplace();
            std::string_view bytes;
            while (!(bytes = reading.Read(entry->path)).empty()) {
                if (!manifest->Add(bytes)) {
                    // IsBackup() separates a first line that never marked a backup from a damaged
                    // later line.
                    throw manifest->IsBackup() ? Damaged(manifestName) : notABackup;
                }
            }
        }
        if (progress) {
            // The first reading fills half the bar: at 40 of 100 MB it reports 20.
            progress(archiveFile.Position() / 2, total);
        }
    }
    // No manifest entry at all means no backup.
    auto read = manifest ? manifest->Finish() : std::nullopt;
    if (!read) {
        throw manifest && manifest->IsBackup() ? Damaged(manifestName) : notABackup;
    }
    return std::move(*read);
}

// "data/0/3" lies in the new folder as "<name>/0/3".
std::string Inside(const std::string& folderName, const std::string& path) {
    // Drops the four characters of "data": with name "x", "data/0/3" becomes "x/0/3".
    return folderName + path.substr(4);
}

void MakeDirectory(const std::string& folderName, const std::string& path) {
    // "data" maps to the new folder itself, which is not made here.
    if (path == "data") {
        return;
    }
    const auto [parent, last] = Directory::OfPath(Inside(folderName, path));
    if (!parent.IsOpen() || !parent.MakeDirectory(last)) {
        throw Refusal{NotWrittenHere(Inside(folderName, path))};
    }
}

void UnpackFile(ArchiveReading& reading, const std::string& folderName, const Entry& entry,
                const BackupManifest::File& listed) {
    const auto [parent, last] = Directory::OfPath(Inside(folderName, entry.path));
    // A file that cannot be created is refused as not allowed.
    FileHandle out = parent.IsOpen() ? FileHandle::CreateNew(parent, last) : FileHandle();
    if (!out.IsOpen()) {
        throw NotAllowed(entry.path);
    }
    Sha256 digest;
    std::uint64_t size = 0;
    std::string_view bytes;
    while (!(bytes = reading.Read(entry.path)).empty()) {
        size += bytes.size();
        // Checked on each chunk, so an entry longer than listed stops before more of it is
        // written.
        if (size > listed.size) {
            throw Damaged(entry.path);
        }
        digest.Add(bytes.data(), bytes.size());
        if (out.Write(bytes.data(), bytes.size()) != bytes.size()) {
            throw Refusal{NotWrittenHere(Inside(folderName, entry.path))};
        }
    }
    // A short file or a wrong digest is refused; what was written stays for the caller to remove.
    if (size != listed.size || digest.Hex() != listed.sha256) {
        throw Damaged(entry.path);
    }
}

} // namespace

QDateTime UnpackBackup(FileHandle& archiveFile, const std::string& folderName,
                       const MaintenanceProgress& progress) {
    // The first reading throws before anything is written.
    BackupManifest manifest = ReadManifest(archiveFile, progress);
    const std::uint64_t total = archiveFile.Size();
    ArchiveReading reading(archiveFile);
    while (const auto entry = reading.Next()) {
        if (entry->kind == EntryKind::Directory) {
            const auto listed = manifest.directories.find(entry->path);
            if (listed == manifest.directories.end()) {
                throw Damaged(TextOf(MaintenanceText::FolderList));
            }
            // true means this folder was met before: a second entry of the same name.
            if (listed->second) {
                throw NotAllowed(entry->path);
            }
            listed->second = true;
            MakeDirectory(folderName, entry->path);
        } else if (entry->kind == EntryKind::File) {
            const auto listed = manifest.files.find(entry->path);
            if (listed == manifest.files.end()) {
                throw AboutFile(MaintenanceText::FileNotListed, entry->path);
            }
            if (listed->second.unpacked) {
                throw NotAllowed(entry->path);
            }
            // The header's size must match the listed one before any byte is written.
            if (entry->size != listed->second.size) {
                throw Damaged(entry->path);
            }
            listed->second.unpacked = true;
            UnpackFile(reading, folderName, *entry, listed->second);
        } else {
            // The manifest entry, already read in the first reading.
            reading.Skip(entry->path);
        }
        if (progress) {
            // The second half: at 40 of 100 MB it reports 50 + 20 = 70.
            progress(total / 2 + archiveFile.Position() / 2, total);
        }
    }
    // Any listed file that no entry supplied is missing.
    for (const auto& [path, listed] : manifest.files) {
        if (!listed.unpacked) {
            throw AboutFile(MaintenanceText::ListedFileMissing, path);
        }
    }
    for (const auto& [path, unpacked] : manifest.directories) {
        if (!unpacked) {
            throw Damaged(TextOf(MaintenanceText::FolderList));
        }
    }
    // Invalid when the manifest gave no time.
    return manifest.madeAt;
}
