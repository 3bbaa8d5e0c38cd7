#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Notes files (".mem") hold the text of a notes box byte for byte:
// Windows-1250, lines separated by CR LF, no header, no terminator. In the
// program the text's lines are separated by "\n". No notes box holds more
// than a few pages, so a longer file is a damaged one.

inline constexpr std::size_t largestNotesFile = 1024 * 1024;

// Whether a regular file of this length can hold notes: the reader takes
// no other (nor a link, a folder or anything but a regular file), and the
// consistency check holds a notes file to the same.
constexpr bool IsPossibleNotesFileSize(std::uint64_t size) {
    return size <= largestNotesFile;
}

// Replaces the file whole with the text; a crash leaves the old notes or
// the new ones, and once this returns the new notes are on the disk.
// Throws EFCreateError when the file cannot be written, the text holds a
// character that Windows-1250 cannot hold or is longer than a notes file
// may be; the file then keeps its notes.
void WriteNotesFile(const std::string& path, const QString& text);

// The notes of the file; CR LF, a lone LF and a lone CR each end a line.
// Nothing when there is no such file; throws EReadError when it is there
// but cannot be read, is no regular file (a link is never followed) or is
// longer than a notes file may be.
std::optional<QString> ReadNotesFile(const std::string& path);
