#pragma once

#include <QString>

#include <functional>

class PrintFolder;
struct PrintOptions;
struct ReportContents;
class QImage;
class QWidget;
struct Session;

// "&Tisk" of the graph page: with the print settings as they come, the
// picture on one page, headed with the open patient; with settings
// changed, the graphs drawn from the samples as the settings say, on as
// many pages as they take. The print dialog offers the system's printer
// or a PDF file of the name given, in the print folder.
class GraphPrintout {
public:
    // What the graphs of the page show, for a printout drawn from the
    // samples.
    using GraphsSource = std::function<ReportContents()>;

    // Asks where to print and prints there; nothing when the dialog is
    // cancelled. Throws EPrinter when no printer can be used.
    void Print(const QImage& picture, const Session& session, PrintFolder& folder,
               const QString& fileName, QWidget* parent, const PrintOptions& options,
               const GraphsSource& graphs);
};
