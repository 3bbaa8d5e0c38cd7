#include "ReportPrintout.h"

#include "GraphPrinter.h"
#include "PrintFolder.h"

#include "model/GraphView.h"
#include "model/PressureCurve.h"
#include "model/Session.h"

#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace {
// The start of a run as the lists write it, "05.03.2003 - 14:07".
QString StartText(DayCount recorded) {
    const auto days = qint64(std::floor(recorded));
    const auto milliseconds = qint64(std::llround((recorded - double(days)) * 86400000.0));
    const QDateTime start(QDate(1899, 12, 30).addDays(days),
                          QTime(0, 0).addMSecs(int(milliseconds)));
    return start.toString(QStringLiteral("dd.MM.yyyy - hh:mm"));
}
} // namespace

ReportContents ComposeReport(const Session& session, const GraphScene& scene, const GraphView& view,
                             const std::array<ListChoice, 2>& lists,
                             const std::function<QString(int position)>& loadNotes) {
    ReportContents report;
    if (session.patientLoaded) {
        report.patient = session.patient.surname.Text() + QStringLiteral(" ") +
                         session.patient.firstName.Text() + QStringLiteral(", RČ: ") +
                         session.patient.birthNumber.Text();
    }
    if (session.loggedIn) {
        report.doctor =
            (session.doctor.firstName.Text() + QStringLiteral(" ") + session.doctor.surname.Text())
                .trimmed();
    }
    report.scene = scene;
    for (const ShownMeasurement& shown : ShownMeasurements(report.scene)) {
        ReportMeasurement measurement;
        measurement.index = shown.index;
        measurement.samples = shown.samples.empty() ? 0 : shown.samples.LastTime() + 1;
        const ListChoice& list = lists[std::size_t(shown.index)];
        if (shown.index == 0 && list.selected <= 0) {
            measurement.started = StartText(shown.samples.recorded);
        } else {
            measurement.started = list.text;
            if (loadNotes) {
                measurement.notes = loadNotes(list.count - list.selected - 1);
            }
        }
        report.measurements.push_back(measurement);
    }
    report.zoomXNumerator = view.zoomXNumerator;
    report.zoomXDenominator = view.zoomXDenominator;
    report.zoomYNumerator = view.zoomYNumerator;
    report.zoomYDenominator = view.zoomYDenominator;
    report.printed = QDateTime::currentDateTime();
    return report;
}

bool AskReportPrinter(QPrinter& printer, PrintFolder& folder, QWidget* parent) {
    WarnWhenNoPrintQueue();
    printer.setOutputFileName(folder.Offer(QStringLiteral("Vaskolin-protokol.pdf")));
    printer.setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog printDialog(&printer, parent);
    printDialog.setObjectName(QStringLiteral("ReportPrintDialog"));
    printDialog.setOptions(QAbstractPrintDialog::PrintToFile);
    if (printDialog.exec() != QDialog::Accepted) {
        return false;
    }
    folder.Remember(printer);
    return true;
}
