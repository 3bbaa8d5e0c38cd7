#pragma once

#include "export/ExportFolder.h"
#include "export/ExportResult.h"
#include "export/ExportedMeasurement.h"
#include "model/FixedText.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class InfoPage;
}

class SaveMeasurementDialog;
struct MeasurementRun;
struct Session;

// The measurement info page: the current patient's stored measurements,
// newest first, and for the one selected the patient's name, the date and
// time of the recording and its notes, which can be edited in the save
// dialog; "&Smazat" deletes the selected measurement. The page also fills
// the graph page's lists of stored measurements, through its signals.
class InfoPage : public QWidget {
    Q_OBJECT

public:
    // The session names the patient whose measurements are listed; the
    // current run counts as unsaved again when its record is deleted.
    InfoPage(Session& session, MeasurementRun& run, QWidget* parent);
    ~InfoPage() override;

    // The dialog in which stored notes are edited.
    void AttachSaveDialog(SaveMeasurementDialog& dialog);

    // Lists the current patient's stored measurements, newest first, and
    // shows the newest; then hands the entries to the graph page's lists
    // (MeasurementListsFilled), or, when none can be listed, has them reset
    // (MeasurementListsReset).
    void FillMeasurementLists();

    // Shows the record at this position of the patient's index; a position
    // past the last record, or -1, shows only the patient's name.
    void ShowMeasurementInfo(int recordNumber);
    // Edits the notes of the record at this position in the save dialog.
    void EditMeasurementNotes(int recordNumber);

    // Shows the selected entry: after a click and when the page is entered.
    void ShowSelectedMeasurement();
    // "&Editovat poznámky".
    void EditSelectedNotes();
    // "&Smazat": asks, then deletes the selected measurement.
    void DeleteSelectedMeasurement();

    // "Export EDF+…" and "Export CSV…": ask for a file, offered under the
    // measurement's own name, and write the selected measurement to it.
    void ExportSelectedAsEdf();
    void ExportSelectedAsCsv();
    // Write the selected measurement to this file; a message says why when
    // it cannot be written.
    void ExportSelectedAsEdfTo(const QString& path);
    void ExportSelectedAsCsvTo(const QString& path);

    // Empties the notes and the four labels, as closing the patient does.
    void ClearMeasurementInfo();

Q_SIGNALS:
    // The graph page's two lists are to offer these stored measurements,
    // newest first, below their first items.
    void MeasurementListsFilled(const QStringList& entries);
    // The graph page's two lists are to offer no stored measurement.
    void MeasurementListsReset();
    // The stored record of the current run was deleted: the run may be
    // saved again, so both "&Uložit měření" buttons are to be enabled.
    void CurrentRunUnsaved();

private:
    // Its stored copy deleted, the current run counts as unsaved again and
    // is kept for recovery, as a run that has just ended.
    void KeepUnsavedRun();
    void NameControls();
    int SelectedRecordNumber() const;
    void FocusChanged(QWidget* previous, QWidget* now);
    bool Contains(const QWidget* widget) const;
    using ExportWriter = ExportResult (*)(const std::string& path,
                                          const ExportedMeasurement& measurement);
    // The selected measurement read for export; a message says so when it
    // cannot be read.
    std::optional<ExportedMeasurement> ReadSelectedForExport();
    // Offers a file named for the measurement in the folder chosen last.
    void ExportSelected(const QString& caption, const QString& suffix, ExportWriter write);
    void ExportSelectedTo(const QString& path, ExportWriter write);
    void WriteExport(const QString& path, const ExportedMeasurement& measurement,
                     ExportWriter write);

    Session& session;
    MeasurementRun& run;
    std::unique_ptr<Ui::InfoPage> ui;
    SaveMeasurementDialog* saveDialog = nullptr;
    ExportFolder exportFolder;
    QMetaObject::Connection focusTracking;
    // The file number of the measurement whose date the page shows, which
    // is the one the doctor agrees to delete.
    std::optional<FixedText<9>> shownNumber;
};
