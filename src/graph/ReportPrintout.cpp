/*
 * Gathers what a printed report needs from the session, the run, the page's two lists and the
 * cursors into one ReportContents, and asks the user for the printer it goes to. ComposeReport
 * copies the scene and trims it to the printed curves before anything else reads it, so the
 * measurements, phases and cursor summary all come from that trimmed copy. Each shown measurement
 * takes its start text and notes either from the current run, when the first list has entry 0 or
 * none chosen, or from its list entry and the notes loader. AskReportPrinter prepares the printer
 * from the print folder and remembers the folder only when the dialog is accepted.
 */
#include "ReportPrintout.h"

#include "GraphCursors.h"
#include "GraphPrinter.h"
#include "PrintFolder.h"

#include "export/BirthNumber.h"
#include "model/GraphView.h"
#include "model/MeasurementRun.h"
#include "model/PressureCurve.h"
#include "model/Session.h"
#include "store/DirectoryNumber.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace {
// The start of a run as the lists write it, "05.03.2003 - 14:07".
QString StartText(DayCount recorded) {
    // The whole part of the day count is the day and the fraction is the time of day: 2.25 gives
    // two days past the base date and 0.25 × 86400000 = 21600000 ms, which is 06:00. floor puts a
    // negative count on the earlier day, so -0.25 gives the day before the base at 18:00.
    const auto days = qint64(std::floor(recorded));
    const auto milliseconds = qint64(std::llround((recorded - double(days)) * 86400000.0));
    const QDateTime start(QDate(1899, 12, 30).addDays(days),
                          QTime(0, 0).addMSecs(int(milliseconds)));
    return start.toString(QStringLiteral("dd.MM.yyyy - hh:mm"));
}

// Whether the current run is stored: "saved" alone also means that there
// is nothing to save.
bool StoredRun(const MeasurementRun& run) {
    // A run marked saved but without a curve, or whose stored number is not a directory number,
    // counts as not stored, so no notes are loaded for it.
    return run.saved && run.curve && IsDirectoryNumber(run.storedAsNumber.View());
}

ReportPatient PatientOf(const PatientRecord& record, const QDate& today) {
    ReportPatient patient;
    patient.name = record.surname.Text() + QStringLiteral(" ") + record.firstName.Text();
    patient.birthNumber = record.birthNumber.Text();
    patient.insurer = record.insurer.Text();
    // Birth date and sex are filled only when the birth number yields details for today's date;
    // otherwise they stay empty and the rest of the patient still prints.
    if (const auto details = BirthDetailsOf(patient.birthNumber.toStdString(), today)) {
        patient.birthDate = details->birthDate.toString(QStringLiteral("d. M. yyyy"));
        patient.sex = details->sex == Sex::Female ? QStringLiteral("žena") : QStringLiteral("muž");
    }
    return patient;
}
} // namespace

std::vector<ReportPhase> ReportPhases(const PressureCurve& curve, const EventMarkers& markers) {
    std::vector<ReportPhase> phases;
    const std::vector<PhaseFigures> figures = FiguresOfPhases(curve, markers);
    // markers[i] is read for each figure, so the figures must not outnumber the markers. Each
    // phase runs from its first sample's time to PhaseEndTime.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        phases.push_back({markers[i].label, curve[figures[i].firstSample].time,
                          PhaseEndTime(curve, figures[i]), figures[i].channels});
    }
    return phases;
}

ReportContents ComposeReport(const ReportSources& sources, const GraphScene& scene,
                             const GraphView& view, ReportSpan span, const PrintOptions& options) {
    ReportContents report;
    // Taken once, so the patient's birth details and the printed time use the same date.
    report.printed = QDateTime::currentDateTime();
    const Session& session = sources.session;
    if (session.patientLoaded) {
        report.patient = PatientOf(session.patient, report.printed.date());
    }
    if (session.loggedIn) {
        report.doctor =
            (session.doctor.firstName.Text() + QStringLiteral(" ") + session.doctor.surname.Text())
                .trimmed();
    }
    report.clinic = ClinicSetting::ReadClinicDetails();
    report.scene = scene;
    report.span = span;
    report.options = options;
    // Trimming the copy first means every later step, the measurements and the cursor summary
    // included, sees only the printed curves.
    KeepPrintedCurves(report.scene, options);
    for (const ShownMeasurement& shown : ShownMeasurements(report.scene)) {
        ReportMeasurement measurement;
        measurement.index = shown.index;
        // The time from the first to the last sample, and 0 for an empty measurement: samples at
        // 10 and 250 give 240.
        measurement.length =
            shown.samples.empty() ? 0 : shown.samples.LastTime() - shown.samples[0].time;
        measurement.position = shown.position;
        measurement.phases = ReportPhases(shown.samples, shown.markers);
        const ListChoice& list = sources.lists[std::size_t(shown.index)];
        // The first list's entry 0, or no entry chosen (negative), is the current run, which has
        // no list text of its own, so its start comes from its recording time.
        if (shown.index == 0 && list.selected <= 0) {
            measurement.started = StartText(shown.samples.recorded);
            measurement.lateReadouts = sources.run.samplesReadLate;
            // Once stored, the current run is a stored measurement with
            // the notes given when it was saved.
            if (StoredRun(sources.run) && sources.loadNotes) {
                measurement.notes = sources.loadNotes(std::nullopt);
            }
        } else {
            measurement.started = list.text;
            // The chosen entry becomes an index record position counted from the list's end: with
            // count 5 and selected 1 the position is 3.
            const int position = list.count - list.selected - 1;
            if (sources.loadNotes) {
                measurement.notes = sources.loadNotes(position);
            }
        }
        report.measurements.push_back(measurement);
    }
    report.zoomXNumerator = view.zoomXNumerator;
    report.zoomXDenominator = view.zoomXDenominator;
    report.zoomYNumerator = view.zoomYNumerator;
    report.zoomYDenominator = view.zoomYDenominator;
    // With no cursor standing, the report has no cursor summary.
    if (sources.cursors.Any()) {
        report.cursors = SummariseCursors(sources.cursors, report.scene);
    }
    return report;
}

bool AskReportPrinter(QPrinter& printer, PrintFolder& folder, const QString& fileName,
                      QWidget* parent, PrintOrientation orientation) {
    WarnWhenNoPrintQueue();
    // The name offered by the print folder is set before the dialog opens, so the dialog starts
    // with it.
    printer.setOutputFileName(folder.Offer(fileName));
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPageOrientation(PageOrientation(orientation));
    QPrintDialog printDialog(&printer, parent);
    printDialog.setObjectName(QStringLiteral("ReportPrintDialog"));
    // setOptions replaces the dialog's options, leaving only printing to a file.
    printDialog.setOptions(QAbstractPrintDialog::PrintToFile);
    if (printDialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Only an accepted dialog updates the folder; a cancelled one leaves it as it was.
    folder.Remember(printer);
    return true;
}
