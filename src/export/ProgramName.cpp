/*
 * Joins the name with VASKOLIN_VERSION, which must expand to a string literal for the adjacent
 * literals to concatenate.
 */
#include "ProgramName.h"

QString ProgramNameAndVersion() {
    return QStringLiteral("Vaskolin " VASKOLIN_VERSION);
}
