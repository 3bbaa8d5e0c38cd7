/*
 * Runs the graph page's print command. It first warns when the print system has no queue, then
 * prepares a high-resolution printer that offers the print folder's file name, and shows the print
 * dialog with print-to-file and page size. Once the dialog is accepted, the folder remembers the
 * printer. Changed settings send the graphs, built from the samples, to PrintReport. Otherwise the
 * displayed picture is printed at printResolution, headed with the patient when one is loaded.
 */
#include "GraphPrintout.h"

#include "GraphPrinter.h"
#include "GraphReport.h"
#include "PrintFolder.h"
#include "model/Session.h"

#include <QPrintDialog>
#include <QPrinter>

#include <optional>

void GraphPrintout::Print(const QImage& picture, const Session& session, PrintFolder& folder,
                          const QString& fileName, QWidget* parent, const PrintOptions& options,
                          const GraphsSource& graphs) {
    WarnWhenNoPrintQueue();
    QPrinter printer(QPrinter::HighResolution);
    // Naming the file to offer turns the printer into a PDF writer; the
    // system's printer is then chosen again, where there is one.
    printer.setOutputFileName(folder.Offer(fileName));
    printer.setOutputFormat(QPrinter::NativeFormat);
    const bool displayPicture = options.PrintsDisplayPicture();
    // A printout of the displayed picture keeps the printer's default orientation; only the report
    // drawn from the samples takes the settings' orientation.
    if (!displayPicture) {
        printer.setPageOrientation(PageOrientation(options.orientation));
    }
    QPrintDialog printDialog(&printer, parent);
    printDialog.setObjectName(QStringLiteral("PrintDialog1"));
    printDialog.setOptions(QAbstractPrintDialog::PrintToFile |
                           QAbstractPrintDialog::PrintShowPageSize);
    if (printDialog.exec() != QDialog::Accepted) {
        return;
    }
    folder.Remember(printer);
    if (!displayPicture) {
        ReportContents printout = graphs();
        printout.graphPrintout = true;
        PrintReport(printer, printout);
        return;
    }
    // Only the picture printout sets this resolution; PrintReport sets its own 300 dpi.
    printer.setResolution(printResolution);
    std::optional<QString> header;
    if (session.patientLoaded) {
        header = PrintHeader(session.patient);
    }
    PrintGraph(printer, picture, header);
}
