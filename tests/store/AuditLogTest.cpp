/*
 * Tests the append-only audit log: writing entries to data/audit.log, reading them back in order,
 * rotating to data/audit.1, and parsing and filtering single lines. AuditLog::Append writes one
 * entry as one line and Read gathers the entries of both files, skipping lines that do not parse.
 * The tests cut the file at every byte, fork two writers at once and force rotation with a small
 * size, checking that each line stays whole and each writer's entries keep their order.
 * RecordAudit is tested for how often it warns the user when writing fails.
 */
#include "store/AuditLog.h"

#include "RecordingMessageService.h"
#include "TempWorkDir.h"
#include "store/FilePrimitives.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds a measurement entry whose measurement field carries number, so tests can check order and
// find which entry was written by whom.
AuditEntry Entry(int number, const QString& who = QStringLiteral("novak")) {
    return NewAuditEntry(who, AuditAction::MeasurementStored,
                         {{QStringLiteral("doctor"), who},
                          {QStringLiteral("patient"), QStringLiteral("805512/1234")},
                          {QStringLiteral("measurement"), QString::number(number)}});
}

// Entries are compared through their one-line text form, which covers the time, author, action and
// all fields together.
std::vector<QString> Lines(const std::vector<AuditEntry>& entries) {
    std::vector<QString> lines;
    for (const AuditEntry& entry : entries) {
        lines.push_back(entry.Line());
    }
    return lines;
}

// Masks with 07777 rather than 0777, so a set-user, set-group or sticky bit would also fail a
// comparison with 0600.
unsigned ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

class AuditLogTest : public testing::Test {
protected:
    // The log needs its data folder, made inside the fixture's temporary working directory.
    void SetUp() override { ASSERT_TRUE(EnsureDirectory("data").HasValue()); }

    TempWorkDir dir;
};

TEST_F(AuditLogTest, EntriesReadBackInOrderFromAnOwnerOnlyFile) {
    const AuditLog log;
    std::vector<AuditEntry> written;
    for (int i = 1; i <= 3; ++i) {
        written.push_back(Entry(i));
        ASSERT_TRUE(log.Append(written.back()));
    }
    EXPECT_EQ(ModeOf("data/audit.log"), 0600u);
    const auto read = log.Read();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(Lines(*read), Lines(written));
    EXPECT_EQ((*read)[2].Field(QStringLiteral("measurement")), QStringLiteral("3"));
    // The time is the local one with its offset, to the second.
    EXPECT_EQ((*read)[0].time.offsetFromUtc(), written[0].time.offsetFromUtc());
}

// A text taken from outside (a typed login, a path) can add no line nor
// field of its own.
TEST_F(AuditLogTest, ControlCharactersInATextCannotForgeAnEntryOrField) {
    const AuditLog log;
    // The author contains a newline and tabs that would start a new line and new columns if they
    // were written as they are.
    const QString forged = QStringLiteral("eve\n2026-01-01T00:00:00+01:00\tadmin\tbackup\tx=y");
    ASSERT_TRUE(
        log.Append(NewAuditEntry(forged, AuditAction::LoginFailed,
                                 {{QStringLiteral("archive"), QStringLiteral("a\tb\rc")}})));
    const auto read = log.Read();
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1u);
    // Each line break and tab in the author comes back as a single space, so the forged text stays
    // inside one field.
    EXPECT_EQ(read->front().who, QStringLiteral("eve 2026-01-01T00:00:00+01:00 admin backup x=y"));
    EXPECT_EQ(read->front().action, QStringLiteral("login-failed"));
    ASSERT_EQ(read->front().object.size(), 1u);
    EXPECT_EQ(read->front().Field(QStringLiteral("archive")), QStringLiteral("a b c"));
}

// A kill during a write leaves the entries before it whole: the reader
// skips the entry cut short wherever it was cut, and the next entry
// written after it reads as itself.
TEST_F(AuditLogTest, AnEntryCutShortAtAnyByteIsSkippedAndTheNextOneReads) {
    const AuditLog log;
    const std::vector<AuditEntry> kept = {Entry(1), Entry(2)};
    for (const AuditEntry& entry : kept) {
        ASSERT_TRUE(log.Append(entry));
    }
    const auto keptSize = fs::file_size("data/audit.log");
    ASSERT_TRUE(log.Append(Entry(3)));
    const std::string whole = ReadWholeFile("data/audit.log");
    // Each cut keeps the first two entries whole and leaves the third one broken off after some of
    // its bytes, from none of them up to all but the last.
    for (std::size_t cut = keptSize; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        WriteWholeFile("data/audit.log", whole.substr(0, cut));
        auto read = log.Read();
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(Lines(*read), Lines(kept));

        // Each pass rewrites the file from whole, so only one next entry is ever present; it must
        // still read as itself even when it follows the torn bytes directly.
        const AuditEntry next = Entry(4, QStringLiteral("svoboda"));
        ASSERT_TRUE(log.Append(next));
        read = log.Read();
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(Lines(*read), Lines({kept[0], kept[1], next}));
    }
}

