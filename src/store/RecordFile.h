#pragma once

#include "platform/FileHandle.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The users file, the patients files and the measurement indexes hold
// fixed-size records one after another. A read that finds fewer bytes than
// a record can only be the damaged end of a file whose last write was cut
// short; each caller decides what that means for it.

enum class ScanEnd {
    Stopped,    // the visitor stopped at a record
    EndOfFile,  // every record was whole
    DamagedEnd, // a record was cut short
};

enum class ScanStep { Next, Stop };

// One whole record as the scan hands it to the visitor.
template <typename Record> struct ScannedRecord {
    Record record;
    typename Record::Bytes bytes; // as stored, for a caller that writes them back
    std::uint64_t position;       // the offset of its first byte
};

struct RecordScan {
    ScanEnd end = ScanEnd::EndOfFile;
    // The offset of the record the visitor stopped at, or else the end of
    // the last whole record.
    std::uint64_t position = 0;
    // What there is of a record cut short at a damaged end.
    std::string cutShort;
};

// Reads the records from the file's position on and hands each whole one to
// the visitor, a callable ScanStep(const ScannedRecord<Record>&), until it
// returns ScanStep::Stop or the records run out. The file is read in blocks
// of many records, so that a file of a hundred thousand patients takes
// milliseconds, and is left after the last record handed over (after the
// piece cut short at a damaged end).
template <typename Record, typename Visitor>
RecordScan ScanRecords(FileHandle& file, Visitor&& visit) {
    constexpr std::size_t recordsPerBlock = 1024;
    RecordScan scan;
    scan.position = file.Position();
    std::vector<std::uint8_t> block(Record::size * recordsPerBlock);
    typename Record::Bytes bytes{};
    for (;;) {
        const std::size_t read = file.Read(block.data(), block.size());
        std::size_t at = 0;
        for (; read - at >= Record::size; at += Record::size) {
            std::copy_n(block.begin() + std::ptrdiff_t(at), Record::size, bytes.begin());
            const ScannedRecord<Record> scanned{Record::FromBytes(bytes), bytes, scan.position};
            if (visit(scanned) == ScanStep::Stop) {
                scan.end = ScanEnd::Stopped;
                file.Seek(scan.position + Record::size);
                return scan;
            }
            scan.position += Record::size;
        }
        if (read < block.size()) {
            scan.end = at < read ? ScanEnd::DamagedEnd : ScanEnd::EndOfFile;
            scan.cutShort.assign(reinterpret_cast<const char*>(block.data()) + at, read - at);
            return scan;
        }
    }
}

// The stored bytes of each whole record that bytes read from a record
// file hold, in order; a record cut short at the end is left out.
template <typename Record>
std::vector<typename Record::Bytes> WholeRecordBytes(std::string_view bytes) {
    std::vector<typename Record::Bytes> records;
    for (std::size_t at = 0; at + Record::size <= bytes.size(); at += Record::size) {
        typename Record::Bytes raw{};
        std::copy_n(bytes.begin() + std::ptrdiff_t(at), Record::size, raw.begin());
        records.push_back(raw);
    }
    return records;
}

// The whole records that bytes read from a record file hold, in order; a
// record cut short at the end is left out.
template <typename Record> std::vector<Record> RecordsOfBytes(std::string_view bytes) {
    std::vector<Record> records;
    for (const typename Record::Bytes& raw : WholeRecordBytes<Record>(bytes)) {
        records.push_back(Record::FromBytes(raw));
    }
    return records;
}
