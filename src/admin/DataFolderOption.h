#pragma once

#include <QString>

#include <iosfwd>

// The store works in "data" below the working directory, so the working
// directory becomes the folder that holds the data folder given with
// --data. False, after saying why on `err`, when it is no folder named
// "data".
bool EnterDataDirectory(const QString& directory, std::ostream& err);
