#pragma once

#include <QDateTime>
#include <QString>

#include <string>

struct ExportedMeasurement;

// The texts of an EDF+ header. Every field is printable US-ASCII, padded
// with spaces to its width.
namespace EdfHeader {

// Czech letters lose their accents, anything else outside printable ASCII
// becomes "_".
std::string Ascii(const QString& text);

// The patient field: birth number as the code, sex and birth date from it,
// "Surname_Firstname"; "X" for what is not known.
std::string PatientField(const ExportedMeasurement& measurement);

// The recording field: "Startdate", the start date, no admin code, the
// doctor, the program and its version.
std::string RecordingField(const ExportedMeasurement& measurement);

// The text padded with spaces to the width, or cut to it.
std::string Padded(std::string text, std::size_t width);

} // namespace EdfHeader