TEST_F(AuditLogTest, ALogAtItsSizeIsRotatedToOneOlderFile) {
    // 400 bytes are reached after only a few entries, so rotation happens quickly; the loop stops
    // at 100 entries if it never does.
    constexpr std::uint64_t rotationSize = 400;
    const AuditLog log("data", rotationSize);
    std::vector<AuditEntry> written;
    // Rotation is seen when audit.1 appears; at that moment Read must still return every entry
    // written, taken from both files.
    while (!fs::exists("data/audit.1")) {
        written.push_back(Entry(int(written.size()) + 1));
        ASSERT_TRUE(log.Append(written.back()));
        ASSERT_LT(written.size(), 100u);
    }
    // The entry that found the log full began the new one.
    auto read = log.Read();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(Lines(*read), Lines(written));
    EXPECT_EQ(ReadWholeFile("data/audit.log"), written.back().Line().toStdString() + "\n");
    // The rotated file has at least the rotation size, since the log is moved only after it
    // reaches that size.
    EXPECT_GE(fs::file_size("data/audit.1"), rotationSize);

    // A second rotation replaces the older file: the log never grows past
    // two files.
    const std::size_t firstRotation = written.size();
    while (written.size() < 2 * firstRotation) {
        written.push_back(Entry(int(written.size()) + 1));
        ASSERT_TRUE(log.Append(written.back()));
    }
    read = log.Read();
    ASSERT_TRUE(read.has_value());
    // The second rotation replaced audit.1, so the oldest entries are gone but the newest one is
    // still the last read.
    ASSERT_LT(read->size(), written.size());
    EXPECT_EQ(read->back().Line(), written.back().Line());
    // Each file stays under the rotation size plus about one line, so the two together are bounded
    // by twice that.
    EXPECT_LE(fs::file_size("data/audit.1") + fs::file_size("data/audit.log"),
              2 * rotationSize + 2 * written.back().Line().size());
    EXPECT_EQ(ModeOf("data/audit.1"), 0600u);
    EXPECT_EQ(ModeOf("data/audit.log"), 0600u);
}

// Two workstations logging at once: every entry is a whole line, each
// writer's entries keep their order, and with rotation no line is torn.
TEST_F(AuditLogTest, TwoWritersAtOnceAddWholeLines) {
    // Runs once with the normal rotation size, where the 600 entries should not rotate, and once
    // with 4096 bytes, where they rotate several times during the writing.
    for (const std::uint64_t rotationSize : {auditLogRotationSize, std::uint64_t(4096)}) {
        SCOPED_TRACE(rotationSize);
        fs::remove("data/audit.log");
        fs::remove("data/audit.1");
        constexpr int perWriter = 300;
        std::vector<pid_t> writers;
        for (const char* who : {"anna", "boris"}) {
            // Each child process makes its own AuditLog, so the two writers meet only through the
            // files on disk.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const AuditLog log("data", rotationSize);
                bool all = true;
                for (int i = 1; i <= perWriter; ++i) {
                    all = log.Append(Entry(i, QString::fromLatin1(who))) && all;
                }
                // _exit ends the child without running the test framework's exit handlers or
                // destructors in the copied process; its status reports whether every append
                // succeeded.
                _exit(all ? 0 : 1);
            }
            writers.push_back(child);
        }
        for (const pid_t child : writers) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        std::size_t lines = 0;
        for (const char* file : {"data/audit.1", "data/audit.log"}) {
            const std::string bytes = fs::exists(file) ? ReadWholeFile(file) : std::string();
            // Lines are counted by newlines; each file must also end in a newline, so no entry is
            // left half written.
            lines += std::size_t(std::count(bytes.begin(), bytes.end(), '\n'));
            EXPECT_TRUE(bytes.empty() || bytes.back() == '\n');
        }
        const auto read = AuditLog("data", rotationSize).Read();
        ASSERT_TRUE(read.has_value());
        // As many entries are read as there are lines, so every line that was written parses as a
        // whole entry.
        EXPECT_EQ(read->size(), lines);
        std::map<QString, int> last = {{QStringLiteral("anna"), 0}, {QStringLiteral("boris"), 0}};
        for (const AuditEntry& entry : *read) {
            const int number = entry.Field(QStringLiteral("measurement")).toInt();
            EXPECT_GT(number, last[entry.who]) << entry.Line().toStdString();
            last[entry.who] = number;
        }
        // Only with the normal size are all 600 entries kept; with 4096 bytes older ones may have
        // been dropped by rotation, yet each writer's last entry must still be present.
        if (rotationSize == auditLogRotationSize) {
            EXPECT_EQ(read->size(), std::size_t(2 * perWriter));
        }
        EXPECT_EQ(last[QStringLiteral("anna")], perWriter);
        EXPECT_EQ(last[QStringLiteral("boris")], perWriter);
    }
}

