/*
 * Tests how the display picture and an optional patient header are laid out on a printed page.
 * RecordingPage is a paint device whose own engine keeps each drawn picture's target rectangle and
 * each text item's position and text. This lets PaintPrintout's layout be checked on pages of
 * chosen pixel sizes without a printer. The other tests print through QPrinter into a PDF and
 * render it back at a quarter of its resolution to compare pixels. They also build the header from
 * a patient record, and check that the written file ends up with mode 0600 whatever the umask or
 * the mode of a file it replaces.
 */
#include "graph/GraphPrinter.h"
#include "RenderedPdf.h"
#include "TempWorkDir.h"
#include "model/PatientRecord.h"
#include "widgets/PaintBox.h"

#include <QFile>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QTextItem>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <vector>

namespace {

// A page that records where the printout puts its picture and its text.
class RecordingPage : public QPaintDevice {
public:
    // The vectors are declared before the engine, so they exist when the engine, which keeps a
    // reference to this page, starts receiving draw calls.
    RecordingPage(int widthPixels, int heightPixels)
        : width(widthPixels), height(heightPixels), engine(*this) {}

    // paintEngine is const yet hands out a modifiable engine, which is why the engine member is
    // mutable.
    QPaintEngine* paintEngine() const override { return &engine; }

    std::vector<QRectF> pictures;
    std::vector<QPointF> textBaselines;
    std::vector<QString> texts;

protected:
    // Sizes in millimetres are derived from pixels at printResolution; at 600 dpi a width of 4680
    // pixels gives int(4680 × 25.4 / 600) = int(198.12) = 198 mm.
    int metric(PaintDeviceMetric metric) const override {
        constexpr double millimetresPerInch = 25.4;
        switch (metric) {
        case PdmWidth:
            return width;
        case PdmHeight:
            return height;
        case PdmWidthMM:
            return int(width * millimetresPerInch / printResolution);
        case PdmHeightMM:
            return int(height * millimetresPerInch / printResolution);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return printResolution;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        // Metrics not listed above report 0.
        return 0;
    }

private:
    // Claims all features so QPainter passes pixmaps, images and text straight to it; begin and
    // end always succeed, state changes are ignored, and only these three draw calls are recorded.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(RecordingPage& recordingPage)
            : QPaintEngine(QPaintEngine::AllFeatures), page(recordingPage) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        Type type() const override { return User; }
        // Only the target rectangle is kept; the pixels and the source rectangle are dropped.
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override {
            page.pictures.push_back(r);
        }
        void drawImage(const QRectF& r, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {
            page.pictures.push_back(r);
        }
        // The point recorded is where QPainter places the text item's baseline start.
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            page.textBaselines.push_back(p);
            page.texts.push_back(item.text());
        }

    private:
        RecordingPage& page;
    };

