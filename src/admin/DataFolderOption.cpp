#include "DataFolderOption.h"

#include "platform/FileSystem.h"
#include "store/DataPaths.h"

#include <QFile>
#include <QFileInfo>

#include <ostream>

bool EnterDataDirectory(const QString& directory, std::ostream& err) {
    const QFileInfo data(directory);
    if (!data.isDir()) {
        err << "vaskolin-admin: datová složka " << directory.toStdString() << " neexistuje\n";
        return false;
    }
    if (data.fileName() != QString::fromStdString(DataPaths::dataDirectory)) {
        err << "vaskolin-admin: datová složka programu se jmenuje „data“\n";
        return false;
    }
    return FileSystem::ChangeDirectory(QFile::encodeName(data.absolutePath()).toStdString());
}
