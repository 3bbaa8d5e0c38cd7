/*
 * Reads and writes the clinic's name and address as one UTF-8 text, with the name before the first
 * line break. Writes go through a ReplacementFile, so the old file stays until Commit.
 */
#include "ClinicSetting.h"

#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"

#include <QByteArray>

#include <array>

namespace ClinicSetting {

ClinicDetails ReadClinicDetails() {
    FileHandle handle =
        FileHandle::Open(file, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!handle.IsOpen()) {
        return {};
    }
    // One byte beyond largestFile is read so that a longer file shows as a count of 4097 and is
    // refused rather than cut short.
    std::array<char, largestFile + 1> bytes{};
    const std::size_t count = handle.Read(bytes.data(), bytes.size());
    if (count > largestFile) {
        return {};
    }
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(count));
    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak < 0) {
        // With no line break, the whole text is the name and the address is empty.
        return {text, {}};
    }
    // Only the first break splits the text; any later breaks stay inside the address.
    return {text.left(firstBreak), text.mid(firstBreak + 1)};
}

Outcome WriteClinicDetails(const ClinicDetails& details) {
    // The name is one line: a line break in it would move its end into the
    // address when the file is read again.
    QString name = details.name;
    name.replace(u'\n', u' ');
    const QByteArray bytes = (name + u'\n' + details.address).toUtf8();
    // The limit is checked on the UTF-8 bytes, the same measure the reader applies.
    if (std::size_t(bytes.size()) > largestFile) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    ReplacementFile replacement(file);
    if (!replacement.IsOpen() ||
        replacement.Write(bytes.data(), std::size_t(bytes.size())) != std::size_t(bytes.size()) ||
        !replacement.Commit()) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    return {};
}

} // namespace ClinicSetting
