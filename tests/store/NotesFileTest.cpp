/*
 * Checks the notes files kept beside measurements. WriteNotesFile encodes text as Windows-1250
 * with CR LF line ends, and ReadNotesFile turns any line end back into LF. Both throw on input
 * they could not round-trip.
 */
#include "store/NotesFile.h"
#include "TempWorkDir.h"
#include "model/Exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(NotesFile, StoresWindows1250LinesWithCrLfByteForByte) {
    TempWorkDir dir;
    struct Case {
        QString text;
        std::string bytes;
    };
    // Each case round-trips: the text goes out, exact bytes land on disk, and the same text reads
    // back. U+00A0 becomes the single byte A0.
    const Case cases[] = {
        {QStringLiteral("poznámky:\n"), "pozn\xE1mky:\r\n"},
        {QStringLiteral("žluťoučký kůň\npěl"), "\x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\np\xECl"},
        {QStringLiteral(""), ""},
        {QStringLiteral("\n\n"), "\r\n\r\n"},
        {QStringLiteral("a\u00A0b"), "a\xA0"
                                     "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        WriteNotesFile("0.mem", c.text);
        EXPECT_EQ(ReadWholeFile("0.mem"), c.bytes);
        EXPECT_EQ(ReadNotesFile("0.mem"), c.text);
    }
}

TEST(NotesFile, ReadsEveryKindOfLineEnd) {
    TempWorkDir dir;
    // CR LF, a lone LF and a lone CR all read as LF.
    WriteWholeFile("0.mem", "a\r\nb\nc\rd\r\n");
    EXPECT_EQ(ReadNotesFile("0.mem"), QStringLiteral("a\nb\nc\nd\n"));
}

TEST(NotesFile, MissingFileHasNoNotes) {
    TempWorkDir dir;
    // A missing file gives std::nullopt, not an empty string or an exception.
    EXPECT_EQ(ReadNotesFile("0.mem"), std::nullopt);
}

TEST(NotesFile, FailuresThrowAndKeepTheOldNotes) {
    TempWorkDir dir;
    WriteWholeFile("0.mem", "old");
    // A character that Windows-1250 lacks throws before the old notes are replaced.
    EXPECT_THROW(WriteNotesFile("0.mem", QStringLiteral("\u4E2D")), EFCreateError);
    EXPECT_EQ(ReadWholeFile("0.mem"), "old");

    fs::create_directory("1.mem");
    EXPECT_THROW(WriteNotesFile("1.mem", QStringLiteral("x")), EFCreateError);
    // A directory in the file's place throws on both write and read.
    EXPECT_THROW(ReadNotesFile("1.mem"), EReadError);
    EXPECT_THROW(WriteNotesFile("missing/0.mem", QStringLiteral("x")), EFCreateError);
}

// No notes box holds a megabyte: a longer notes file is a damaged one, and
// notes that long are not written, so that they could never be read back.
TEST(NotesFile, NotesOverTheLimitAreNeitherReadNorWritten) {
    TempWorkDir dir;
    WriteWholeFile("0.mem", std::string(largestNotesFile, 'a'));
    // A file of exactly largestNotesFile bytes still reads; one byte more throws EReadError.
    EXPECT_EQ(ReadNotesFile("0.mem")->size(), qsizetype(largestNotesFile));
    WriteWholeFile("0.mem", std::string(largestNotesFile + 1, 'a'));
    EXPECT_THROW(ReadNotesFile("0.mem"), EReadError);

    WriteWholeFile("1.mem", "old");
    EXPECT_THROW(
        WriteNotesFile("1.mem", QString(qsizetype(largestNotesFile) + 1, QLatin1Char('a'))),
        EFCreateError);
    EXPECT_EQ(ReadWholeFile("1.mem"), "old");
}

} // namespace
