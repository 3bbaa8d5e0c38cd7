#pragma once

#include "model/EventMarker.h"
#include "store/MarkerKeyLabels.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QListWidget;
class QPushButton;

// The markers of the current run, listed by their time, to be renamed or
// removed after the run, and the labels of the doctor's marker keys 1 to 9.
// Confirmed with "&Uložit"; "&Zrušit", Esc or the close box change nothing.
class MarkerListDialog : public QDialog {
    Q_OBJECT

public:
    explicit MarkerListDialog(QWidget* parent);

    // Fills the dialog with these markers and key labels.
    void Show(const EventMarkers& markers, const MarkerKeyLabels::Labels& keyLabels);
    // Shows it modally as filled; true when the doctor confirmed.
    bool Ask();

    // The markers and key labels as the doctor left them.
    const EventMarkers& Markers() const { return markers; }
    MarkerKeyLabels::Labels KeyLabels() const;

    // Gives the chosen marker the label typed, if any.
    void RenameChosen();
    void RemoveChosen();
    void Choose(int row);

private:
    void FillList();
    void ShowChosen();

    EventMarkers markers;
    QListWidget* list;
    QLineEdit* labelEdit;
    QPushButton* renameButton;
    QPushButton* removeButton;
    std::array<QLineEdit*, MarkerKeyLabels::keyCount> keyEdits{};
};
