/*
 * Edits a copy of a run's markers and the nine key labels in a modal dialog. Show copies the
 * markers in and fills the key edits; the list rows follow the copy's order, so a row number
 * indexes markers directly. Renaming and removing change the copy, rebuild the list and reselect a
 * row. ShowChosen enables the edit field and buttons only while a row is chosen. Callers read
 * Markers and KeyLabels after Ask returns true.
 */
#include "MarkerListDialog.h"

#include "store/MarkerFile.h"
#include "widgets/Cp1250Validator.h"
#include "widgets/Guarded.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A label field: the characters and the length a marker file can hold.
QLineEdit* LabelEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Typed text is limited to the characters Cp1250Validator accepts and to
    // MarkerFile::longestLabel characters.
    edit->setValidator(new Cp1250Validator(edit));
    edit->setMaxLength(int(MarkerFile::longestLabel));
    return edit;
}

// "12,34 s  klid": the marker's time from the run's start, 10 ms a sample.
QString EntryText(const EventMarker& marker) {
    // Samples are 10 ms apart, so sample 1234 gives 12.34, shown as "12,34 s" with a decimal
    // comma.
    const QString seconds = QString::number(marker.sample / 100.0, 'f', 2);
    return QStringLiteral("%1 s  %2")
        .arg(QString(seconds).replace(QLatin1Char('.'), QLatin1Char(',')), marker.label);
}

} // namespace

MarkerListDialog::MarkerListDialog(QWidget* parent)
    : QDialog(parent), list(new QListWidget(this)), labelEdit(LabelEdit(this)),
      renameButton(new QPushButton(QStringLiteral("&Přejmenovat"), this)),
      removeButton(new QPushButton(QStringLiteral("&Odstranit"), this)) {
    setWindowTitle(QStringLiteral("Značky"));
    setObjectName(QStringLiteral("MarkerListDialog"));
    list->setObjectName(QStringLiteral("MarkerList"));
    labelEdit->setObjectName(QStringLiteral("MarkerLabelEdit"));
    renameButton->setObjectName(QStringLiteral("RenameMarkerButton"));
    removeButton->setObjectName(QStringLiteral("RemoveMarkerButton"));

    auto* editRow = new QHBoxLayout;
    editRow->addWidget(new QLabel(QStringLiteral("Popis:"), this));
    editRow->addWidget(labelEdit);
    editRow->addWidget(renameButton);
    editRow->addWidget(removeButton);

    auto* keys = new QGroupBox(QStringLiteral("Popisy kláves 1 až 9"), this);
    auto* keyGrid = new QGridLayout(keys);
    for (std::size_t key = 0; key < keyEdits.size(); ++key) {
        keyEdits[key] = LabelEdit(keys);
        keyEdits[key]->setObjectName(QStringLiteral("KeyLabelEdit%1").arg(key + 1));
        // Keys run down columns of three: key index 4 (key 5) lands in row 1, with its number in
        // grid column 2 and its edit in column 3.
        const int row = int(key % 3);
        const int column = int(key / 3) * 2;
        keyGrid->addWidget(new QLabel(QString::number(key + 1), keys), row, column);
        keyGrid->addWidget(keyEdits[key], row, column + 1);
    }

    auto* saveButton = new QPushButton(QStringLiteral("&Uložit"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("&Zrušit"), this);
    saveButton->setObjectName(QStringLiteral("SaveMarkersButton"));
    cancelButton->setObjectName(QStringLiteral("CancelMarkersButton"));
    saveButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(editRow);
    layout->addWidget(keys);
    layout->addLayout(buttons);

    // A change of row refills the edit field and buttons; FillList blocks this signal while it
    // rebuilds the list.
    ConnectGuarded(list, &QListWidget::currentRowChanged, this, &MarkerListDialog::ShowChosen);
    ConnectGuarded(renameButton, &QPushButton::clicked, this, &MarkerListDialog::RenameChosen);
    ConnectGuarded(removeButton, &QPushButton::clicked, this, &MarkerListDialog::RemoveChosen);
    ConnectGuarded(saveButton, &QPushButton::clicked, this, &QDialog::accept);
    ConnectGuarded(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MarkerListDialog::Show(const EventMarkers& runMarkers,
                            const MarkerKeyLabels::Labels& keyLabels) {
    markers = runMarkers;
    for (std::size_t key = 0; key < keyEdits.size(); ++key) {
        keyEdits[key]->setText(keyLabels[key]);
    }
    FillList();
    // An empty list chooses -1, which ShowChosen treats as no choice, disabling the edit field and
    // both buttons.
    Choose(markers.empty() ? -1 : 0);
}

bool MarkerListDialog::Ask() {
    return exec() == QDialog::Accepted;
}

MarkerKeyLabels::Labels MarkerListDialog::KeyLabels() const {
    MarkerKeyLabels::Labels labels;
    for (std::size_t key = 0; key < keyEdits.size(); ++key) {
        labels[key] = keyEdits[key]->text();
    }
    return labels;
}

void MarkerListDialog::Choose(int row) {
    list->setCurrentRow(row);
    ShowChosen();
}

void MarkerListDialog::RenameChosen() {
    const int row = list->currentRow();
    const QString label = labelEdit->text();
    // An empty or unstorable label leaves the marker unchanged, without a message.
    if (row < 0 || label.isEmpty() || !MarkerFile::IsStorableLabel(label)) {
        return;
    }
    markers[std::size_t(row)].label = label;
    FillList();
    Choose(row);
}

void MarkerListDialog::RemoveChosen() {
    const int row = list->currentRow();
    if (row < 0) {
        return;
    }
    markers.erase(markers.begin() + row);
    FillList();
    // Keeps the same row chosen, or the new last row when the last marker was removed; removing
    // the only marker gives -1.
    Choose(std::min(row, int(markers.size()) - 1));
}

void MarkerListDialog::FillList() {
    // Blocking signals keeps clear and addItem from calling ShowChosen for rows that Choose
    // replaces right after.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const EventMarker& marker : markers) {
        list->addItem(EntryText(marker));
    }
}

void MarkerListDialog::ShowChosen() {
    const int row = list->currentRow();
    const bool chosen = row >= 0 && row < int(markers.size());
    labelEdit->setText(chosen ? markers[std::size_t(row)].label : QString());
    labelEdit->setEnabled(chosen);
    renameButton->setEnabled(chosen);
    removeButton->setEnabled(chosen);
}
