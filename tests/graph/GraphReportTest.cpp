#include "graph/GraphReport.h"
#include "TempWorkDir.h"
#include "graph/GraphCursors.h"
#include "graph/PrintOptions.h"
#include "graph/ReportLayout.h"
#include "graph/ReportPrintout.h"
#include "model/PressureCurve.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

// Runs a poppler tool and gives what it printed.
QString Poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const QString& pdf) {
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Poppler("pdfinfo", {pdf}));
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

QString PageText(const QString& pdf, int page) {
    const QString number = QString::number(page);
    return Poppler("pdftotext", {"-f", number, "-l", number, pdf, "-"});
}

// The page's text with its lines laid out as printed, a table's rows kept
// together.
QString PageLayoutText(const QString& pdf, int page) {
    const QString number = QString::number(page);
    return Poppler("pdftotext", {"-layout", "-f", number, "-l", number, pdf, "-"});
}

QString WholeText(const QString& pdf) {
    return Poppler("pdftotext", {pdf, "-"});
}

// The page rendered at 72 dpi: one pixel to the point.
QImage PageImage(const QString& pdf, int page) {
    const QString number = QString::number(page);
    const QString stem = pdf + QStringLiteral("-page") + number;
    Poppler("pdftoppm", {"-r", "72", "-f", number, "-l", number, "-png", "-singlefile", pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// A run as the program records it: samples 0 to `last`, each channel at
// its value from `value(channel, time)`.
PressureCurve RecordedRun(int last, const std::function<int(int channel, int time)>& value) {
    PressureCurve curve(45000.5); // 15.03.2023 - 12:00
    for (int t = 0; t <= last; ++t) {
        curve.Append(std::uint16_t(t), std::uint16_t(value(0, t)), std::uint16_t(value(1, t)),
                     std::uint16_t(value(2, t)), std::uint16_t(value(3, t)),
                     std::uint16_t(value(4, t)));
    }
    return curve;
}

// A report of the first measurement alone with channels A to E shown in
// these colours, 1:1, the window at 0.
ReportContents OneMeasurement(const PressureCurve& curve, const QColor& colour = Qt::black) {
    ReportContents report;
    report.scene.first = &curve;
    for (int channel = 0; channel < 5; ++channel) {
        report.scene.curves[std::size_t(channel)] = {true, colour};
    }
    report.measurements.push_back({0, QStringLiteral("15.03.2023 - 12:00"),
                                   curve.empty() ? 0 : curve.LastTime(), 0, QString()});
    report.printed = QDateTime(QDate(2026, 12, 17), QTime(10, 30));
    return report;
}

class GraphReportTest : public testing::Test {
protected:
    // Prints the report to report.pdf on A4 in this orientation.
    QString Print(const ReportContents& report,
                  QPageLayout::Orientation orientation = QPageLayout::Landscape) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(orientation);
        PrintReport(printer, report);
        return pdf;
    }

    TempWorkDir work;
    const QString pdf = QStringLiteral("report.pdf");
};

// Geometry of a landscape page at 72 dpi, in points: the graph's frame
// starts 12 mm of margin and 14 mm of value labels in, and keeps the
// display's proportions across the width left by the curve names.
constexpr double pointsPerMillimetre = 72.0 / 25.4;
constexpr double frameLeft = 26 * pointsPerMillimetre;
constexpr double frameWidth = (297.0 - 24 - 28) * pointsPerMillimetre;
constexpr double frameHeight = frameWidth * 256 / 600;

// The rows of the page where at least `least` pixels of the columns from
// `left` to `right` are near `colour`.
std::vector<int> RowsOf(const QImage& image, QRgb colour, int left, int right, int least) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = left; x < right; ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += std::abs(qRed(pixel) - qRed(colour)) < 60 &&
                     std::abs(qGreen(pixel) - qGreen(colour)) < 60 &&
                     std::abs(qBlue(pixel) - qBlue(colour)) < 60;
        }
        if (count >= least) {
            rows.push_back(y);
        }
    }
    return rows;
}