    int width;
    int height;
    mutable Engine engine;
};

// A blank display image; the cases below expect it at 600 by 256 pixels, or 2400 by 1024 when
// enlarged fourfold.
QImage GraphPicture() {
    QImage picture = MakeDisplayImage();
    ClearDisplayImage(picture);
    return picture;
}

// Takes the form that PrintHeader builds from surname, first name and birth number.
const QString header = QStringLiteral("Nováková Žofie, RČ:805512-1234");

// Line height and ascent of the header font on a 600 dpi page.
QFontMetrics HeaderMetrics(QPaintDevice& page) {
    // At 600 dpi an 8-point font spans about 67 pixels, so the line height must exceed 40.
    return QFontMetrics(QFont(QStringLiteral("MS Sans Serif"), 8), &page);
}

// Width and height are device pixels; enlarged tells whether the picture is expected at four times
// its size.
struct PageCase {
    const char* name;
    int width;
    int height;
    bool withHeader;
    bool enlarged;
};

// As the cases show, the picture keeps its fourfold size unless the page is both too narrow and
// too low, and only then is drawn at 600 by 256.
TEST(GraphPrinter, PictureAndHeaderOnThePage) {
    // 7.8 × 11.0 inches printable: A4 and Letter both give about this.
    const std::vector<PageCase> cases = {
        {"A4 without patient", 4680, 6600, false, true},
        {"A4 with patient", 4680, 6600, true, true},
        {"too narrow only", 2000, 6600, true, true},
        {"too low only", 4680, 900, false, true},
        {"too narrow and too low", 2400, 1000, true, false},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPage page(c.width, c.height);
        {
            // The painter lives in its own block so painting has ended before the recorded calls
            // are checked.
            QPainter painter(&page);
            PaintPrintout(painter, GraphPicture(),
                          c.withHeader ? std::optional<QString>(header) : std::nullopt);
        }
        const QFontMetrics metrics = HeaderMetrics(page);
        const int lineHeight = metrics.height();
        // The header uses three line heights above the picture: one line of space, the text, and
        // one line of gap; with a line height of 50 the picture starts at 150.
        const int top = c.withHeader ? 3 * lineHeight : 0;
        const QSize size = c.enlarged ? QSize(2400, 1024) : QSize(600, 256);
        ASSERT_EQ(page.pictures.size(), 1u);
        // The picture's left edge is 100 pixels in, with or without a header.
        EXPECT_EQ(page.pictures[0], QRectF(QPointF(100, top), size));
        if (c.withHeader) {
            ASSERT_EQ(page.texts.size(), 1u);
            EXPECT_EQ(page.texts[0], header);
            // The text starts 20 pixels in, with its top one line height down.
            EXPECT_EQ(page.textBaselines[0], QPointF(20, lineHeight + metrics.ascent()));
            EXPECT_GT(lineHeight, 40) << "8 points at 600 dpi";
        } else {
            EXPECT_TRUE(page.texts.empty());
        }
    }
}

TEST(GraphPrinter, HeaderFromThePatientRecord) {
    PatientRecord patient;
    patient.surname.SetText(QStringLiteral("Nováková"));
    patient.firstName.SetText(QStringLiteral("Žofie"));
    patient.birthNumber.SetText(QStringLiteral("805512-1234"));
    EXPECT_EQ(PrintHeader(patient), header);
}

TEST(GraphPrinter, PrintsIntoAPdfFile) {
    TempWorkDir dir;
    QImage picture = GraphPicture();
    {
        // A mark in the picture's corner to find it again on the page, and
        // a curve of one pixel's width.
        QPainter painter(&picture);
        painter.fillRect(0, 0, 10, 5, Qt::blue);
        painter.setPen(Qt::red);
        painter.drawLine(300, 20, 300, 200);
    }
    for (bool withHeader : {false, true}) {
        SCOPED_TRACE(withHeader ? "with patient" : "without patient");
        const QString file = dir.Path().c_str() + QStringLiteral("/graph%1.pdf").arg(withHeader);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // The same resolution as the recording page, so the expected offsets of 100 and 20 pixels
        // and three line heights apply here as well.
        printer.setResolution(printResolution);
        PrintGraph(printer, picture, withHeader ? std::optional<QString>(header) : std::nullopt);
        EXPECT_EQ(printer.docName(), "Vaskolin");
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

        // The rendered page covers the whole paper at a quarter of the device resolution, so the
        // fourfold picture comes back one to one.
        const QImage page = RenderBack(file);
        ASSERT_FALSE(page.isNull());
        // Device pixels of the printable area, then a quarter of them.
        const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
        const QRect printable = printer.pageRect(QPrinter::DevicePixel).toRect();
        // Layout coordinates start at the printable area, so its offset from the paper edge is
        // added before scaling by a quarter.
        const QPoint origin = printable.topLeft() - paper.topLeft();
        const int lineHeight = HeaderMetrics(printer).height();
        const int top = withHeader ? 3 * lineHeight : 0;
        const QPoint corner = (origin + QPoint(100, top)) / 4;
        // The picture comes back pixel for pixel, give or take the
        // rounding of its place.
        int matching = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                matching += Near(page.pixel(corner + QPoint(x, y)), picture.pixel(x, y));
            }
        }
        // Ninety-nine hundredths of 600 × 256 is 152064 pixels, so fewer than 1536 may differ.
        EXPECT_GT(matching, picture.width() * picture.height() * 99 / 100);
        const QRgb blue = qRgb(0, 0, 255);
        // The blue mark covers 10 by 5 pixels: (4, 2) lies inside it, while two pixels to the left
        // or above lie outside, which bounds the shift of the picture to under two pixels.
        EXPECT_TRUE(Near(page.pixel(corner + QPoint(4, 2)), blue));
        EXPECT_FALSE(Near(page.pixel(corner + QPoint(-2, 2)), blue));
        EXPECT_FALSE(Near(page.pixel(corner + QPoint(4, -2)), blue));
        // A thin curve keeps its colour on paper.
        const QRgb red = qRgb(255, 0, 0);
        // Rows 30, 100 and 190 lie within the line drawn from row 20 to 200. A one-column slack on
        // each side allows for rounding, and the colour tolerance is 8.
        for (int y : {30, 100, 190}) {
            bool found = false;
            for (int x = 299; x <= 301; ++x) {
                found = found || Near(page.pixel(corner + QPoint(x, y)), red, 8);
            }
            EXPECT_TRUE(found) << "red curve at row " << y;
        }

