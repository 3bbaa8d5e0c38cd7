/*
 * Resolves which data folder the admin commands work on and makes its parent the working
 * directory, since the store opens paths under "data". ProgramDataDirectory supplies the default
 * folder when no --data is given. EnterDataDirectory checks that the folder is named "data" and
 * finishes any restore that was interrupted. It then checks that the folder exists, or makes its
 * parent when the command allows the folder to be made, and changes into that parent.
 */
#include "DataFolderOption.h"

#include "maintenance/RestoreSwap.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "store/DataPaths.h"

#include <QFile>
#include <QFileInfo>

#include <ostream>

QString ProgramDataDirectory() {
    // With no home folder the result is empty, which EnterDataDirectory refuses with a hint to use
    // --data.
    const auto home = UserFolders::ProgramHome();
    if (!home) {
        return {};
    }
    return QFile::decodeName(QByteArray::fromStdString(*home)) + QLatin1Char('/') +
           QString::fromStdString(DataPaths::dataDirectory);
}

bool EnterDataDirectory(const QString& directory, std::ostream& err, DataFolderNeed need) {
    if (directory.isEmpty()) {
        err << "vaskolin-admin: složku programu nelze určit, uveďte datovou složku volbou --data\n";
        return false;
    }
    // "/x/data/" names the same folder as "/x/data".
    QString path = directory;
    // The size check keeps a lone "/" instead of chopping it to nothing.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    // A relative path is resolved against the current working directory, before it is changed
    // below.
    QFileInfo data(QFileInfo(path).absoluteFilePath());
    // The last path component must equal DataPaths::dataDirectory exactly; "/x/data/" passes after
    // trimming, "/x/Data" does not.
    if (data.fileName() != QString::fromStdString(DataPaths::dataDirectory)) {
        err << "vaskolin-admin: datová složka programu se jmenuje „data“\n";
        return false;
    }
    const std::string parent = QFile::encodeName(data.absolutePath()).toStdString();
    // A restore stopped while it swapped folders is finished first: data/
    // may be missing until then.
    if (FileSystem::DirectoryExists(parent) && FileSystem::ChangeDirectory(parent)) {
        // Runs with the parent as working directory, which the ChangeDirectory above has just made
        // it; when the parent does not exist this step is skipped.
        const MaintenanceOutcome left = FinishInterruptedRestore();
        if (const QString told = left.Text(); !told.isEmpty()) {
            err << "vaskolin-admin: " << told.toStdString() << "\n";
        }
        if (!left.done) {
            return false;
        }
        // The restore may have moved a data folder into place, so the cached file information is
        // read again.
        data.refresh();
    }
    // MayBeMade excuses only a missing folder; a file named data still fails because it exists but
    // is no directory.
    if (!data.isDir() && !(need == DataFolderNeed::MayBeMade && !data.exists())) {
        err << "vaskolin-admin: datová složka " << directory.toStdString() << " neexistuje\n";
        return false;
    }
    // Reached only for MayBeMade; the parent is made before the final change into it.
    if (!data.exists() && !UserFolders::EnterFolder(parent)) {
        err << "vaskolin-admin: složku " << parent << " nelze vytvořit\n";
        return false;
    }
    return FileSystem::ChangeDirectory(parent);
}
