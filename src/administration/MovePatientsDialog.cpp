/*
 * Moves either one patient, named by birth number, or all of the source doctor's patients to a
 * doctor picked from the list, then reports the outcome and writes an audit entry when something
 * moved. The constructor builds the two choices and fills the target list from the doctors it is
 * given. ChooseAllPatients can switch the choice before the dialog is shown. accept does the work:
 * it returns early when no target is chosen, and a birth number of the wrong form keeps the dialog
 * open.
 */
#include "administration/MovePatientsDialog.h"

#include "doctors/DoctorChoice.h"
#include "doctors/PatientMoveReport.h"
#include "model/BirthNumberForm.h"
#include "model/MessageService.h"
#include "store/AuditLog.h"
#include "store/PatientMove.h"
#include "widgets/ObjectNames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

MovePatientsDialog::MovePatientsDialog(QWidget* parent, const UserRecord& from,
                                       std::vector<UserRecord> others)
    : QDialog(parent), source(from), doctors(std::move(others)),
      allPatientsChoice(new QRadioButton(QStringLiteral("&všechny pacienty lékaře"))),
      onePatientChoice(new QRadioButton(QStringLiteral("pacienta s &rodným číslem:"))),
      birthNumberEdit(new QLineEdit), targetChoice(new QComboBox) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Přesun pacientů"));
    // The mask allows only digits and fixes the place of the dash; `_` marks places not yet typed.
    birthNumberEdit->setInputMask(QStringLiteral("000000-0009;_"));
    // One patient is the starting choice; toggled follows the button both ways, so the edit is
    // enabled only while that choice is checked.
    onePatientChoice->setChecked(true);
    connect(onePatientChoice, &QRadioButton::toggled, birthNumberEdit, &QLineEdit::setEnabled);
    // The targets come from the doctors passed in, not from the store.
    FillDoctorChoice(*targetChoice, doctors);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Přesunout"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Zrušit"));
    // With no other doctor there is nowhere to move to, so the move button stays disabled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!doctors.empty());
    SetObjectNames({{this, "MovePatientsDialog"},
                    {allPatientsChoice, "AllPatientsChoice"},
                    {onePatientChoice, "OnePatientChoice"},
                    {birthNumberEdit, "MoveBirthNumberEdit"},
                    {targetChoice, "MoveTargetChoice"},
                    {buttons->button(QDialogButtonBox::Ok), "MoveConfirmButton"}});

    auto* onePatient = new QHBoxLayout;
    onePatient->addWidget(onePatientChoice);
    onePatient->addWidget(birthNumberEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Přesunout od lékaře %1 i s poznámkami a všemi měřeními:")
                       .arg(DoctorName(source))));
    layout->addLayout(onePatient);
    layout->addWidget(allPatientsChoice);
    layout->addWidget(new QLabel(QStringLiteral("k lékaři:")));
    layout->addWidget(targetChoice);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &MovePatientsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MovePatientsDialog::reject);
    setMinimumWidth(420);
}

void MovePatientsDialog::ChooseAllPatients() {
    allPatientsChoice->setChecked(true);
}

void MovePatientsDialog::accept() {
    // When no doctor is chosen in the list, nothing happens and the dialog stays open.
    const std::optional<UserRecord> target = ChosenDoctor(*targetChoice, doctors);
    if (!target) {
        return;
    }
    if (allPatientsChoice->isChecked()) {
        const AllPatientsMove moved = MoveAllPatients(source, *target);
        ReportAllPatientsMove(moved, source, *target);
        // The audit entry is written only when at least one patient moved, with no birth number
        // and the count; for example, three moved patients give one entry with 3.
        if (moved.moved > 0) {
            RecordAudit(auditByAdministrator, AuditAction::PatientMoved,
                        AuditAboutMove(source, *target, {}, moved.moved));
        }
        // The dialog closes after the report, whatever the result.
        QDialog::accept();
        return;
    }
    const QString birthNumber = birthNumberEdit->text();
    // The form is checked before the store is touched; a wrong number leaves the dialog open with
    // the focus back in the edit.
    if (!HasBirthNumberForm(birthNumber.toStdString())) {
        ShowInformation(QStringLiteral("Špatně zadané rodné číslo."), QStringLiteral("Chyba!"));
        birthNumberEdit->setFocus();
        return;
    }
    // The report tells the administrator how the move went; the audit entry with the birth number
    // is written only when it returns true.
    if (ReportPatientMove(MovePatient(source, *target, birthNumber.toStdString()), source, *target,
                          birthNumber)) {
        RecordAudit(auditByAdministrator, AuditAction::PatientMoved,
                    AuditAboutMove(source, *target, birthNumber.toStdString()));
    }
    // The dialog closes after the report, even when the move failed.
    QDialog::accept();
}
