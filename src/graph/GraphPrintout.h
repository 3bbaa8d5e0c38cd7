#pragma once

#include <QString>

class PrintFolder;
class QImage;
class QWidget;
struct Session;

// "&Tisk" of the graph page: the picture on one page, headed with the open
// patient. The print dialog offers the system's printer or a PDF file, at
// first "Vaskolin.pdf" in the print folder, then the file last printed to.
class GraphPrintout {
public:
    // Asks where to print and prints there; nothing when the dialog is
    // cancelled. Throws EPrinter when no printer can be used.
    void Print(const QImage& picture, const Session& session, PrintFolder& folder, QWidget* parent);

private:
    QString lastPrintFile;
};
