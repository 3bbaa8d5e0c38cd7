/*
 * Turns open failures, wrong kinds and failed writes into the cause words shown after a name in
 * backup and restore messages. The write messages read the system's last failure cause at the
 * moment they are built.
 */
#include "FailureCause.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>

QString CauseOf(OpenFailure failure) {
    switch (failure) {
    case OpenFailure::Missing:
        return TextOf(MaintenanceText::CauseMissing);
    case OpenFailure::Busy:
        return TextOf(MaintenanceText::CauseBusy);
    case OpenFailure::Link:
        return TextOf(MaintenanceText::CauseLink);
    case OpenFailure::WrongKind:
        return TextOf(MaintenanceText::CauseNotRegularFile);
    case OpenFailure::Denied:
        return TextOf(MaintenanceText::CauseDenied);
    // None and Other, and any value the switch does not name, fall to the disk-error text.
    case OpenFailure::None:
    case OpenFailure::Other:
        break;
    }
    return TextOf(MaintenanceText::CauseDiskError);
}

QString WrongKindCause(Directory::Kind found, bool folderWanted) {
    switch (found) {
    case Directory::Kind::Link:
        return TextOf(MaintenanceText::CauseLink);
    case Directory::Kind::File:
        return TextOf(MaintenanceText::CauseFileNotFolder);
    case Directory::Kind::Directory:
        return TextOf(MaintenanceText::CauseFolderNotFile);
    // Something neither link, file nor folder, worded by what was wanted there.
    case Directory::Kind::Other:
        break;
    }
    return folderWanted ? TextOf(MaintenanceText::CauseDeviceNotFolder)
                        : TextOf(MaintenanceText::CauseDeviceNotFile);
}

namespace {

// A full disk or an input/output error: the system's words say which. Taken
// before anything else can change what the system last said.
QString CauseOfFailedWrite() {
    const std::string systemCause = FileSystem::LastFailureCause();
    // When the system gives no words, the general disk-error text stands instead.
    return systemCause.empty() ? CauseOf(OpenFailure::Other)
                               : QString::fromLocal8Bit(systemCause.c_str());
}

} // namespace

MaintenanceMessage NotWritten(const QString& path) {
    return {ErrorCode::CannotWriteToDisk, {}, path, CauseOfFailedWrite()};
}

QString AbsoluteName(const std::string& name) {
    return QDir::current().absoluteFilePath(QFile::decodeName(name.c_str()));
}

MaintenanceMessage NotWrittenHere(const std::string& name) {
    // The cause is taken first, before building the absolute name could change what the system
    // last reported.
    const QString cause = CauseOfFailedWrite();
    return {ErrorCode::CannotWriteToDisk, {}, AbsoluteName(name), cause};
}