// Notes of any length are printed whole: wrapped at word boundaries and
// continued on further pages, each line on one page only, every page
// numbered.
TEST_F(GraphReportTest, NotesArePrintedWholeAcrossAsManyPagesAsTheyNeed) {
    const PressureCurve curve =
        RecordedRun(600, [](int channel, int) { return 20 * (channel + 1); });
    const QString longLine = QStringLiteral(
        "pacientka udává tlak na hrudi po námaze, bez dušnosti, odezní v klidu do deseti minut, "
        "opakuje se asi dvakrát týdně, naposledy včera večer při chůzi do schodů konecřádku");
    struct Case {
        const char* name;
        int lines;
        int leastPages;
        int mostPages;
    };
    for (const Case& test : {Case{"short", 3, 1, 2}, Case{"over three pages", 160, 4, 8}}) {
        SCOPED_TRACE(test.name);
        ReportContents report = OneMeasurement(curve);
        QStringList notes{QStringLiteral("poznámky:")};
        for (int line = 1; line <= test.lines; ++line) {
            notes << QStringLiteral("řádek%1 ").arg(line, 3, 10, QLatin1Char('0')) + longLine;
        }
        report.measurements[0].notes = notes.join(u'\n');
        Print(report);

        const int pages = PageCount(pdf);
        ASSERT_GE(pages, test.leastPages);
        ASSERT_LE(pages, test.mostPages);
        std::vector<int> pageOfLine(std::size_t(test.lines) + 1, 0);
        for (int page = 1; page <= pages; ++page) {
            const QString text = PageText(pdf, page);
            EXPECT_TRUE(text.contains(QStringLiteral("strana %1 z %2").arg(page).arg(pages)))
                << page;
            const auto markers =
                QRegularExpression(QStringLiteral("řádek(\\d{3})")).globalMatch(text);
            for (auto it = markers; it.hasNext();) {
                const int line = it.next().captured(1).toInt();
                EXPECT_EQ(pageOfLine[std::size_t(line)], 0) << "line " << line << " twice";
                pageOfLine[std::size_t(line)] = page;
            }
        }
        for (int line = 1; line <= test.lines; ++line) {
            EXPECT_NE(pageOfLine[std::size_t(line)], 0) << "line " << line << " is missing";
        }
        // Each long line is wrapped, not cut: its last word follows it on
        // the same page, once per line.
        const QString text = WholeText(pdf);
        EXPECT_EQ(text.count(QStringLiteral("konecřádku")), test.lines);
        EXPECT_TRUE(text.contains(QStringLiteral("Podpis lékaře:")));
    }
}

TEST_F(GraphReportTest, LengthOfARunIsFromItsFirstSampleToItsLast) {
    // A 12-second run holds the samples 0 to 1200, a 3-second one 0 to 300.
    for (const int last : {1200, 300}) {
        const PressureCurve curve = RecordedRun(last, [](int, int) { return 50; });
        ReportContents report = OneMeasurement(curve);
        Print(report);
        const QString text = WholeText(pdf);
        EXPECT_TRUE(text.contains(
            QStringLiteral("1. měření: 15.03.2023 - 12:00, délka %1,00 s").arg(last / 100)))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Upozornění"))) << "no readout came late";
    }
}

