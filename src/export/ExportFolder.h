#pragma once

#include <QString>

// The user's documents folder (XDG_DOCUMENTS_DIR) when it exists, else his
// home folder; never the program's working folder, which holds its hidden
// data.
QString DocumentsFolder();

// Where files are offered for saving: the folder the user chose last in
// this run of the program, at first his documents folder.
class ExportFolder {
public:
    // The path offered for a file of this name.
    QString Offer(const QString& fileName) const;
    // Remembers the folder of a file the user chose.
    void Remember(const QString& chosenPath);

private:
    QString folder;
};
