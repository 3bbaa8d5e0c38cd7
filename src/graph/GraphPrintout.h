#pragma once

#include <QString>

class PrintFolder;
class QImage;
class QWidget;
struct Session;

// "&Tisk" of the graph page: the picture on one page, headed with the open
// patient. The print dialog offers the system's printer or a PDF file of
// the name given, in the print folder.
class GraphPrintout {
public:
    // Asks where to print and prints there; nothing when the dialog is
    // cancelled. Throws EPrinter when no printer can be used.
    void Print(const QImage& picture, const Session& session, PrintFolder& folder,
               const QString& fileName, QWidget* parent);
};
