#pragma once

#include "PrintOptions.h"
#include "model/MessageService.h"

#include <QPageLayout>

#include <QString>

#include <optional>

class QImage;
class QPainter;
class QPrinter;
struct PatientRecord;

// The printout's resolution: the four-fold picture is then 4 inches wide
// and fits A4 and Letter.
constexpr int printResolution = 600;

// The printer's orientation for the print settings' one.
QPageLayout::Orientation PageOrientation(PrintOrientation orientation);

// The header line over the picture: surname, first name and birth number.
QString PrintHeader(const PatientRecord& patient);

// The program's printer error, with what stopped the printout beneath it.
Message PrinterError(const QString& detail);

// Without any queue in the print system the print dialog offers nothing
// but a file, and a dialog confirmed with Enter would write one the user
// never asked for: the printer error says first that no printer is set up.
void WarnWhenNoPrintQueue();

// Starts a job titled "Vaskolin" on the printer, with the painter drawing
// on it. A printout to a file is readable and writable by its owner only
// (it names the patient). Throws EPrinter when the printer cannot be used,
// its queue stopped or rejecting jobs included, with the queue and the
// print system's reason as its detail.
void BeginPrintJob(QPrinter& printer, QPainter& painter);

// Prints the picture on one page of `printer`, in a job titled "Vaskolin",
// under the header line if there is one. A printout to a file is readable
// and writable by its owner only. Throws EPrinter when the printer cannot
// be used, its queue stopped or rejecting jobs included.
void PrintGraph(QPrinter& printer, const QImage& picture, const std::optional<QString>& header);

// Lays out the page on the painter's device: the header one line height
// below the top, then after one empty line the picture 100 pixels in,
// four times enlarged, or at its own size when the enlarged picture is
// both too wide and too tall for the page.
void PaintPrintout(QPainter& painter, const QImage& picture, const std::optional<QString>& header);
