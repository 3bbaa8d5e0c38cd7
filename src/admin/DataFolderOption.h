#pragma once

#include <QString>

#include <iosfwd>

// The data folder that the program itself uses: "data" in its home folder
// ($VASKOLIN_HOME, else vaskolin in $XDG_DATA_HOME or ~/.local/share; see
// UserFolders::ProgramHome). Empty when no home folder can be told.
QString ProgramDataDirectory();

// Whether a command needs the data folder to be there already. A restore
// onto a new disk makes it, with any missing folders above it open to
// their owner only, as the program makes its home.
enum class DataFolderNeed { MustExist, MayBeMade };

// The store works in "data" below the working directory, so the working
// directory becomes the folder that holds the data folder given with
// --data. False, after saying why on `err`, when it is no folder named
// "data" (or none can be told).
bool EnterDataDirectory(const QString& directory, std::ostream& err,
                        DataFolderNeed need = DataFolderNeed::MustExist);
