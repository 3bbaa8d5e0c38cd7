#include "InfoPage.h"

#include "MeasurementStore.h"
#include "measurement/SaveMeasurementDialog.h"
#include "model/AppState.h"
#include "model/MessageService.h"
#include "store/NotesFile.h"
#include "ui_InfoPage.h"
#include "widgets/Guarded.h"

#include <QApplication>
#include <QSignalBlocker>

InfoPage::InfoPage(AppState& appState, QWidget* parent)
    : QWidget(parent), state(appState), ui(std::make_unique<Ui::InfoPage>()) {
    ui->setupUi(this);
    // Moving through the list with the mouse or the keys shows each entry.
    ConnectGuarded(ui->ListBox1, &QListWidget::currentRowChanged, this, &InfoPage::ListBox1Click);
    ConnectGuarded(ui->Button22, &QPushButton::clicked, this, &InfoPage::Button22Click);
    ConnectGuarded(ui->Button20, &QPushButton::clicked, this, &InfoPage::Button20Click);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        focusTracking =
            ConnectGuarded(application, &QApplication::focusChanged, this, &InfoPage::FocusChanged);
    }
}

// Focus moves while the page's own widgets are destroyed; by then this is no
// longer an info page.
InfoPage::~InfoPage() {
    QObject::disconnect(focusTracking);
}

void InfoPage::AttachSaveDialog(SaveMeasurementDialog& dialog) {
    saveDialog = &dialog;
}

void InfoPage::FillMeasurementLists() {
    const auto entries = MeasurementStore(state).ListEntries();
    {
        const QSignalBlocker quiet(ui->ListBox1);
        ui->ListBox1->clear();
        if (entries) {
            ui->ListBox1->addItems(*entries);
            ui->ListBox1->setCurrentRow(0);
        }
    }
    const bool any = ui->ListBox1->count() > 0;
    ui->Button20->setEnabled(any);
    ui->Button22->setEnabled(any);
    if (!entries) {
        Q_EMIT MeasurementListsReset();
        return;
    }
    // The graph page's lists first: showing the record may fail on its
    // notes, and the lists must not keep another patient's entries then.
    Q_EMIT MeasurementListsFilled(*entries);
    ShowMeasurementInfo(SelectedRecordNumber());
}

int InfoPage::SelectedRecordNumber() const {
    // The list shows the index backwards. Without a selection no record is
    // meant, not even of an index too damaged to be listed.
    const int row = ui->ListBox1->currentRow();
    return row < 0 ? -1 : ui->ListBox1->count() - 1 - row;
}

void InfoPage::ShowMeasurementInfo(int recordNumber) {
    if (!state.session.patientLoaded || !state.session.loggedIn) {
        ClearMeasurementInfo();
        return;
    }
    ui->Label20->setText(state.session.patient.surname.Text());
    ui->Label11->setText(state.session.patient.firstName.Text());
    ui->Label19->clear();
    ui->Label18->clear();
    MeasurementStore store(state);
    const auto record = store.ReadRecord(recordNumber);
    if (!record) {
        return;
    }
    ui->Label18->setText(record->dateText.Text());
    ui->Label19->setText(record->timeText.Text());
    const auto stem = store.FileStem(*record);
    if (!stem) {
        ui->Memo2->clear();
        return;
    }
    state.session.selectedMeasurementNumber = record->fileNumber;
    ui->Memo2->setPlainText(ReadNotesFile(*stem + ".mem").value_or(QString()));
}

void InfoPage::EditMeasurementNotes(int recordNumber) {
    MeasurementStore store(state);
    const auto record = store.ReadRecord(recordNumber);
    if (!record || saveDialog == nullptr) {
        return;
    }
    const auto stem = store.FileStem(*record);
    if (!stem) {
        return;
    }
    const std::string notesPath = *stem + ".mem";
    const QString notes = ReadNotesFile(notesPath).value_or(QStringLiteral("poznámky:\n"));
    if (saveDialog->Ask(record->dateText.Text(), record->timeText.Text(), notes)) {
        WriteNotesFile(notesPath, saveDialog->Notes());
        ShowMeasurementInfo(recordNumber);
    }
}

void InfoPage::ListBox1Click() {
    ShowMeasurementInfo(SelectedRecordNumber());
}

void InfoPage::Button22Click() {
    EditMeasurementNotes(SelectedRecordNumber());
}

void InfoPage::Button20Click() {
    const QString question =
        QStringLiteral("Skutečně si přejete smazat měření ze dne ") + ui->Label18->text() + " ?";
    if (!AskYesNo(question, QStringLiteral("Mazání"))) {
        return;
    }
    const auto deletion = MeasurementStore(state).DeleteMeasurement(SelectedRecordNumber());
    if (deletion == MeasurementStore::Deletion::DeletedCurrentRun) {
        Q_EMIT CurrentRunUnsaved();
    }
    if (deletion != MeasurementStore::Deletion::NotDeleted) {
        FillMeasurementLists();
    }
    ClearMeasurementInfo();
    ListBox1Click();
}

void InfoPage::ClearMeasurementInfo() {
    ui->Memo2->clear();
    for (QLabel* label : {ui->Label20, ui->Label11, ui->Label19, ui->Label18}) {
        label->clear();
    }
}

// The page is entered when the focus comes to it from elsewhere in the main
// window; coming back from a dialog or from another program is no entry.
void InfoPage::FocusChanged(QWidget* previous, QWidget* now) {
    if (previous != nullptr && previous->window() == window() && Contains(now) &&
        !Contains(previous)) {
        ListBox1Click();
    }
}

bool InfoPage::Contains(const QWidget* widget) const {
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}