TEST_F(GraphReportTest, HeaderNamesClinicPatientDoctorCursorsAndWhatTheGraphShows) {
    const PressureCurve curve =
        RecordedRun(1200, [](int channel, int time) { return time + channel; });
    ReportContents report = OneMeasurement(curve);
    report.clinic = {QStringLiteral("Kardiologická ambulance MUDr. Černý"),
                     QStringLiteral("Údolní 53\n602 00 Brno")};
    report.patient =
        ReportPatient{QStringLiteral("Nováková Jana"), QStringLiteral("855215-1234"),
                      QStringLiteral("15. 2. 1985"), QStringLiteral("žena"), QStringLiteral("111")};
    report.doctor = QStringLiteral("Petr Černý");
    report.measurements[0].lateReadouts = 3;
    GraphCursors cursors;
    cursors.Click(100);
    cursors.Click(300);
    report.cursors = SummariseCursors(cursors, report.scene);
    Print(report);

    ASSERT_EQ(PageCount(pdf), 2);
    const QString text = WholeText(pdf);
    for (const QString& expected : {
             QStringLiteral("Kardiologická ambulance MUDr. Černý"),
             QStringLiteral("602 00 Brno"),
             QStringLiteral("Pacient: Nováková Jana, RČ: 855215-1234"),
             QStringLiteral("datum narození: 15. 2. 1985, pohlaví: žena, pojišťovna: 111"),
             QStringLiteral("Lékař: Petr Černý"),
             QStringLiteral("Upozornění: 1. měření – pozdních odečtů sondy: 3"),
             QStringLiteral("Graf: úsek zobrazený na obrazovce, 0,00 s až 6,00 s"),
             QStringLiteral("Kurzory: kurzor 1: 1,00 s, kurzor 2: 3,00 s, Δt = 2,00 s"),
             QStringLiteral("strana 1 z 2"),
             QStringLiteral("strana 2 z 2"),
             QStringLiteral("Vytištěno 17. 12. 2026 10:30"),
         }) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }
    // The cursors stand on the graph as lines in their colours.
    const QImage page = PageImage(pdf, 1);
    for (const auto& [time, colour] :
         {std::pair{100, qRgb(0, 0, 160)}, std::pair{300, qRgb(160, 0, 160)}}) {
        const int x = int(std::lround(frameLeft + frameWidth * time / 600));
        int coloured = 0;
        for (int column = x - 1; column <= x + 1; ++column) {
            for (int y = 0; y < page.height(); ++y) {
                const QRgb pixel = page.pixel(column, y);
                coloured += std::abs(qRed(pixel) - qRed(colour)) < 50 &&
                            std::abs(qGreen(pixel) - qGreen(colour)) < 50 &&
                            std::abs(qBlue(pixel) - qBlue(colour)) < 50;
            }
        }
        EXPECT_GT(coloured, frameHeight / 3) << "cursor at " << time;
    }
    // Channel B between the cursors: 101 at 1 s, 301 at 3 s, mean 201.
    const QString table = PageLayoutText(pdf, 1) + PageLayoutText(pdf, 2);
    EXPECT_TRUE(table.contains(
        QRegularExpression(QStringLiteral("1\\s?B\\s+101\\s+301\\s+200\\s+101\\s+301\\s+201,0"))))
        << table.toStdString();
}

// The phases between the markers are printed as a table, a row per
// channel with its figures; a phase whose marker shares its sample with
// the next one has its row alone. Without markers there is no table.
TEST_F(GraphReportTest, PhasesBetweenMarkersArePrintedWithTheirFigures) {
    // A rests at 10, is squeezed to 60 from 2 s, eases to 20 from 3 s; B
    // stays at 20.
    const PressureCurve curve = RecordedRun(599, [](int channel, int time) {
        if (channel != 0) {
            return 20;
        }
        return time < 200 ? 10 : time < 300 ? 60 : 20;
    });
    ReportContents report = OneMeasurement(curve);
    Print(report);
    EXPECT_FALSE(WholeText(pdf).contains(QStringLiteral("Fáze")));

    report.measurements[0].phases = ReportPhases(curve, {{0, QStringLiteral("klid")},
                                                         {200, QStringLiteral("stah")},
                                                         {300, QStringLiteral("kašel")},
                                                         {300, QStringLiteral("uvolnění")}});
    Print(report);
    QString text;
    for (int page = 1; page <= PageCount(pdf); ++page) {
        text += PageLayoutText(pdf, page);
    }
    const QString minus = QStringLiteral("[-\\x{2212}]");
    for (const QString& row : {
             QStringLiteral("Fáze – 1. měření"),
             // Two-word heads take two lines.
             QStringLiteral("čas\\s+nad ½\\n\\s*fáze\\s+od\\s+do\\s+kanál\\s+průměr\\s+"
                            "minimum\\s+maximum\\s+maxima\\s+vzestup\\s+vzestupu\\n"),
             QStringLiteral("klid\\s+0,00 s\\s+2,00 s\\s+A\\s+10,0\\s+10\\s+10\\s+0,00 s\n"),
             QStringLiteral("\n\\s+B\\s+20,0\\s+20\\s+20\\s+0,00 s\n"),
             QStringLiteral("stah\\s+2,00 s\\s+3,00 s\\s+A\\s+60,0\\s+60\\s+60\\s+2,00 s\\s+"
                            "50,0\\s+1,00 s\n"),
             QStringLiteral("\n\\s+B\\s+20,0\\s+20\\s+20\\s+2,00 s\\s+0,0\\s+0,00 s\n"),
             QStringLiteral("kašel\\s+3,00 s\\s+3,00 s\n"),
             QStringLiteral("uvolnění\\s+3,00 s\\s+6,00 s\\s+A\\s+20,0\\s+20\\s+20\\s+3,00 s\\s+") +
                 minus + QStringLiteral("40,0\\s+0,00 s\n"),
         }) {
        EXPECT_TRUE(text.contains(QRegularExpression(row))) << row.toStdString() << "\n"
                                                            << text.toStdString();
    }
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\n\\s+E\\s+20,0"))), 3)
        << text.toStdString();
}

