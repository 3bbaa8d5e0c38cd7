/*
 * Offers print-to-file paths from the folder of the last printout, and remembers a folder only
 * when a printout went to a PDF file.
 */
#include "PrintFolder.h"

#include <QPrinter>

QString PrintFolder::Offer(const QString& fileName) const {
    return folder.Offer(fileName);
}

void PrintFolder::Remember(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        folder.Remember(printer.outputFileName());
    }
}
