/*
 * Writes a backup as a zstd-compressed pax tar stream through libarchive into a FileHandle, and
 * collects the manifest text as entries are added. Every entry passes through AddEntry, which
 * counts it and clears `sound` on the first failed write; from then on every call returns false
 * without writing. Finish must come last: it appends the manifest as the final entry and closes
 * the stream.
 */
#include "BackupArchive.h"

#include "Backup.h"
#include "Sha256.h"
#include "platform/FileHandle.h"

#include <QDateTime>

#include <archive_entry.h>

#include <ctime>

namespace {

// libarchive's write callback. A short write returns -1, which libarchive takes as a failed write.
la_ssize_t WriteToFile(archive*, void* file, const void* buffer, size_t length) {
    const std::size_t written = static_cast<FileHandle*>(file)->Write(buffer, length);
    return written == length ? la_ssize_t(written) : -1;
}

} // namespace

BackupArchive::BackupArchive(FileHandle& file) : out(archive_write_new(), &archive_write_free) {
    // If any setup step fails, `sound` stays false and no entry is ever written.
    sound = archive_write_add_filter_zstd(out.get()) == ARCHIVE_OK &&
            archive_write_set_format_pax_restricted(out.get()) == ARCHIVE_OK &&
            // No zeros after the compressed stream: a reader takes them for
            // a damaged frame.
            archive_write_set_bytes_in_last_block(out.get(), 1) == ARCHIVE_OK &&
            archive_write_open2(out.get(), &file, nullptr, &WriteToFile, nullptr, nullptr) ==
                ARCHIVE_OK;
}

bool BackupArchive::AddEntry(const std::string& path, unsigned type, std::string_view bytes) {
    if (!sound) {
        return false;
    }
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                   &archive_entry_free);
    // The count goes up before the write, so an entry that fails still counts toward EntryCount.
    ++entries;
    archive_entry_set_pathname(entry.get(), path.c_str());
    archive_entry_set_filetype(entry.get(), type);
    // Folders get 0700 and files 0600: only the owner can read them once extracted.
    archive_entry_set_perm(entry.get(), type == AE_IFDIR ? 0700 : 0600);
    archive_entry_set_size(entry.get(), la_int64_t(bytes.size()));
    // Every entry takes the time of writing rather than the stored file's own time.
    archive_entry_set_mtime(entry.get(), std::time(nullptr), 0);
    // With no bytes, as for folders, only the header is written.
    sound = archive_write_header(out.get(), entry.get()) == ARCHIVE_OK &&
            (bytes.empty() ||
             archive_write_data(out.get(), bytes.data(), bytes.size()) == la_ssize_t(bytes.size()));
    return sound;
}

bool BackupArchive::AddDirectory(const std::string& path) {
    manifest += "d " + path + "\n";
    return AddEntry(path, AE_IFDIR, {});
}

bool BackupArchive::AddFile(const std::string& path, std::string_view bytes) {
    Sha256 digest;
    digest.Add(bytes.data(), bytes.size());
    // Kind, digest, size in bytes, then path: the field order that the manifest reader splits on
    // spaces.
    manifest += "f " + digest.Hex() + " " + std::to_string(bytes.size()) + " " + path + "\n";
    ++files;
    return AddEntry(path, AE_IFREG, bytes);
}

bool BackupArchive::Finish() {
    // Header, version and time lines come first, then the collected lines; the manifest does not
    // list its own entry.
    const std::string text = manifestHeader + "\nverze " + VASKOLIN_VERSION + "\ncas " +
                             QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() +
                             "\n" + manifest;
    return AddEntry(manifestName, AE_IFREG, text) && archive_write_close(out.get()) == ARCHIVE_OK;
}
