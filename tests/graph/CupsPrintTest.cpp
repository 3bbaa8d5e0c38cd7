#include "PrivatePrintSystem.h"

#include "ModalDialog.h"
#include "RecordingMessageService.h"
#include "RenderedPdf.h"
#include "graph/GraphPage.h"
#include "model/AppState.h"
#include "model/Exceptions.h"
#include "model/PressureCurve.h"
#include "widgets/PaintBox.h"

#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Printing the graph page through a real print system: the print dialog's
// choice of a queue of the test's own CUPS daemon.
class CupsPrint : public testing::Test {
protected:
    static void SetUpTestSuite() { printSystem = new PrivatePrintSystem; }
    static void TearDownTestSuite() {
        delete printSystem;
        printSystem = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(printSystem->Failure().isEmpty()) << printSystem->Failure().toStdString();
        state.SetStartValues();
        ClearDisplay(page.Display());
        page.ResetView();
        // A rising curve, so that the page shows more than the grid.
        auto curve = std::make_unique<PressureCurve>(45000.5);
        for (int t = 0; t < 400; ++t) {
            const auto value = std::uint16_t(100 + t);
            curve->Append(std::uint16_t(t), value, value, value, value, value);
        }
        state.run.curve = std::move(curve);
        page.TakeNewRun();
        state.session.patientLoaded = true;
        state.session.patient.surname.SetText(QStringLiteral("Novák"));
        state.session.patient.birthNumber.SetText(QStringLiteral("800101-1234"));
    }

    // Chooses the queue in the print dialog and confirms; `printed` gets
    // the picture as it was when the dialog closed.
    void ChooseQueue(const QString& queue, QImage* printed = nullptr) {
        WhenShown<QPrintDialog>(page, [this, queue, printed](QPrintDialog& dialog) {
            auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            const int index = printers->findText(queue);
            ASSERT_GE(index, 0) << "the dialog does not offer " << queue.toStdString();
            printers->setCurrentIndex(index);
            if (printed != nullptr) {
                *printed = page.Display().Image().copy();
            }
            dialog.accept();
        });
    }

    static PrivatePrintSystem* printSystem;
    MessageRecorder messages;
    AppState state;
    QImage graphBitmap = MakeDisplayImage();
    GraphPage page{state.view, state.run, state.session, graphBitmap, nullptr};
};

PrivatePrintSystem* CupsPrint::printSystem = nullptr;

// The first pixel of the blue mark, scanning row by row.
QPoint FindMark(const QImage& page) {
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (Near(page.pixel(x, y), qRgb(0, 0, 255))) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

TEST_F(CupsPrint, GraphComesOutOfTheChosenQueueOnItsPaper) {
    {
        // A mark in the picture's corner to find it again on the page.
        QPainter painter(&page.Display().Image());
        painter.fillRect(0, 0, 10, 5, Qt::blue);
    }
    QImage picture;
    ChooseQueue(QStringLiteral("Pdf"), &picture);
    page.findChild<QPushButton*>(QStringLiteral("Button7"))->click();
    EXPECT_TRUE(messages.service.shown.empty());
    ASSERT_TRUE(printSystem->WaitUntilIdle(QStringLiteral("Pdf")));
    EXPECT_EQ(printSystem->JobsOf(QStringLiteral("Pdf")), 1);

    const QString output = printSystem->OutputOf(QStringLiteral("Pdf"));
    QFile pdf(output);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "CUPS wrote nothing";
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    const QImage rendered = RenderBack(output);
    ASSERT_FALSE(rendered.isNull());
    // A4 is 210 × 297 mm: 1240 × 1754 pixels at 150 dpi.
    EXPECT_NEAR(rendered.width(), 1240, 1);
    EXPECT_NEAR(rendered.height(), 1754, 1);

    // The picture comes back pixel for pixel from its corner on.
    const QPoint corner = FindMark(rendered);
    ASSERT_GE(corner.x(), 0) << "no picture on the page";
    ASSERT_LE(corner.x() + picture.width(), rendered.width());
    ASSERT_LE(corner.y() + picture.height(), rendered.height());
    int matching = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            matching += Near(rendered.pixel(corner + QPoint(x, y)), picture.pixel(x, y));
        }
    }
    EXPECT_GT(matching, picture.width() * picture.height() * 99 / 100);
    // The patient's header is printed above it.
    int ink = 0;
    for (int y = 0; y < corner.y(); ++y) {
        for (int x = 0; x < rendered.width(); ++x) {
            ink += qGray(rendered.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 100) << "no header above the picture";
}

TEST_F(CupsPrint, QueueThatWouldNotPrintGivesThePrinterErrorWithItsReasonAndKeepsNoJob) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Stopped"),
         QStringLiteral("Tiskárna „Stopped“ je zastavena, tiskový systém (CUPS) uvádí: Došel "
                        "toner")},
        {QStringLiteral("Rejecting"),
         QStringLiteral("Tiskárna „Rejecting“ nepřijímá úlohy, tiskový systém (CUPS) uvádí: V "
                        "opravě")},
    };
    for (const auto& [queue, detail] : cases) {
        SCOPED_TRACE(queue.toStdString());
        ChooseQueue(queue);
        // Called directly: the program-wide handler catches what leaves a
        // click and shows the printer error with the detail.
        try {
            page.Print();
            ADD_FAILURE() << "printed to a queue that would not print";
        } catch (const EPrinter& refused) {
            EXPECT_EQ(refused.Detail().toStdString(), detail.toStdString());
        }
        EXPECT_EQ(printSystem->JobsOf(queue), 0);
        EXPECT_FALSE(QFile::exists(printSystem->OutputOf(queue)));
        EXPECT_TRUE(page.findChildren<QPrintDialog*>().isEmpty());
    }
    EXPECT_TRUE(messages.service.shown.empty()) << "the print system has queues";
}

} // namespace
