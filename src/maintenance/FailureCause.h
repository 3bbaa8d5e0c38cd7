#pragma once

#include "MaintenanceTexts.h"
#include "platform/Directory.h"
#include "platform/OpenFailure.h"

#include <QString>

// Why a file or folder could not be taken, in the words the messages of
// backup and restore give after its name: "data/0: je to symbolický odkaz".

// Why the open failed.
QString CauseOf(OpenFailure failure);

// What stands under a name that should be a folder (or a file) instead.
QString WrongKindCause(Directory::Kind found, bool folderWanted);

// The disk did not take what was written to the file or folder, or its
// name.
MaintenanceMessage NotWritten(const QString& path);

// A name in the working directory, named absolutely: the administrator
// finds it from anywhere.
QString AbsoluteName(const std::string& name);

// NotWritten for a name in the working directory.
MaintenanceMessage NotWrittenHere(const std::string& name);
