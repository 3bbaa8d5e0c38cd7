/*
 * Gathers one stored measurement for export. It reads its index record, samples, markers, file
 * stem and notes through MeasurementStore, then takes the patient and doctor from the session. The
 * failures of every step go into one Outcome that travels with the result, so warnings from steps
 * that succeeded still reach the caller. The record, samples, stem and notes are required; the
 * markers are not.
 */
#include "MeasurementExport.h"

#include "model/Exceptions.h"
#include "model/Session.h"
#include "store/MeasurementStore.h"
#include "store/NotesFile.h"

QDateTime StoredStart(const MeasurementRecord& record) {
    // Seconds are zero. A date or time text that does not parse gives an invalid QDateTime, which
    // ExportFileName then leaves out of the name.
    return QDateTime(QDate::fromString(record.dateText.Text(), QStringLiteral("dd.MM.yyyy")),
                     QTime::fromString(record.timeText.Text(), QStringLiteral("hh:mm")));
}

Result<ExportedMeasurement> ReadForExport(Session& session, MeasurementRun& run, int position) {
    MeasurementStore store(session, run);
    const Result<MeasurementRecord> record = store.ReadRecord(position);
    if (!record.HasValue()) {
        return {std::nullopt, record.Failures()};
    }
    Outcome failures = record.Failures();
    ExportedMeasurement measurement;
    // The curve is created before loading because LoadMeasurement fills it in place, and its
    // sample count is needed for the markers.
    measurement.curve = std::make_unique<PressureCurve>();
    const Result<FixedText<9>> loaded = store.LoadMeasurement(*measurement.curve, position);
    failures.Add(loaded.Failures());
    if (!loaded.HasValue()) {
        return {std::nullopt, failures};
    }
    // Damaged markers keep no one from the samples and notes: the export
    // goes out without them and the failure says why.
    Result<EventMarkers> markers = store.ReadMarkers(record.Value(), measurement.curve->size());
    failures.Add(markers.Failures());
    if (markers.HasValue()) {
        measurement.markers = std::move(markers.Value());
    }
    const Result<std::string> stem = store.FileStem(record.Value());
    failures.Add(stem.Failures());
    if (!stem.HasValue()) {
        return {std::nullopt, failures};
    }
    // The notes lie under the measurement's file stem with the ".mem" extension.
    const std::string notesPath = stem.Value() + ".mem";
    try {
        // When ReadNotesFile gives no value, the notes are empty. Only an EReadError stops the
        // export.
        measurement.notes = ReadNotesFile(notesPath).value_or(QString());
    } catch (const EReadError&) {
        // A measurement without its notes would say less than was stored.
        failures.Add(Failure{ErrorCode::NotesUnreadable, QString::fromStdString(notesPath)});
        return {std::nullopt, failures};
    }
    // The patient and doctor come from the session, so the position must refer to the current
    // patient's store.
    measurement.patient = session.patient;
    measurement.doctor = session.doctor;
    measurement.number = record.Value().fileNumber.Text();
    measurement.start = StoredStart(record.Value());
    return {std::move(measurement), failures};
}
