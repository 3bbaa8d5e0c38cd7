#pragma once

#include <QString>

// "Vaskolin 0.3": how files and printouts name the program that made them.
QString ProgramNameAndVersion();