        // Anything dark above the picture is the header, which starts one
        // line height down and 20 pixels in.
        QRect ink;
        // Only rows above the picture are scanned, stopping one row short of its edge.
        for (int y = 0; y < corner.y() - 1; ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (qGray(page.pixel(x, y)) < 128) {
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        if (!withHeader) {
            EXPECT_TRUE(ink.isNull());
            continue;
        }
        ASSERT_FALSE(ink.isNull());
        // Bounds are in quarter pixels: 20 pixels in, and between one and two line heights down,
        // each with a pixel of slack.
        EXPECT_NEAR(ink.left(), (origin.x() + 20) / 4, 3);
        EXPECT_GE(ink.top(), (origin.y() + lineHeight) / 4 - 1);
        EXPECT_LE(ink.bottom(), (origin.y() + 2 * lineHeight) / 4 + 1);
        EXPECT_GT(ink.width(), 50);
    }
}

// The printout names the patient: whatever the umask, and whatever mode a
// file it replaces had, only its owner may read the file.
TEST(GraphPrinter, PrintedFileIsForItsOwnerOnly) {
    // existing holds the mode given to a file already at the output path; with nullopt no file
    // exists beforehand.
    struct Case {
        const char* name;
        std::optional<QFile::Permissions> existing;
    };
    const Case cases[] = {
        {"new file", std::nullopt},
        {"file readable by all",
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {"file writable by all", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                     QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther},
    };
    TempWorkDir dir;
    // Files are created open to everybody while the test runs.
    struct OpenUmask {
        mode_t before = ::umask(0);
        ~OpenUmask() { ::umask(before); }
    } openUmask;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QString::fromStdString((dir.Path() / "graph.pdf").string());
        // Each case starts without the file, so the new-file case really creates one.
        QFile::remove(file);
        if (c.existing) {
            // A 100000-byte filler of 'x'; the check at the end finds none of it, so the printout
            // replaced the whole old content.
            WriteWholeFile(file.toStdString(), std::string(100'000, 'x'));
            ASSERT_TRUE(QFile::setPermissions(file, *c.existing));
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        PrintGraph(printer, GraphPicture(), header);
        struct stat status {};
        ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &status), 0);
        // The mask 07777 keeps the setuid, setgid and sticky bits as well, so exactly owner read
        // and write must remain.
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        const std::string printed = ReadWholeFile(file.toStdString());
        EXPECT_EQ(printed.substr(0, 4), "%PDF");
        EXPECT_EQ(printed.find("xxxx"), std::string::npos) << "the old bytes are gone";
    }
}

} // namespace