// Channels of one colour differ on paper by their line style; each is
// drawn at its value from the samples, not from the screen's bitmap.
TEST_F(GraphReportTest, ChannelsInOneColourDifferByLineStyleAtTheirValues) {
    const std::array<int, 5> levels = {30, 70, 110, 150, 190};
    const PressureCurve curve =
        RecordedRun(600, [&](int channel, int) { return levels[std::size_t(channel)]; });
    Print(OneMeasurement(curve, Qt::black));
    const QImage page = PageImage(pdf, 1);
    ASSERT_FALSE(page.isNull());

    const std::vector<int> frameRows =
        RowsOf(page, qRgb(0, 0, 0), int(frameLeft) + 5, int(frameLeft + frameWidth) - 5,
               int(frameWidth * 0.97));
    ASSERT_GE(frameRows.size(), 2u) << "the frame's top and bottom edges";
    const double bottom = frameRows.back();
    std::vector<double> inked;
    for (int channel = 0; channel < 5; ++channel) {
        SCOPED_TRACE(channel);
        // Where the value lies in the frame, give or take a point.
        const int expected =
            int(std::lround(bottom - frameHeight * levels[std::size_t(channel)] / 256.0));
        double best = 0;
        for (int y = expected - 1; y <= expected + 1; ++y) {
            int dark = 0;
            const int left = int(frameLeft) + 10;
            const int right = int(frameLeft + frameWidth) - 10;
            for (int x = left; x < right; ++x) {
                dark += qGray(page.pixel(x, y)) < 160;
            }
            best = std::max(best, double(dark) / (right - left));
        }
        EXPECT_GT(best, 0.2) << "no line at row " << expected;
        inked.push_back(best);
    }
    // A is solid; B to E leave gaps, each its own share of the line.
    EXPECT_GT(inked[0], 0.95);
    for (std::size_t a = 1; a < inked.size(); ++a) {
        EXPECT_LT(inked[a], 0.9) << a;
        for (std::size_t b = a + 1; b < inked.size(); ++b) {
            EXPECT_GT(std::abs(inked[a] - inked[b]), 0.04) << a << " and " << b;
        }
    }
    const QString text = PageText(pdf, 1);
    for (const char* name : {"1 A", "1 B", "1 C", "1 D", "1 E"}) {
        const QRegularExpression caption(
            QString::fromUtf8(name).replace(u' ', QStringLiteral("\\s?")));
        EXPECT_GE(text.count(caption), 2) << name << ": in the legend and at its end";
    }
}

