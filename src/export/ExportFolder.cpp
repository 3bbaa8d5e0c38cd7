/*
 * Offers save paths in the folder of the file last chosen in this run, or in the documents folder
 * before any choice. It falls back to the home folder when the documents location is empty or is
 * not a directory.
 */
#include "ExportFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString ExportFolder::Offer(const QString& fileName) const {
    return QDir(folder.isEmpty() ? DocumentsFolder() : folder).absoluteFilePath(fileName);
}

void ExportFolder::Remember(const QString& chosenPath) {
    // An empty path, as from a cancelled dialog, keeps the folder remembered before.
    if (!chosenPath.isEmpty()) {
        folder = QFileInfo(chosenPath).absolutePath();
    }
}
