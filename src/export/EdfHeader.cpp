/*
 * Builds the fixed-width identification fields of an EDF+ header. PatientField and RecordingField
 * join space-separated subfields. Subfield and DateSubfield turn each value into space-free ASCII,
 * or "X" when it is not known. Padded fits the result to 80 characters. The birth number supplies
 * sex and birth date through BirthDetailsOf, read against the recording's start date.
 */
#include "EdfHeader.h"

#include "BirthNumber.h"
#include "ExportedMeasurement.h"
#include "ProgramName.h"

#include <array>

namespace EdfHeader {

namespace {
constexpr std::size_t identificationWidth = 80;

// A subfield holds no space; an empty one is "X", "not known".
std::string Subfield(const QString& text) {
    // simplified trims the text and collapses inner whitespace to single spaces, which then become
    // underscores: "Jan  Veselý" turns into "Jan_Vesely".
    std::string field = Ascii(text.simplified());
    for (char& c : field) {
        if (c == ' ') {
            c = '_';
        }
    }
    return field.empty() ? std::string("X") : field;
}

// "05-MAR-2003": the months in English whatever the locale.
std::string DateSubfield(const QDate& date) {
    static constexpr std::array<const char*, 12> months = {
        "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (!date.isValid()) {
        return "X";
    }
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[std::size_t(date.month() - 1)]))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .toStdString();
}
} // namespace

std::string Ascii(const QString& text) {
    std::string ascii;
    // Form D splits an accented letter into its base letter and a combining mark. Dropping the
    // mark turns "ž" into "z", and any other character outside printable ASCII becomes "_".
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        ascii += c.unicode() >= 0x20 && c.unicode() < 0x7f ? char(c.unicode()) : '_';
    }
    return ascii;
}

std::string PatientField(const ExportedMeasurement& measurement) {
    const PatientRecord& patient = measurement.patient;
    const std::string birthNumber(patient.birthNumber.View());
    // When the birth number gives no details, the sex and birth date subfields stay "X".
    const auto details = BirthDetailsOf(birthNumber, measurement.start.date());
    std::string sex = "X";
    std::string birthDate = "X";
    if (details) {
        sex = details->sex == Sex::Female ? "F" : "M";
        birthDate = DateSubfield(details->birthDate);
    }
    const QString name = patient.surname.Text().simplified() + QLatin1Char(' ') +
                         patient.firstName.Text().simplified();
    return Padded(Subfield(patient.birthNumber.Text()) + ' ' + sex + ' ' + birthDate + ' ' +
                      Subfield(name),
                  identificationWidth);
}

std::string RecordingField(const ExportedMeasurement& measurement) {
    const UserRecord& doctor = measurement.doctor;
    const QString doctorName = doctor.firstName.Text() + QLatin1Char(' ') + doctor.surname.Text();
    return Padded("Startdate " + DateSubfield(measurement.start.date()) + " X " +
                      Subfield(doctorName) + ' ' + Subfield(ProgramNameAndVersion()),
                  identificationWidth);
}

std::string Padded(std::string text, std::size_t width) {
    // resize both cuts a longer text to the width and fills a shorter one with spaces.
    text.resize(width, ' ');
    return text;
}

} // namespace EdfHeader