// The second measurement is read on its own time axis: an event at its
// 1.00 s shows under the first measurement's 0.40 s when it is scrolled
// 0.60 s ahead, and the report says so.
TEST_F(GraphReportTest, SecondMeasurementKeepsItsOwnScrollPosition) {
    const PressureCurve first = RecordedRun(600, [](int, int) { return 40; });
    const PressureCurve second =
        RecordedRun(600, [](int, int time) { return time < 100 ? 60 : 180; });
    ReportContents report = OneMeasurement(first, Qt::green);
    report.scene.second = &second;
    report.scene.curves[6] = {true, Qt::red};
    report.scene.secondPosition = 60;
    report.measurements.push_back(
        {1, QStringLiteral("01.02.2025 10:15"), second.LastTime(), 60, QString()});
    Print(report);

    const QString text = PageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("posunuto o 0,60 s proti 1. měření")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2. měření t [s]")));
    EXPECT_TRUE(PageLayoutText(pdf, 1).contains(
        QRegularExpression(QStringLiteral("0,60 +0,80 +1,00 +1,20"))))
        << "the second measurement's times under the graph";

    // The red step stands at the first measurement's 0.40 s.
    const QImage page = PageImage(pdf, 1);
    const double stepX = frameLeft + frameWidth * 40 / 600;
    int columnOfStep = -1;
    int longest = 0;
    for (int x = int(frameLeft); x < int(frameLeft + frameWidth); ++x) {
        int red = 0;
        for (int y = 0; y < page.height(); ++y) {
            const QRgb pixel = page.pixel(x, y);
            red += qRed(pixel) > 180 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
        }
        if (red > longest) {
            longest = red;
            columnOfStep = x;
        }
    }
    EXPECT_GT(longest, 30) << "the step is a vertical red line";
    EXPECT_NEAR(columnOfStep, stepX, 2.0);
}

TEST_F(GraphReportTest, WholeRunIsDrawnWindowAfterWindow) {
    const PressureCurve curve = RecordedRun(1800, [](int, int time) { return time / 10; });
    ReportContents report = OneMeasurement(curve);
    report.span = ReportSpan::WholeRun;
    Print(report);
    const QString text = WholeText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Graf: celé měření, 0,00 s až 18,00 s")))
        << text.toStdString();
    // Three graphs, the last one's times running to 17,80 s.
    EXPECT_TRUE(text.contains(QStringLiteral("17,80")));
    EXPECT_GE(PageCount(pdf), 2);
}

TEST_F(GraphReportTest, A4InEitherOrientation) {
    const PressureCurve curve = RecordedRun(600, [](int, int) { return 50; });
    struct Case {
        QPageLayout::Orientation orientation;
        const char* size;
    };
    for (const Case& test : {Case{QPageLayout::Landscape, "842 x 595 pts (A4)"},
                             Case{QPageLayout::Portrait, "595 x 842 pts (A4)"}}) {
        Print(OneMeasurement(curve), test.orientation);
        EXPECT_TRUE(Poppler("pdfinfo", {pdf}).contains(QString::fromLatin1(test.size)))
            << test.size;
        EXPECT_TRUE(PageText(pdf, 1).contains(QStringLiteral("5,80"))) << "the whole window";
    }
}

TEST_F(GraphReportTest, NothingShownPrintsTheEmptyGraphOnOnePage) {
    ReportContents report;
    report.printed = QDateTime(QDate(2026, 12, 17), QTime(10, 30));
    for (const ReportSpan span : {ReportSpan::VisibleWindow, ReportSpan::WholeRun}) {
        report.span = span;
        Print(report);
        ASSERT_EQ(PageCount(pdf), 1);
        const QString text = PageText(pdf, 1);
        EXPECT_TRUE(text.contains(QStringLiteral("strana 1 z 1")));
        EXPECT_FALSE(text.contains(QStringLiteral("měření:")));
    }
}

TEST(ReportLayoutTest, PartsGoOnTheNextPageWhenTheyDoNotFit) {
    struct Case {
        std::vector<double> heights;
        std::vector<int> pages;
    };
    for (const Case& test : {
             Case{{}, {}},
             Case{{40, 60}, {0, 0}},
             Case{{40, 61}, {0, 1}},
             Case{{150, 10}, {0, 1}}, // too high for a page: a page of its own
             Case{{10, 150, 10}, {0, 1, 2}},
             Case{{30, 30, 30, 30, 30}, {0, 0, 0, 1, 1}},
         }) {
        EXPECT_EQ(PageOfEachPart(test.heights, 100), test.pages);
    }
}

