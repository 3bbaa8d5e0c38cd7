#pragma once

#include "model/UserRecord.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;

// The doctor's choice of the colleague his current patient moves to.
class MoveTargetDialog : public QDialog {
    Q_OBJECT

public:
    MoveTargetDialog(QWidget* parent, const QString& patientName,
                     std::vector<UserRecord> otherDoctors);

    // The chosen doctor, once the dialog was accepted.
    std::optional<UserRecord> Target() const;

private:
    std::vector<UserRecord> doctors;
    QComboBox* targetChoice;
};
