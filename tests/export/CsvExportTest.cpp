/*
 * Checks the CSV text built from a pressure curve, for the whole curve and for a range between two
 * cursors, and the writing of that text to a file. Each run uses curves from Curve(), whose rows
 * can be predicted from the sample number.
 */
#include "export/CsvExport.h"
#include "TempWorkDir.h"
#include "model/PressureCurve.h"

#include <gtest/gtest.h>

namespace {

// Sample t appends t and t, then the constants 200, 0 and 65535, then 3t; the CSV shows the first
// value times ten as milliseconds, so t = 2 gives the row "20,2,200,0,65535,6".
std::unique_ptr<PressureCurve> Curve(int samples) {
    auto curve = std::make_unique<PressureCurve>();
    for (int t = 0; t < samples; ++t) {
        curve->Append(std::uint16_t(t), std::uint16_t(t), 200, 0, 65535, std::uint16_t(3 * t));
    }
    return curve;
}

const std::string header = "\xC4\x8D"
                           "as [ms],A,B,C,D,E\r\n"; // "čas" in UTF-8

TEST(CsvExport, WholeMeasurement) {
    auto curve = Curve(3);
    EXPECT_EQ(CurveCsv(*curve), header + "0,0,200,0,65535,0\r\n"
                                         "10,1,200,0,65535,3\r\n"
                                         "20,2,200,0,65535,6\r\n");
    PressureCurve empty;
    // A curve with no samples still gives the header line.
    EXPECT_EQ(CurveCsv(empty), header);
}

TEST(CsvExport, RangeBetweenCursorsInEitherOrder) {
    auto curve = Curve(100);
    const std::string expected = header + "410,41,200,0,65535,123\r\n"
                                          "420,42,200,0,65535,126\r\n"
                                          "430,43,200,0,65535,129\r\n";
    // Both cursor samples are included: 41 to 43 gives three rows.
    EXPECT_EQ(CurveCsvBetween(*curve, 41, 43), expected);
    EXPECT_EQ(CurveCsvBetween(*curve, 43, 41), expected);
    // A range wholly past the 100 samples gives only the header, not an error.
    EXPECT_EQ(CurveCsvBetween(*curve, 150, 160), header);
}

// Its mode and what a full disk leaves: ExportFileTest.
TEST(CsvExport, FileIsReplacedWhole) {
    TempWorkDir work;
    // The old content is longer than the new one, so a write in place without truncation would
    // leave its tail behind.
    WriteWholeFile("out.csv", "older and longer content than the new one\n");
    ASSERT_EQ(WriteCsvFile("out.csv", "a,b\r\n"), ExportResult::Written);
    EXPECT_EQ(ReadWholeFile("out.csv"), "a,b\r\n");
    EXPECT_EQ(WriteCsvFile("missing-folder/out.csv", "a\r\n"), ExportResult::NoFolder);
}

} // namespace
