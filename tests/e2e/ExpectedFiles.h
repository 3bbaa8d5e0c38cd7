#pragma once

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

// The bytes a record file should hold, built field by field from the values
// the test chose: text fields as Windows-1250 bytes ended by a NUL and
// filled up with zero bytes to their width, numbers little-endian.
class RecordBytes {
public:
    RecordBytes& Text(std::string_view text, std::size_t width) {
        EXPECT_LT(text.size(), width) << "the text and its NUL must fit the field";
        bytes.append(text);
        bytes.append(text.size() < width ? width - text.size() : 0, '\0');
        return *this;
    }
    RecordBytes& Int32(std::int32_t value) {
        const auto bits = std::uint32_t(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(char((bits >> shift) & 0xFF));
        }
        return *this;
    }
    RecordBytes& UInt16(std::uint16_t value) {
        bytes.push_back(char(value & 0xFF));
        bytes.push_back(char(value >> 8));
        return *this;
    }
    const std::string& Bytes() const { return bytes; }

private:
    std::string bytes;
};

// The date and time a run started, as a measurement record stores them.
struct Stamp {
    std::string date; // "dd.mm.yyyy"
    std::string time; // "hh:mm"

    QString EntryText() const {
        return QString::fromStdString(date) + QStringLiteral(" - ") + QString::fromStdString(time);
    }
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

inline Stamp StampOf(const QDateTime& moment) {
    return {moment.toString(QStringLiteral("dd.MM.yyyy")).toStdString(),
            moment.toString(QStringLiteral("hh:mm")).toStdString()};
}

// The clock read just before and just after "&Start": the run's start lies
// between, so its stamp is one of the two (the same unless a minute began
// in between).
struct RunStart {
    QDateTime before;
    QDateTime after;

    bool Allows(const Stamp& stamp) const {
        return stamp == StampOf(before) || stamp == StampOf(after);
    }
    bool AllowsEntry(const QString& entry) const {
        return entry == StampOf(before).EntryText() || entry == StampOf(after).EntryText();
    }
    // The allowed stamp that `storedRecord` begins with; the earlier one when
    // neither fits, so that the comparison then shows the difference.
    Stamp StampIn(std::string_view storedRecord) const {
        const Stamp later = StampOf(after);
        const std::string laterFields =
            RecordBytes().Text(later.date, 11).Text(later.time, 6).Bytes();
        return storedRecord.substr(0, laterFields.size()) == laterFields ? later : StampOf(before);
    }
};

// Compares file contents and, when they differ, says where.
inline void ExpectSameBytes(const std::string& name, const std::string& actual,
                            const std::string& expected) {
    if (actual == expected) {
        return;
    }
    const auto mismatch =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    ADD_FAILURE() << name << ": " << actual.size() << " bytes, expected " << expected.size()
                  << "; first difference at byte " << (mismatch.first - actual.begin());
}

// Every directory (with a trailing "/") and file under `root`, by its path
// relative to the working directory.
inline std::set<std::string> TreeUnder(const std::filesystem::path& root) {
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string path = entry.path().generic_string();
        if (entry.is_directory()) {
            path += '/';
        }
        entries.insert(path);
    }
    return entries;
}
