#pragma once

#include "maintenance/Backup.h"
#include "maintenance/Sha256.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <string>

// An archive written entry by entry, for the backups a restore must
// refuse. Each folder and file added is listed in `manifest` as a backup
// lists it; AddManifest writes it as the last entry.
class HandMadeArchive {
public:
    explicit HandMadeArchive(const std::string& path) : out(archive_write_new()) {
        archive_write_add_filter_zstd(out);
        archive_write_set_format_pax_restricted(out);
        archive_write_set_bytes_in_last_block(out, 1);
        archive_write_open_filename(out, path.c_str());
    }
    ~HandMadeArchive() { Close(); }
    HandMadeArchive(const HandMadeArchive&) = delete;
    HandMadeArchive& operator=(const HandMadeArchive&) = delete;

    void Add(const std::string& name, mode_t type, const std::string& bytes = {},
             const char* linkTarget = nullptr) {
        WriteEntry(name, type, type == AE_IFREG ? bytes.size() : 0, linkTarget, false);
        if (type == AE_IFREG) {
            archive_write_data(out, bytes.data(), bytes.size());
        }
        if (type == AE_IFDIR) {
            manifest += "d " + name + "\n";
        } else if (type == AE_IFREG && name != manifestName) {
            Sha256 digest;
            digest.Add(bytes.data(), bytes.size());
            manifest +=
                "f " + digest.Hex() + " " + std::to_string(bytes.size()) + " " + name + "\n";
        }
    }

    // A file of `size` zero bytes, cheap to store however long; listed
    // with its size and a made-up SHA-256.
    void AddZeros(const std::string& name, std::uint64_t size) {
        WriteEntry(name, AE_IFREG, size, nullptr, false);
        manifest += "f " + std::string(64, '0') + " " + std::to_string(size) + " " + name + "\n";
    }

    // An entry that names another entry of the archive (a hard link).
    void AddHardLink(const std::string& name, const std::string& target) {
        WriteEntry(name, AE_IFREG, 0, target.c_str(), true);
    }

    void AddManifest(const std::string& extraLines = {}) {
        Add(manifestName, AE_IFREG, manifestHeader + "\nverze 0\ncas x\n" + manifest + extraLines);
    }

    void Close() {
        if (out != nullptr) {
            archive_write_close(out);
            archive_write_free(out);
            out = nullptr;
        }
    }

    std::string manifest;

private:
    void WriteEntry(const std::string& name, mode_t type, std::uint64_t size,
                    const char* linkTarget, bool hardLink) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, type);
        archive_entry_set_perm(entry, 0600);
        archive_entry_set_size(entry, la_int64_t(size));
        if (linkTarget != nullptr && hardLink) {
            archive_entry_set_hardlink(entry, linkTarget);
        } else if (linkTarget != nullptr) {
            archive_entry_set_symlink(entry, linkTarget);
        }
        archive_write_header(out, entry);
        archive_entry_free(entry);
    }

    archive* out;
};
