/*
 * Converts notes between the program's text, whose lines end in "\n", and a notes file's bytes:
 * writing turns each "\n" into CR LF, encodes to Windows-1250 and replaces the file whole, while
 * reading takes every byte, decodes and folds each line ending back to "\n".
 */
#include "NotesFile.h"

#include "model/Cp1250.h"
#include "model/Exceptions.h"
#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"

#include <array>

void WriteNotesFile(const std::string& path, const QString& text) {
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const auto bytes = Cp1250::Encode(lines);
    // Both checks come before the file is opened, so text that cannot be encoded or is too long
    // leaves the old notes untouched.
    if (!bytes || bytes->size() > largestNotesFile) {
        throw EFCreateError();
    }
    ReplacementFile file(path);
    if (!file.IsOpen() || file.Write(bytes->data(), bytes->size()) != bytes->size() ||
        !file.Commit()) {
        throw EFCreateError();
    }
}

std::optional<QString> ReadNotesFile(const std::string& path) {
    FileHandle file =
        FileHandle::Open(path, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!file.IsOpen() && file.Failure() == OpenFailure::Missing) {
        return std::nullopt;
    }
    if (!file.IsOpen() || !IsPossibleNotesFileSize(file.Size())) {
        throw EReadError();
    }
    std::string bytes;
    std::array<char, 4096> chunk{};
    while (const std::size_t read = file.Read(chunk.data(), chunk.size())) {
        bytes.append(chunk.data(), read);
    }
    QString text = Cp1250::Decode(bytes);
    // CR LF must be folded before lone CRs: the other order would turn "a\r\nb" into "a\n\nb", one
    // line too many.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
