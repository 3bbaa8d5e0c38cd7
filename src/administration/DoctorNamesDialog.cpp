/*
 * Lets the administrator edit one doctor's first name and surname; the login is shown but cannot
 * be changed. Both edits start with the stored names. They are limited to the capacity of the
 * record's fields and accept only characters that Windows-1250 can hold. The caller reads
 * FirstName and Surname after exec() returns Accepted.
 */
#include "administration/DoctorNamesDialog.h"

#include "model/UserRecord.h"
#include "widgets/Cp1250Validator.h"
#include "widgets/ObjectNames.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The validator's parent is the edit, which owns and deletes it. The edit itself has no parent
// until a layout places it in the dialog.
QLineEdit* NameEdit(const QString& text, std::size_t capacity) {
    auto* edit = new QLineEdit(text);
    edit->setMaxLength(int(capacity));
    edit->setValidator(new Cp1250Validator(edit));
    return edit;
}

} // namespace

// Each field's static capacity, taken from the field's type, becomes the maximum length of its
// edit.
DoctorNamesDialog::DoctorNamesDialog(QWidget* parent, const UserRecord& doctor)
    : QDialog(parent),
      firstNameEdit(NameEdit(doctor.firstName.Text(), decltype(doctor.firstName)::capacity)),
      surnameEdit(NameEdit(doctor.surname.Text(), decltype(doctor.surname)::capacity)) {
    // A title bar with only the close button, with no help or size buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Jméno lékaře"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Potvrdit"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Zrušit"));
    SetObjectNames({{this, "DoctorNamesDialog"},
                    {firstNameEdit, "DoctorFirstNameEdit"},
                    {surnameEdit, "DoctorSurnameEdit"},
                    {buttons->button(QDialogButtonBox::Ok), "DoctorNamesConfirmButton"}});
    auto* fields = new QFormLayout;
    // The login is a plain label, so it cannot be edited here.
    fields->addRow(QStringLiteral("přihlašovací jméno:"), new QLabel(doctor.login.Text()));
    fields->addRow(QStringLiteral("jméno:"), firstNameEdit);
    fields->addRow(QStringLiteral("příjmení:"), surnameEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DoctorNamesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DoctorNamesDialog::reject);
}

// The text is returned as typed, without trimming.
QString DoctorNamesDialog::FirstName() const {
    return firstNameEdit->text();
}

QString DoctorNamesDialog::Surname() const {
    return surnameEdit->text();
}
