/*
 * Scans the users file, opened for reading with shared reads, record by record and stops at the
 * first record whose login matches exactly; a file that cannot be opened gives nothing, as no
 * match does.
 */
#include "DoctorLookup.h"

#include "platform/FileHandle.h"
#include "store/DataPaths.h"
#include "store/RecordFile.h"

std::optional<UserRecord> FindDoctor(std::string_view login) {
    FileHandle file =
        FileHandle::Open(DataPaths::usersFile, FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::SharedRead);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    std::optional<UserRecord> found;
    ScanRecords<UserRecord>(file, [&](const ScannedRecord<UserRecord>& stored) {
        if (stored.record.login == login) {
            found = stored.record;
            return ScanStep::Stop;
        }
        return ScanStep::Next;
    });
    return found;
}
