#pragma once

#include <QDialog>

class QLineEdit;
struct UserRecord;

// The administrator's change of a doctor's first name and surname.
class DoctorNamesDialog : public QDialog {
    Q_OBJECT

public:
    DoctorNamesDialog(QWidget* parent, const UserRecord& doctor);

    QString FirstName() const;
    QString Surname() const;

private:
    QLineEdit* firstNameEdit;
    QLineEdit* surnameEdit;
};
