/*
 * Asks the doctor for a CSV file and writes one measurement's samples between two times into it,
 * reporting a failed write in a message box.
 */
#include "CursorRangeCsv.h"

#include "export/CsvExport.h"
#include "export/ExportFolder.h"
#include "model/MessageService.h"

#include <QFile>
#include <QFileDialog>

QString AskCursorRangeFile(QWidget* parent, ExportFolder& folder, const QString& fileName) {
    const QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Uložit úsek mezi kurzory"),
                                     folder.Offer(fileName), QStringLiteral("CSV (*.csv)"));
    // Remember is given the path even when the dialog was cancelled and the path is empty.
    folder.Remember(path);
    return path;
}

void SaveCursorRangeCsv(PressureCurve& curve, int from, int to, const QString& path) {
    const std::string csv = CurveCsvBetween(curve, from, to);
    const ExportResult result = WriteCsvFile(QFile::encodeName(path).toStdString(), csv);
    if (result == ExportResult::Written) {
        return;
    }
    QString text = QStringLiteral("Soubor %1 nelze zapsat.").arg(path);
    // For CannotWrite the opening sentence says all there is; any other failure adds its own text.
    if (result != ExportResult::CannotWrite) {
        text += u' ' + QString::fromUtf8(ExportFailureText(result));
    }
    Messages().Show({text, QStringLiteral("Chyba!"), MessageIcon::Error});
}