TEST_F(AuditLogTest, AFailingLogIsToldOnceAndAgainOnlyAfterItWorkedAgain) {
    MessageRecorder messages;
    // A folder in place of the log file makes every append fail.
    fs::create_directory("data/audit.log");
    RecordAudit(QStringLiteral("novak"), AuditAction::Login);
    RecordAudit(QStringLiteral("novak"), AuditAction::PatientChanged);
    ASSERT_EQ(messages.service.shown.size(), 1u);
    EXPECT_EQ(messages.service.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.service.shown[0].title, QStringLiteral("Deník činností"));

    fs::remove("data/audit.log");
    RecordAudit(QStringLiteral("novak"), AuditAction::Login);
    // The second failure above was not shown again; the successful write here resets that, without
    // showing anything.
    EXPECT_EQ(messages.service.shown.size(), 1u);
    fs::remove("data/audit.log");
    fs::create_directory("data/audit.log");
    // A failure after a success is shown again, so the count of messages reaches 2.
    RecordAudit(QStringLiteral("novak"), AuditAction::Login);
    EXPECT_EQ(messages.service.shown.size(), 2u);
}

TEST(AuditLogLine, WhatIsNoEntryIsNotRead) {
    // Rejected in turn: an empty line, too few columns, a time that does not parse, an empty
    // author, an action with an upper-case letter and punctuation, a field without '=', and a line
    // carrying a field without '=' after a good one.
    const std::vector<QString> notEntries = {
        QString(),
        QStringLiteral("2026-12-17T10:48:50+01:00\tnovak"),
        QStringLiteral("yesterday\tnovak\tlogin"),
        QStringLiteral("2026-12-17T10:48:50+01:00\t\tlogin"),
        QStringLiteral("2026-12-17T10:48:50+01:00\tnovak\tLogin!"),
        QStringLiteral("2026-12-17T10:48:50+01:00\tnovak\tlogin\tdoctor"),
        QStringLiteral("2026-12-17T10:48:50+01:00\tnovak\tlogin\tdoctor=novak\t#torn"),
    };
    for (const QString& line : notEntries) {
        EXPECT_FALSE(ParseAuditLine(line).has_value()) << line.toStdString();
    }
    const auto entry = ParseAuditLine(QStringLiteral("2026-12-17T10:48:50+01:00\tnovak\tlogin"));
    ASSERT_TRUE(entry.has_value());
    // 10:48 at +01:00 is 09:48 in UTC, which shows the offset is kept.
    EXPECT_EQ(entry->time.toUTC().time().hour(), 9);
}

TEST(AuditLogFilter, KeepsEntriesSinceTheDayByOrAboutTheDoctor) {
    // A fixed offset of one hour from UTC, so the dates do not depend on the machine's time zone.
    const QTimeZone prague = QTimeZone(3600);
    const auto at = [&](int day, int hour) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, 0), prague);
    };
    using Fields = std::vector<std::pair<QString, QString>>;
    const std::vector<AuditEntry> entries = {
        {at(1, 8), QStringLiteral("novak"), QStringLiteral("login"), {}},
        {at(2, 0), QStringLiteral("admin"), QStringLiteral("doctor-password-reset"),
         Fields{{QStringLiteral("doctor"), QStringLiteral("novak")}}},
        {at(2, 23), QStringLiteral("svoboda"), QStringLiteral("login"), {}},
        {at(3, 9), QStringLiteral("vaskolin-admin"), QStringLiteral("patient-moved"),
         Fields{{QStringLiteral("doctor"), QStringLiteral("svoboda")},
                {QStringLiteral("to"), QStringLiteral("novak")}}},
        {at(3, 10), QStringLiteral("novakova"), QStringLiteral("login"), {}},
    };
    struct Case {
        AuditFilter filter;
        std::vector<std::size_t> kept;
    };
    // A since-date keeps entries of that whole day, the midnight one included; a doctor keeps
    // entries written by that login or naming it in any field, matched exactly, so novakova is not
    // novak; both together keep only entries that pass both.
    const std::vector<Case> cases = {
        {{}, {0, 1, 2, 3, 4}},
        {{QDate(2026, 12, 2), {}}, {1, 2, 3, 4}},
        {{QDate(2026, 12, 3), {}}, {3, 4}},
        {{QDate(2026, 12, 4), {}}, {}},
        {{std::nullopt, QStringLiteral("novak")}, {0, 1, 3}},
        {{std::nullopt, QStringLiteral("svoboda")}, {2, 3}},
        {{QDate(2026, 12, 2), QStringLiteral("novak")}, {1, 3}},
        {{std::nullopt, QStringLiteral("nikdo")}, {}},
    };
    for (const Case& c : cases) {
        std::vector<QString> expected;
        for (const std::size_t index : c.kept) {
            expected.push_back(entries[index].Line());
        }
        // The message names the case's doctor and its kept count so a failing case can be found.
        EXPECT_EQ(Lines(FilterAudit(entries, c.filter)), expected)
            << c.filter.doctor.toStdString() << " " << c.kept.size();
    }
}

} // namespace
