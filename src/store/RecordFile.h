#pragma once

#include "platform/FileHandle.h"

#include <cstdint>
#include <string>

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
// returns ScanStep::Stop or the records run out. The file is left after the
// last record read.
template <typename Record, typename Visitor>
RecordScan ScanRecords(FileHandle& file, Visitor&& visit) {
    RecordScan scan;
    scan.position = file.Position();
    typename Record::Bytes bytes{};
    for (;;) {
        const std::size_t read = file.Read(bytes.data(), bytes.size());
        if (read == 0) {
            scan.end = ScanEnd::EndOfFile;
            return scan;
        }
        if (read < bytes.size()) {
            scan.end = ScanEnd::DamagedEnd;
            scan.cutShort.assign(reinterpret_cast<const char*>(bytes.data()), read);
            return scan;
        }
        const ScannedRecord<Record> scanned{Record::FromBytes(bytes), bytes, scan.position};
        if (visit(scanned) == ScanStep::Stop) {
            scan.end = ScanEnd::Stopped;
            return scan;
        }
        scan.position += bytes.size();
    }
}
