#pragma once

#include <QString>

struct ExportedMeasurement;

// The file name offered for a measurement's export: the patient's surname
// without diacritics, the start's date and time and the measurement's
// number, "Dvorakova_2026-12-16_2248_1.edf". The name is one plain name:
// whatever the surname holds, it makes no folder, no hidden file and no
// "..".
QString ExportFileName(const ExportedMeasurement& measurement, const QString& suffix);
