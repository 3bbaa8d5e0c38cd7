#pragma once

#include <QString>

#include <optional>
#include <string>

// Notes files (".mem") hold the text of a notes box byte for byte:
// Windows-1250, lines separated by CR LF, no header, no terminator. In the
// program the text's lines are separated by "\n".

// Replaces the file whole with the text; a crash leaves the old notes or
// the new ones, and once this returns the new notes are on the disk.
// Throws EFCreateError when the file cannot be written or the text holds a
// character that Windows-1250 cannot hold; the file then keeps its notes.
void WriteNotesFile(const std::string& path, const QString& text);

// The notes of the file; CR LF, a lone LF and a lone CR each end a line.
// Nothing when there is no such file; throws EReadError when it is there
// but cannot be read.
std::optional<QString> ReadNotesFile(const std::string& path);
