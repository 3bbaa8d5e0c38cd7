/*
 * Gathers one stored measurement for export: its index record, its samples loaded into a new
 * curve, the notes kept beside it, and the session's patient and doctor.
 */
#include "MeasurementExport.h"

#include "MeasurementStore.h"
#include "model/Session.h"
#include "store/NotesFile.h"

std::optional<ExportedMeasurement> ReadForExport(Session& session, MeasurementRun& run,
                                                 int position) {
    MeasurementStore store(session, run);
    const auto record = store.ReadRecord(position);
    if (!record) {
        return std::nullopt;
    }
    ExportedMeasurement measurement;
    measurement.curve = std::make_unique<PressureCurve>();
    // Any part that cannot be read gives nothing, rather than a partial measurement.
    if (!store.LoadMeasurement(*measurement.curve, position)) {
        return std::nullopt;
    }
    const auto stem = store.FileStem(*record);
    if (!stem) {
        return std::nullopt;
    }
    // A missing notes file gives empty notes, not a failure.
    measurement.notes = ReadNotesFile(*stem + ".mem").value_or(QString());
    measurement.patient = session.patient;
    measurement.doctor = session.doctor;
    // The index keeps the start to the minute.
    measurement.start =
        QDateTime(QDate::fromString(record->dateText.Text(), QStringLiteral("dd.MM.yyyy")),
                  QTime::fromString(record->timeText.Text(), QStringLiteral("hh:mm")));
    return measurement;
}
