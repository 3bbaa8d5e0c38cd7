#include "MeasurementExport.h"

#include "model/Exceptions.h"
#include "model/MessageService.h"
#include "model/Session.h"
#include "store/MeasurementStore.h"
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
    if (!store.LoadMeasurement(*measurement.curve, position)) {
        return std::nullopt;
    }
    const auto stem = store.FileStem(*record);
    if (!stem) {
        return std::nullopt;
    }
    const std::string notesPath = *stem + ".mem";
    try {
        measurement.notes = ReadNotesFile(notesPath).value_or(QString());
    } catch (const EReadError&) {
        // A measurement without its notes would say less than was stored.
        Messages().Show({QStringLiteral("Poznámky k měření nelze přečíst (soubor je nečitelný, "
                                        "delší než 1 MiB, nebo to není obyčejný soubor): %1")
                             .arg(QString::fromStdString(notesPath)),
                         QStringLiteral("Chyba!"), MessageIcon::Error});
        return std::nullopt;
    }
    measurement.patient = session.patient;
    measurement.doctor = session.doctor;
    // The index keeps the start to the minute.
    measurement.start =
        QDateTime(QDate::fromString(record->dateText.Text(), QStringLiteral("dd.MM.yyyy")),
                  QTime::fromString(record->timeText.Text(), QStringLiteral("hh:mm")));
    return measurement;
}
