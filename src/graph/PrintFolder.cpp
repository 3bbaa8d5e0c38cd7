#include "PrintFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

namespace {

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

QString PrintFolder::Offer(const QString& fileName) const {
    return QDir(folder.isEmpty() ? DocumentsFolder() : folder).absoluteFilePath(fileName);
}

void PrintFolder::Remember(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        folder = QFileInfo(printer.outputFileName()).absolutePath();
    }
}
