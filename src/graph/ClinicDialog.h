#pragma once

#include "store/ClinicSetting.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// "Údaje o ambulanci": the clinic's name and address that every report
// prints, for all users of the data folder.
class ClinicDialog : public QDialog {
    Q_OBJECT

public:
    explicit ClinicDialog(QWidget* parent);

    void SetDetails(const ClinicSetting::ClinicDetails& details);
    ClinicSetting::ClinicDetails Details() const;

    // Shows the stored details and stores what is confirmed; a failure to
    // store them is reported and the stored details stay as they were.
    static void Edit(QWidget* parent);

private:
    QLineEdit* name;
    QPlainTextEdit* address;
};
