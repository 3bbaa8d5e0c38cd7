#include "Backup.h"

#include "BackupTimes.h"
#include "FolderLocks.h"
#include "Sha256.h"
#include "StoreContents.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/LeftoverTemporaries.h"
#include "platform/RecordLock.h"
#include "store/DataPaths.h"

#include <QDateTime>

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <ctime>
#include <memory>

namespace {

// "1 soubor", "3 soubory", "7 souborů": the count with the noun in the form
// Czech gives it after that number.
QString FileCount(std::size_t count) {
    const char* noun = "souborů";
    if (count == 1) {
        noun = "soubor";
    } else if (count >= 2 && count <= 4) {
        noun = "soubory";
    }
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(noun));
}

constexpr std::chrono::milliseconds lockPatience(5000);
constexpr std::size_t chunkSize = 64 * 1024;

using Archive = std::unique_ptr<archive, int (*)(archive*)>;
using Entry = std::unique_ptr<archive_entry, void (*)(archive_entry*)>;

la_ssize_t WriteToFile(archive*, void* file, const void* buffer, size_t length) {
    const std::size_t written = static_cast<FileHandle*>(file)->Write(buffer, length);
    return written == length ? la_ssize_t(written) : -1;
}

Entry NewEntry(const std::string& path, mode_t type, unsigned permissions, std::uint64_t size) {
    Entry entry(archive_entry_new(), &archive_entry_free);
    archive_entry_set_pathname(entry.get(), path.c_str());
    archive_entry_set_filetype(entry.get(), type);
    archive_entry_set_perm(entry.get(), permissions);
    archive_entry_set_size(entry.get(), la_int64_t(size));
    archive_entry_set_mtime(entry.get(), std::time(nullptr), 0);
    return entry;
}

// Writes the store into the open archive; the manifest's lines for what
// was written. False when a store file could not be read whole or the
// archive not written.
class ArchiveWriter {
public:
    ArchiveWriter(archive* into, const MaintenanceProgress& report) : out(into), progress(report) {}

    bool AddDirectory(const std::string& path) {
        manifest += "d " + path + "\n";
        return archive_write_header(out, NewEntry(path, AE_IFDIR, 0700, 0).get()) == ARCHIVE_OK;
    }

    bool AddFile(const StoreContents::File& file, std::uint64_t total) {
        FileHandle in =
            FileHandle::Open(file.path, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                             FileHandle::Sharing::SharedRead);
        if (!in.IsOpen() || in.Size() != file.size) {
            return false;
        }
        if (archive_write_header(out, NewEntry(file.path, AE_IFREG, 0600, file.size).get()) !=
            ARCHIVE_OK) {
            return false;
        }
        Sha256 digest;
        std::array<char, chunkSize> chunk{};
        std::uint64_t copied = 0;
        while (const std::size_t read = in.Read(chunk.data(), chunk.size())) {
            digest.Add(chunk.data(), read);
            if (archive_write_data(out, chunk.data(), read) != la_ssize_t(read)) {
                return false;
            }
            copied += read;
            done += read;
            if (progress) {
                progress(done, total);
            }
        }
        if (copied != file.size) {
            return false;
        }
        manifest += "f " + digest.Hex() + " " + std::to_string(file.size) + " " + file.path + "\n";
        return true;
    }

    bool AddManifest() {
        const std::string text = manifestHeader + "\nverze " + VASKOLIN_VERSION + "\ncas " +
                                 QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() +
                                 "\n" + manifest;
        return archive_write_header(
                   out, NewEntry(manifestName, AE_IFREG, 0600, text.size()).get()) == ARCHIVE_OK &&
               archive_write_data(out, text.data(), text.size()) == la_ssize_t(text.size());
    }

private:
    archive* out;
    const MaintenanceProgress& progress;
    std::string manifest;
    std::uint64_t done = 0;
};

bool WriteArchive(FileHandle& file, const StoreContents& contents,
                  const MaintenanceProgress& progress) {
    Archive out(archive_write_new(), &archive_write_free);
    if (archive_write_add_filter_zstd(out.get()) != ARCHIVE_OK ||
        archive_write_set_format_pax_restricted(out.get()) != ARCHIVE_OK ||
        // No zeros after the compressed stream: a reader takes them for a
        // damaged frame.
        archive_write_set_bytes_in_last_block(out.get(), 1) != ARCHIVE_OK ||
        archive_write_open2(out.get(), &file, nullptr, &WriteToFile, nullptr, nullptr) !=
            ARCHIVE_OK) {
        return false;
    }
    ArchiveWriter writer(out.get(), progress);
    for (const std::string& directory : contents.directories) {
        if (!writer.AddDirectory(directory)) {
            return false;
        }
    }
    for (const StoreContents::File& stored : contents.files) {
        if (!writer.AddFile(stored, contents.totalSize)) {
            return false;
        }
    }
    return writer.AddManifest() && archive_write_close(out.get()) == ARCHIVE_OK;
}

} // namespace

MaintenanceOutcome BackUpStore(const std::string& archivePath,
                               const MaintenanceProgress& progress) {
    const RecordLock everyRecordFile(DataPaths::lockFile, lockPatience);
    if (everyRecordFile.Failure() == OpenFailure::Busy) {
        return {false, QStringLiteral("Data právě zapisuje jiná kopie programu. Zálohujte "
                                      "prosím znovu za chvíli.")};
    }
    if (!everyRecordFile.IsHeld()) {
        return {false, LockFailureText(everyRecordFile.Failure())};
    }
    const StoreContents contents = ListStoreContents();
    if (!contents.readable) {
        return {false, QStringLiteral("Chyba při přístupu na disk.")};
    }
    const auto [folder, name] = Directory::OfPath(archivePath);
    if (!folder.IsOpen() || name.empty()) {
        return {false, QStringLiteral("Nemohu zapisovat na disk.")};
    }
    const std::string temporaryName = TemporaryNameFor(name);
    bool written = false;
    {
        FileHandle file = FileHandle::CreateNew(folder, temporaryName);
        written = file.IsOpen() && WriteArchive(file, contents, progress) && file.Flush();
    }
    written = written && folder.Rename(temporaryName, name) && folder.Sync();
    if (!written) {
        folder.RemoveFile(temporaryName);
        return {false, QStringLiteral("Nemohu zapisovat na disk.")};
    }
    // Tells the login page, and the reminder, that a backup exists; the
    // backup stands even where data/ takes no new file.
    WriteMoment(lastBackupFile, QDateTime::currentDateTimeUtc());
    return {true, QStringLiteral("Záloha byla uložena do souboru %1 (%2).")
                      .arg(QString::fromStdString(archivePath), FileCount(contents.files.size()))};
}
