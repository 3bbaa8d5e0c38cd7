/*
 * Reads a backup's manifest text piece by piece as it comes out of the archive, and checks each
 * line before taking it into a BackupManifest. Add splits the bytes into lines and carries a
 * partial line in `pending` from one call to the next. Finish takes any last line that has no
 * newline and yields the manifest only if every line passed and the first line was the header. A
 * bad line clears `sound`, and once cleared it is never set again.
 */
#include "BackupManifest.h"

#include "Backup.h"
#include "StoreNames.h"

#include <vector>

namespace {

// "f ", 64 hex digits, a space, a size of up to 20 digits, a space and a
// store path, which is at most "data/" and three numbers of 8 digits with
// a name: well below this.
constexpr std::size_t longestLine = 160;

// Splits on single spaces and keeps empty fields: "a  b" gives "a", "" and "b". A line with no
// space gives one field, so fields[0] always exists.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) {
            return fields;
        }
        start = space + 1;
    }
}

bool IsSha256(std::string_view text) {
    // Only lower-case hex digits are accepted.
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::optional<std::uint64_t> SizeIn(std::string_view text) {
    // At most 19 digits, so stoull cannot overflow: nineteen nines still fit in 64 bits.
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoull(std::string(text));
}

} // namespace

std::uint64_t LargestManifest() {
    // mostStoreEntries lines plus three more for the header, version and time lines, each counted
    // at longestLine.
    return std::uint64_t(mostStoreEntries + 3) * longestLine;
}

bool ManifestReader::Add(std::string_view bytes) {
    while (sound && !bytes.empty()) {
        // npos when no newline is left: the rest goes into pending and waits for the next call.
        const std::size_t end = bytes.find('\n');
        pending.append(bytes.substr(0, end));
        // The length is checked on the growing pending line, so a line without a newline cannot
        // grow without bound across calls.
        if (pending.size() > longestLine) {
            sound = false;
        } else if (end != std::string_view::npos) {
            sound = TakeLine(pending);
            pending.clear();
        }
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    }
    return sound;
}

std::optional<BackupManifest> ManifestReader::Finish() {
    // A last line without a trailing newline is still taken.
    if (sound && !pending.empty()) {
        sound = TakeLine(pending);
        pending.clear();
    }
    // Empty text never sets `marked`, so it yields no manifest.
    if (!sound || !marked) {
        return std::nullopt;
    }
    return std::move(manifest);
}

bool ManifestReader::TakeLine(std::string_view line) {
    if (first) {
        first = false;
        // The first line must be exactly the header; anything else rejects the whole manifest.
        marked = line == manifestHeader;
        return marked;
    }
    const auto fields = Fields(line);
    const std::string_view kind = fields[0];
    // Only the shape of the version line is checked; its value is dropped.
    if (kind == "verze" && fields.size() == 2) {
        return true;
    }
    if (kind == "cas" && fields.size() == 2) {
        // A time that does not parse gives an invalid QDateTime instead of a failure.
        manifest.madeAt = QDateTime::fromString(QString::fromUtf8(fields[1]), Qt::ISODate);
        return true;
    }
    // Checked before anything is added, so folders and files together stay at or below
    // mostStoreEntries.
    if (manifest.directories.size() + manifest.files.size() >= mostStoreEntries) {
        return false;
    }
    if (kind == "d" && fields.size() == 2) {
        const std::string path(fields[1]);
        // emplace returns false as `second` for a path already listed, so a duplicate rejects the
        // manifest.
        return IsStoreDirectoryPath(path) && manifest.directories.emplace(path, false).second;
    }
    if (kind == "f" && fields.size() == 4) {
        const std::string path(fields[3]);
        const auto size = SizeIn(fields[2]);
        // A size above what LargestStoreFile allows for that path, or a repeated path, fails the
        // line.
        return IsStoreFilePath(path) && IsSha256(fields[1]) && size &&
               *size <= LargestStoreFile(path) &&
               manifest.files.emplace(path, BackupManifest::File{std::string(fields[1]), *size})
                   .second;
    }
    // Any other kind, or a known kind with the wrong number of fields, fails.
    return false;
}