TEST(ReportLayoutTest, StretchesCoverTheWindowOrEverySample) {
    PressureCurve first;
    PressureCurve second;
    for (int t = 0; t <= 1200; ++t) {
        first.Append(std::uint16_t(t), 1, 1, 1, 1, 1);
        if (t <= 300) {
            second.Append(std::uint16_t(t), 1, 1, 1, 1, 1);
        }
    }
    GraphScene scene;
    scene.first = &first;
    scene.curves[0].visible = true;
    scene.firstPosition = 150;
    const auto starts = [](const std::vector<TimeStretch>& stretches) {
        std::vector<int> from;
        for (const TimeStretch& stretch : stretches) {
            from.push_back(stretch.from);
            EXPECT_EQ(stretch.to - stretch.from, stretches.front().to - stretches.front().from);
        }
        return from;
    };
    EXPECT_EQ(starts(ReportStretches(scene, ReportSpan::VisibleWindow, 1, 1)), std::vector{150});
    EXPECT_EQ(starts(ReportStretches(scene, ReportSpan::WholeRun, 1, 1)), (std::vector{0, 600}));
    EXPECT_EQ(starts(ReportStretches(scene, ReportSpan::WholeRun, 2, 1)),
              (std::vector{0, 300, 600, 900}));
    // The second measurement scrolled to 400 starts 250 before the first.
    scene.second = &second;
    scene.curves[6].visible = true;
    scene.secondPosition = 400;
    EXPECT_EQ(starts(ReportStretches(scene, ReportSpan::WholeRun, 1, 1)),
              (std::vector{-250, 350, 950}));
    // Between the cursors: windows from the first until they reach the
    // second; the visible window while fewer than two cursors stand.
    EXPECT_EQ(
        starts(ReportStretches(scene, ReportSpan::BetweenCursors, 1, 1, TimeStretch{100, 1300})),
        (std::vector{100, 700}));
    EXPECT_EQ(
        starts(ReportStretches(scene, ReportSpan::BetweenCursors, 1, 1, TimeStretch{100, 1301})),
        (std::vector{100, 700, 1300}));
    EXPECT_EQ(starts(ReportStretches(scene, ReportSpan::BetweenCursors, 1, 1)), std::vector{150});
}

// A minute-long run: channel A flat at 100 in red, B at 200 in blue, C to
// E at 150 in black; cursors at 10 s and 30 s.
class PrintOptionsReportTest : public GraphReportTest {
protected:
    PrintOptionsReportTest()
        : curve(RecordedRun(6000,
                            [](int channel, int) {
                                return channel == 0 ? 100 : channel == 1 ? 200 : 150;
                            })),
          report(OneMeasurement(curve)) {
        report.scene.curves[0].colour = Qt::red;
        report.scene.curves[1].colour = Qt::blue;
        report.patient =
            ReportPatient{QStringLiteral("Nováková Jana"), QStringLiteral("855215-1234"), QString(),
                          QString(), QStringLiteral("111")};
        report.doctor = QStringLiteral("Petr Černý");
        report.measurements[0].notes = QStringLiteral("v klidu vleže");
        cursors.Click(1000);
        cursors.Click(3000);
        report.cursors = SummariseCursors(cursors, report.scene);
    }

    // The report of the chosen curves, their cursor readings among them,
    // as the graph page composes it.
    void Choose(ReportContents& chosen) {
        KeepPrintedCurves(chosen.scene, chosen.options);
        chosen.cursors = SummariseCursors(cursors, chosen.scene);
    }

    // The rows of the page's graph area inked in this colour.
    std::vector<int> CurveRows(const QImage& page, QRgb colour) {
        return RowsOf(page, colour, int(frameLeft) + 10, int(frameLeft + frameWidth) - 10,
                      int(frameWidth * 0.5));
    }

    PressureCurve curve;
    ReportContents report;
    GraphCursors cursors;
};

