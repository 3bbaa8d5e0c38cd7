#include "platform/ReplacementFile.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

#include <string>

TEST(ReplacementFile, NewContentTakesTheTargetsPlaceOnlyOnCommit) {
    TempWorkDir dir;
    WriteWholeFile("target", "old");
    {
        ReplacementFile replacement("target");
        ASSERT_TRUE(replacement.IsOpen());
        ASSERT_EQ(replacement.Write("new content", 11), 11u);
        EXPECT_EQ(ReadWholeFile("target"), "old");
    }
    EXPECT_EQ(ReadWholeFile("target"), "old");
    {
        ReplacementFile replacement("target");
        ASSERT_EQ(replacement.Write("new content", 11), 11u);
        ASSERT_TRUE(replacement.Commit());
    }
    EXPECT_EQ(ReadWholeFile("target"), "new content");
}

// A temporary file that cannot be made for a reason other than the
// directory's permissions (here its name would be too long; on a full disk
// the same) must not turn into rewriting the target in place.
TEST(ReplacementFile, FailsRatherThanRewritingInPlaceWhenNoTemporaryFileCanBeMade) {
    TempWorkDir dir;
    const std::string longName(250, 'a');
    WriteWholeFile(longName, "kept");
    ReplacementFile replacement(longName);
    EXPECT_FALSE(replacement.IsOpen());
    EXPECT_EQ(ReadWholeFile(longName), "kept");
}
