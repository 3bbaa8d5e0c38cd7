/*
 * Builds the file name offered for an export from three parts joined with "_": the surname, the
 * start as "yyyy-MM-dd_HHmm" when it is valid, and the measurement number. The name ends with "."
 * and the suffix. NamePart reduces both the surname and the number to ASCII letters and digits.
 */
#include "ExportFileName.h"

#include "ExportedMeasurement.h"

namespace {
// Letters without their accents and digits; a run of anything else
// becomes one "-", none at either end.
QString NamePart(const QString& text) {
    QString part;
    // Decomposing to form D splits "ř" into "r" and a combining mark, and the mark is skipped, so
    // "Dvořáková" becomes "Dvorakova".
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        // A character that is still above 0x7F after decomposition counts as "anything else".
        // Before the first plain character the part is empty, so leading spaces add no "-": "
        // O'Brien" becomes "O-Brien".
        const bool plain = c.unicode() < 0x80 && c.isLetterOrNumber();
        if (plain) {
            part += c;
        } else if (!part.isEmpty() && !part.endsWith(u'-')) {
            part += u'-';
        }
    }
    // Drops a "-" left by trailing characters, so "Novak, " gives "Novak".
    while (part.endsWith(u'-')) {
        part.chop(1);
    }
    return part;
}
} // namespace

QString ExportFileName(const ExportedMeasurement& measurement, const QString& suffix) {
    QStringList parts;
    const QString surname = NamePart(measurement.patient.surname.Text());
    // A surname with no plain letters falls back to the program's name, so the file name never
    // starts with "_".
    parts << (surname.isEmpty() ? QStringLiteral("Vaskolin") : surname);
    if (measurement.start.isValid()) {
        parts << measurement.start.toString(QStringLiteral("yyyy-MM-dd_HHmm"));
    }
    // The number goes through NamePart too, so a "/" or "." in it can make neither a folder nor a
    // hidden file; an empty result leaves the part out.
    if (const QString number = NamePart(measurement.number); !number.isEmpty()) {
        parts << number;
    }
    return parts.join(u'_') + u'.' + suffix;
}
