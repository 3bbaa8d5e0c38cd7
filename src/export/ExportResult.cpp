/*
 * Maps the obstacles met while opening the export file onto export results, and gives each result
 * the Czech message shown to the doctor. Both switches name every enumerator, so the returns after
 * them are reached only by a value that no case names.
 */
#include "ExportResult.h"

ExportResult ResultOf(ExportFile::Obstacle obstacle) {
    switch (obstacle) {
    case ExportFile::Obstacle::None:
        return ExportResult::Written;
    case ExportFile::Obstacle::NoFolder:
        return ExportResult::NoFolder;
    case ExportFile::Obstacle::Link:
        return ExportResult::TargetIsLink;
    case ExportFile::Obstacle::NotAFile:
        return ExportResult::TargetNotAFile;
    case ExportFile::Obstacle::CannotCreate:
        // A file that cannot be created counts as the general CannotWrite result.
        return ExportResult::CannotWrite;
    }
    // A value outside the enumeration is reported as a file that could not be written.
    return ExportResult::CannotWrite;
}

const char* ExportFailureText(ExportResult result) {
    switch (result) {
    case ExportResult::Written:
        // The empty text for Written lets a caller show a message only when it is not empty.
        return "";
    case ExportResult::NoSamples:
        return "Měření neobsahuje žádné vzorky.";
    case ExportResult::UnevenSamples:
        return "Vzorky měření nejdou po 10 ms za sebou, do EDF+ je zapsat nelze.";
    case ExportResult::NotesTooLong:
        return "Poznámky jsou pro soubor EDF+ příliš dlouhé.";
    case ExportResult::TooManyMarkers:
        return "Značek a poznámek je pro soubor EDF+ příliš mnoho.";
    case ExportResult::NoFolder:
        return "Složka pro soubor neexistuje nebo ji nelze otevřít.";
    case ExportResult::TargetIsLink:
        return "Na místě souboru je symbolický odkaz. Program přes odkazy nezapisuje, "
               "zvolte jiný název.";
    case ExportResult::TargetNotAFile:
        return "Na místě souboru je složka nebo jiný zvláštní soubor, zvolte jiný název.";
    case ExportResult::CannotWrite:
        return "Soubor nelze zapsat.";
    }
    return "";
}