TEST_F(PrintOptionsReportTest, CurvesSpansAndScalesAsChosen) {
    struct Case {
        const char* name;
        std::function<void(PrintOptions&, ReportSpan&)> choose;
        std::vector<QString> present;
        std::vector<QString> absent;
        bool blueCurve = true;
    };
    const std::vector<Case> cases = {
        {"as it always was",
         [](PrintOptions&, ReportSpan&) {},
         {QStringLiteral("úsek zobrazený na obrazovce, 0,00 s až 6,00 s"),
          QStringLiteral("Měřítko X: 1:1, Y: 1:1")},
         {}},
        {"channels A and C",
         [](PrintOptions& options, ReportSpan&) {
             options.curves = {true, false, true, false, false, false};
         },
         {QStringLiteral("1 A"), QStringLiteral("1 C")},
         {QStringLiteral("1 B"), QStringLiteral("1 D"), QStringLiteral("1 E")},
         false},
        {"whole run at the display's zoom",
         [](PrintOptions&, ReportSpan& span) { span = ReportSpan::WholeRun; },
         {QStringLiteral("celé měření, 0,00 s až 60,00 s"), QStringLiteral("59,80")},
         {}},
        {"between the cursors at the display's zoom",
         [](PrintOptions&, ReportSpan& span) { span = ReportSpan::BetweenCursors; },
         // Windows of 6 s from one cursor on until they reach the other.
         {QStringLiteral("úsek mezi kurzory, 10,00 s až 34,00 s")},
         {}},
        {"between the cursors across the page",
         [](PrintOptions& options, ReportSpan& span) {
             span = ReportSpan::BetweenCursors;
             options.scale = PrintScale::FitToPage;
         },
         {QStringLiteral("úsek mezi kurzory, 10,00 s až 30,00 s"),
          QStringLiteral("Měřítko X: na šířku stránky, Y: 1:1")},
         {}},
        {"whole run across the page",
         [](PrintOptions& options, ReportSpan& span) {
             span = ReportSpan::WholeRun;
             options.scale = PrintScale::FitToPage;
         },
         // One graph: its last time label at 58 s, none at 59,80 s.
         {QStringLiteral("celé měření, 0,00 s až 60,00 s"), QStringLiteral("58,00")},
         {QStringLiteral("59,80")}},
        {"whole run at one second per centimetre",
         [](PrintOptions& options, ReportSpan& span) {
             span = ReportSpan::WholeRun;
             options.scale = PrintScale::Fixed;
             options.millisecondsPerCentimetre = 1000;
         },
         // 24,5 cm of graph: three graphs of 24,5 s.
         {QStringLiteral("celé měření, 0,00 s až 73,50 s"),
          QStringLiteral("Měřítko X: 1 s/cm, Y: 50/cm")},
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ReportContents chosen = report;
        test.choose(chosen.options, chosen.span);
        Choose(chosen);
        Print(chosen);
        const QString text = WholeText(pdf);
        // The text as pdftotext gives it, a space between two words at
        // times left out.
        const auto holds = [&](const QString& words) {
            return text.contains(QRegularExpression(QRegularExpression::escape(words).replace(
                QStringLiteral("\\ "), QStringLiteral("\\s?"))));
        };
        for (const QString& expected : test.present) {
            EXPECT_TRUE(holds(expected)) << expected.toStdString() << "\n" << text.toStdString();
        }
        for (const QString& unexpected : test.absent) {
            EXPECT_FALSE(holds(unexpected)) << unexpected.toStdString();
        }
        const QImage page = PageImage(pdf, 1);
        EXPECT_FALSE(CurveRows(page, qRgb(255, 0, 0)).empty()) << "channel A is printed";
        EXPECT_EQ(!CurveRows(page, qRgb(0, 0, 255)).empty(), test.blueCurve) << "channel B";
    }
}

// A fixed value scale puts 100 values, from A at 100 to B at 200, that
// many centimetres apart; the display's scale keeps the display's
// proportions.
TEST_F(PrintOptionsReportTest, ValuesLieTheirCentimetresApartAtAFixedScale) {
    struct Case {
        PrintScale scale;
        int valuesPerCentimetre;
        double distance; // in points
    };
    for (const Case& test : {
             Case{PrintScale::AsDisplayed, 50, frameHeight * 100 / 256},
             Case{PrintScale::Fixed, 50, 2 * 10 * pointsPerMillimetre},
             Case{PrintScale::Fixed, 20, 5 * 10 * pointsPerMillimetre},
         }) {
        SCOPED_TRACE(test.valuesPerCentimetre);
        report.options.scale = test.scale;
        report.options.valuesPerCentimetre = test.valuesPerCentimetre;
        Print(report);
        const QImage page = PageImage(pdf, 1);
        const std::vector<int> red = CurveRows(page, qRgb(255, 0, 0));
        const std::vector<int> blue = CurveRows(page, qRgb(0, 0, 255));
        ASSERT_FALSE(red.empty());
        ASSERT_FALSE(blue.empty());
        const double redRow = (red.front() + red.back()) / 2.0;
        const double blueRow = (blue.front() + blue.back()) / 2.0;
        EXPECT_NEAR(redRow - blueRow, test.distance, 1.5);
    }
}

TEST_F(PrintOptionsReportTest, GridIsLeftOutWhenChosen) {
    // Rows of light grey across most of the frame: the grid's lines.
    const auto gridRows = [&] {
        const QImage page = PageImage(pdf, 1);
        const int left = int(frameLeft) + 2;
        const int right = int(frameLeft + frameWidth) - 2;
        int rows = 0;
        for (int y = 0; y < page.height(); ++y) {
            int grey = 0;
            for (int x = left; x < right; ++x) {
                const QRgb pixel = page.pixel(x, y);
                grey += std::abs(qRed(pixel) - 200) < 25 && std::abs(qGreen(pixel) - 200) < 25 &&
                        std::abs(qBlue(pixel) - 200) < 25;
            }
            rows += grey > (right - left) * 8 / 10;
        }
        return rows;
    };
    Print(report);
    EXPECT_GE(gridRows(), 10);
    report.options.grid = false;
    Print(report);
    EXPECT_EQ(gridRows(), 0);
}

// "Tisk" with the settings changed: the graphs alone, each page headed with
// the chosen fields and its number, the time running on from page to page.
TEST_F(PrintOptionsReportTest, GraphPrintoutRunsOverPagesUnderItsHeader) {
    report.graphPrintout = true;
    report.span = ReportSpan::WholeRun;
    report.options.scale = PrintScale::Fixed;
    report.options.millisecondsPerCentimetre = 1000;
    struct Case {
        std::uint8_t fields;
        QString header;
        bool notes;
    };
    for (const Case& test : {
             Case{headerPatientName | headerBirthNumber,
                  QStringLiteral("Nováková Jana, RČ: 855215-1234"), false},
             Case{headerDoctor | headerPrintedAt | headerNotes,
                  QStringLiteral("Lékař: Petr Černý, Vytištěno 17. 12. 2026 10:30"), true},
         }) {
        SCOPED_TRACE(test.header.toStdString());
        report.options.headerFields = test.fields;
        Print(report);
        ASSERT_EQ(PageCount(pdf), 3);
        // The first time under each page's graph: 0, 24,5 and 49 s.
        const std::array<QString, 3> starts = {QStringLiteral("0,00"), QStringLiteral("24,50"),
                                               QStringLiteral("49,00")};
        for (int page = 1; page <= 3; ++page) {
            const QString text = PageText(pdf, page);
            EXPECT_TRUE(text.contains(QStringLiteral("strana %1 z 3").arg(page))) << page;
            EXPECT_TRUE(text.contains(test.header)) << text.toStdString();
            EXPECT_TRUE(text.contains(starts[std::size_t(page - 1)])) << page;
            EXPECT_EQ(text.contains(QStringLiteral("Nováková")),
                      (test.fields & headerPatientName) != 0);
        }
        const QString text = WholeText(pdf);
        for (const char* reportOnly : {"Protokol měření", "Podpis lékaře", "Kurzory"}) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(reportOnly))) << reportOnly;
        }
        EXPECT_EQ(PageText(pdf, 3).contains(QStringLiteral("v klidu vleže")), test.notes);
    }
}

} // namespace
