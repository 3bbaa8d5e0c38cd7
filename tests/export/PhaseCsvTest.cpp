#include "export/PhaseCsv.h"
#include "TempWorkDir.h"
#include "export/CsvExport.h"
#include "export/ExportedMeasurement.h"
#include "model/PressureCurve.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Six samples: A rests, peaks and falls back; B stays; C climbs; D sinks;
// E is zero.
std::unique_ptr<PressureCurve> SixSamples() {
    const int a[] = {10, 10, 30, 50, 20, 10};
    auto curve = std::make_unique<PressureCurve>();
    for (int t = 0; t < 6; ++t) {
        curve->Append(std::uint16_t(t), std::uint16_t(a[t]), 7, std::uint16_t(t),
                      std::uint16_t(100 - t), 0);
    }
    return curve;
}

// Rest, then two markers on one sample (the first with a comma in its
// label), then a last phase of one sample.
const EventMarkers markers = {{0, QStringLiteral("klid")},
                              {2, QStringLiteral("stah, silný")},
                              {2, QStringLiteral("kašel")},
                              {5, QStringLiteral("konec")}};

TEST(PhaseCsv, MarkerColumnHoldsTheLabelsOnTheirSamples) {
    const auto curve = SixSamples();
    EXPECT_EQ(CurveCsvWithMarkers(*curve, markers), "čas [ms],A,B,C,D,E,značka\r\n"
                                                    "0,10,7,0,100,0,klid\r\n"
                                                    "10,10,7,1,99,0,\r\n"
                                                    "20,30,7,2,98,0,\"stah, silný; kašel\"\r\n"
                                                    "30,50,7,3,97,0,\r\n"
                                                    "40,20,7,4,96,0,\r\n"
                                                    "50,10,7,5,95,0,konec\r\n");
    // Without markers the file is the run's CSV as it always was.
    EXPECT_EQ(CurveCsvWithMarkers(*curve, {}), CurveCsv(*curve));
}

// The figures worked out by hand from the six samples: the rise is over the
// mean of the last phase with samples, half of it is counted strictly
// above, in one stretch around the maximum.
TEST(PhaseCsv, EachPhaseAndChannelWithItsFigures) {
    const auto curve = SixSamples();
    EXPECT_EQ(PhaseCsv(*curve, markers),
              "fáze,od [ms],do [ms],kanál,průměr,minimum,maximum,čas maxima [ms],vzestup,"
              "nad polovinou vzestupu [ms]\r\n"
              "klid,0,20,A,10.00,10,10,0,,\r\n"
              "klid,0,20,B,7.00,7,7,0,,\r\n"
              "klid,0,20,C,0.50,0,1,10,,\r\n"
              "klid,0,20,D,99.50,99,100,0,,\r\n"
              "klid,0,20,E,0.00,0,0,0,,\r\n"
              "\"stah, silný\",20,20,A,,,,,,\r\n"
              "\"stah, silný\",20,20,B,,,,,,\r\n"
              "\"stah, silný\",20,20,C,,,,,,\r\n"
              "\"stah, silný\",20,20,D,,,,,,\r\n"
              "\"stah, silný\",20,20,E,,,,,,\r\n"
              "kašel,20,50,A,33.33,20,50,30,40.00,10\r\n"
              "kašel,20,50,B,7.00,7,7,20,0.00,0\r\n"
              "kašel,20,50,C,3.00,2,4,40,3.50,20\r\n"
              "kašel,20,50,D,97.00,96,98,20,-1.50,0\r\n"
              "kašel,20,50,E,0.00,0,0,20,0.00,0\r\n"
              "konec,50,60,A,10.00,10,10,50,-23.33,0\r\n"
              "konec,50,60,B,7.00,7,7,50,0.00,0\r\n"
              "konec,50,60,C,5.00,5,5,50,2.00,10\r\n"
              "konec,50,60,D,95.00,95,95,50,-2.00,0\r\n"
              "konec,50,60,E,0.00,0,0,50,0.00,0\r\n");
}

TEST(PhaseCsv, PathBesideTheRunsCsv) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/lekar/Dvorakova_2026-12-16_2248_1.csv",
         "/home/lekar/Dvorakova_2026-12-16_2248_1-faze.csv"},
        {"beh", "beh-faze.csv"},
        {"beh.txt", "beh.txt-faze.csv"},
        {".csv", ".csv-faze.csv"},
    };
    for (const auto& [run, phases] : cases) {
        EXPECT_EQ(PhaseCsvPathBeside(run), phases) << run;
    }
}

TEST(PhaseCsv, PhasesGoBesideTheRunOnlyWhenItHasMarkers) {
    TempWorkDir work;
    ExportedMeasurement measurement;
    measurement.curve = SixSamples();
    ASSERT_EQ(WriteCsvAndPhases("plain.csv", measurement), ExportResult::Written);
    EXPECT_EQ(ReadWholeFile("plain.csv"), CurveCsv(*measurement.curve));
    EXPECT_FALSE(std::filesystem::exists("plain-faze.csv"));

    measurement.markers = markers;
    ASSERT_EQ(WriteCsvAndPhases("marked.csv", measurement), ExportResult::Written);
    EXPECT_EQ(ReadWholeFile("marked.csv"), CurveCsvWithMarkers(*measurement.curve, markers));
    EXPECT_EQ(ReadWholeFile("marked-faze.csv"), PhaseCsv(*measurement.curve, markers));

    // A folder where the phases would go is left alone, and the export
    // says it failed.
    std::filesystem::create_directory("blocked-faze.csv");
    EXPECT_EQ(WriteCsvAndPhases("blocked.csv", measurement), ExportResult::TargetNotAFile);
    EXPECT_TRUE(std::filesystem::is_directory("blocked-faze.csv"));
}

} // namespace
