#include "GraphPrinter.h"

#include "model/Exceptions.h"
#include "model/MessageService.h"
#include "model/PatientRecord.h"
#include "platform/FileSystem.h"
#include "platform/PrintQueue.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace {
constexpr int enlargement = 4;
constexpr int pictureLeft = 100;
constexpr int headerLeft = 20;
constexpr int headerPointSize = 8;
// The print system's reason, or that it gives none.
QString Reason(const std::string& reason) {
    return reason.empty() ? QStringLiteral("důvod neuvádí") : QString::fromStdString(reason);
}

void RequireQueueTakingJobs(const QString& queue) {
    const PrintQueue::State state = PrintQueue::StateOf(queue.toStdString());
    switch (state.kind) {
    case PrintQueue::State::Kind::TakesJobs:
        return;
    case PrintQueue::State::Kind::Missing:
        throw EPrinter(QStringLiteral("Tiskárna „%1“ v tiskovém systému (CUPS) není.").arg(queue));
    case PrintQueue::State::Kind::Stopped:
        throw EPrinter(QStringLiteral("Tiskárna „%1“ je zastavena, tiskový systém (CUPS) uvádí: %2")
                           .arg(queue, Reason(state.reason)));
    case PrintQueue::State::Kind::Rejecting:
        throw EPrinter(
            QStringLiteral("Tiskárna „%1“ nepřijímá úlohy, tiskový systém (CUPS) uvádí: %2")
                .arg(queue, Reason(state.reason)));
    }
}

} // namespace

QPageLayout::Orientation PageOrientation(PrintOrientation orientation) {
    return orientation == PrintOrientation::Portrait ? QPageLayout::Portrait
                                                     : QPageLayout::Landscape;
}

QString PrintHeader(const PatientRecord& patient) {
    return patient.surname.Text() + QStringLiteral(" ") + patient.firstName.Text() +
           QStringLiteral(", RČ:") + patient.birthNumber.Text();
}

Message PrinterError(const QString& detail) {
    return {QStringLiteral("Chyba přístupu k tisku. Pravděpodobně není nainstalována tiskárna."),
            QStringLiteral("Chyba!"),
            MessageIcon::Warning,
            MessageButtons::Ok,
            MessageAnswer::Ok,
            detail};
}

void WarnWhenNoPrintQueue() {
    if (!PrintQueue::AnyQueue()) {
        Messages().Show(PrinterError(
            QStringLiteral("Není nastavena žádná tiskárna: tiskový systém (CUPS) nemá žádnou "
                           "tiskovou frontu. Tisknout lze jen do souboru PDF.")));
    }
}

void BeginPrintJob(QPrinter& printer, QPainter& painter) {
    printer.setDocName(QStringLiteral("Vaskolin"));
    if (!printer.isValid()) {
        throw EPrinter();
    }
    // The print system takes a job whatever its queue's state and never says
    // what became of it, so a queue that would not print it now is refused
    // before anything is sent.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        RequireQueueTakingJobs(printer.printerName());
    }
    // The printout names the patient: a file of it is for its owner only.
    const QString file = printer.outputFileName();
    if (!file.isEmpty() && !FileSystem::MakeOwnerOnlyFile(QFile::encodeName(file).toStdString())) {
        throw EPrinter();
    }
    if (!painter.begin(&printer)) {
        throw EPrinter();
    }
}

void PrintGraph(QPrinter& printer, const QImage& picture, const std::optional<QString>& header) {
    QPainter painter;
    BeginPrintJob(printer, painter);
    PaintPrintout(painter, picture, header);
    painter.end();
}

void PaintPrintout(QPainter& painter, const QImage& picture, const std::optional<QString>& header) {
    int top = 0;
    if (header) {
        painter.setFont(QFont(QStringLiteral("MS Sans Serif"), headerPointSize));
        const QFontMetrics metrics = painter.fontMetrics();
        const int lineHeight = metrics.height();
        painter.drawText(QPoint(headerLeft, lineHeight + metrics.ascent()), *header);
        top = 3 * lineHeight;
    }
    const QPaintDevice& page = *painter.device();
    const QSize enlarged = picture.size() * enlargement;
    const bool tooBig =
        page.width() < enlarged.width() + pictureLeft && page.height() < enlarged.height() + top;
    const QSize size = tooBig ? picture.size() : enlarged;
    // A printout goes out as PDF, where Qt would store the picture as JPEG:
    // its halved colour resolution turns a 1-pixel red curve dark brown.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QRect(QPoint(pictureLeft, top), size), picture);
}
