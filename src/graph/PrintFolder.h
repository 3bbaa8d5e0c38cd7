#pragma once

#include "export/ExportFolder.h"

#include <QString>

class QPrinter;

// Where a printout to a file is offered: the folder of the last printout
// to a file in this run of the program, at first the user's documents
// folder (see ExportFolder).
class PrintFolder {
public:
    // The path offered for a printout to a file of this name.
    QString Offer(const QString& fileName) const;
    // Remembers the folder of a printout that went to a file.
    void Remember(const QPrinter& printer);

private:
    ExportFolder folder;
};
