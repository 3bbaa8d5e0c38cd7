/*
 * Keeps one UTC moment per small file. ReadMoment takes at most 64 bytes of ISO 8601 text and
 * parses it; WriteMoment replaces the whole file with one line.
 */
#include "BackupTimes.h"

#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"

#include <array>

namespace {
// Far more than a moment takes; a longer file is no moment of ours.
constexpr std::size_t longestText = 64;
} // namespace

std::optional<QDateTime> ReadMoment(const std::string& path) {
    FileHandle file =
        FileHandle::Open(path, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    // One byte more than longestText, so a file longer than 64 bytes fills the buffer, reads 65 >
    // 64 and is refused rather than cut short.
    std::array<char, longestText + 1> text{};
    const std::size_t read = file.Read(text.data(), text.size());
    if (read > longestText) {
        return std::nullopt;
    }
    // trimmed() drops the newline that WriteMoment ends the line with.
    const QDateTime moment = QDateTime::fromString(
        QString::fromLatin1(text.data(), qsizetype(read)).trimmed(), Qt::ISODate);
    if (!moment.isValid()) {
        return std::nullopt;
    }
    return moment.toUTC();
}

bool WriteMoment(const std::string& path, const QDateTime& moment) {
    // Written in UTC so ReadMoment gets back the same instant whatever the local zone.
    const QByteArray text = moment.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    ReplacementFile file(path);
    return file.IsOpen() &&
           file.Write(text.data(), std::size_t(text.size())) == std::size_t(text.size()) &&
           file.Commit();
}
