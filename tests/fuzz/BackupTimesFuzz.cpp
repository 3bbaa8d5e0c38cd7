// The moment of the last backup data/zaloha.per, and the same bytes as the
// last reminder data/pripominka.per, hold the input: a moment read is a
// valid one in UTC from a short file, both files read alike, and a moment
// read is written back as one that reads the same to the second.

#include "FuzzedStore.h"
#include "maintenance/BackupTimes.h"

#include <optional>

namespace {
// Far more than a moment takes: what the reader takes at most.
constexpr std::size_t longestText = 64;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);

    FuzzedStore store(lastBackupFile, bytes);
    WriteWholeFile(lastReminderFile, std::string(bytes));
    std::optional<QDateTime> backup, reminder;
    const bool completed = store.ReadOnly([&] {
        backup = ReadMoment(lastBackupFile);
        reminder = ReadMoment(lastReminderFile);
    });
    Require(completed, "the backup times are read");
    Require(store.MessageCount() == 0, "reading backup times shows no message");
    Require(backup == reminder, "both files read alike");
    if (!backup) {
        return 0;
    }
    Require(bytes.size() <= longestText, "a moment comes from a short file");
    Require(backup->isValid() && backup->timeSpec() == Qt::UTC, "a moment read is valid, in UTC");

    // Moments in the years that the ISO text holds, as every moment the
    // program takes from the clock.
    const int year = backup->date().year();
    if (year < 1 || year > 9999) {
        return 0;
    }
    Require(WriteMoment(lastReminderFile, *backup), "a moment read can be written back");
    const auto again = ReadMoment(lastReminderFile);
    Require(again && *again == backup->addMSecs(-backup->time().msec()),
            "a moment written back reads the same to the second");
    return 0;
}
