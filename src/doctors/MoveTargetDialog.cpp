#include "doctors/MoveTargetDialog.h"

#include "doctors/DoctorChoice.h"
#include "widgets/ObjectNames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Lists the other doctors in a combo box filled by FillDoctorChoice, and Target reads the choice
// back through ChosenDoctor from the same stored vector, so both work on one list in one order.
MoveTargetDialog::MoveTargetDialog(QWidget* parent, const QString& patientName,
                                   std::vector<UserRecord> otherDoctors)
    : QDialog(parent), doctors(std::move(otherDoctors)), targetChoice(new QComboBox) {
    // The frame keeps only a title and a close button, with no help or size buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Přesun pacienta"));
    auto* label =
        new QLabel(QStringLiteral("Pacient %1 se i s poznámkami a všemi měřeními přesune k lékaři:")
                       .arg(patientName));
    label->setWordWrap(true);
    FillDoctorChoice(*targetChoice, doctors);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Přesunout"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Zrušit"));
    // With no other doctor there is nothing to move to, so only "Zrušit" or the close button ends
    // the dialog.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!doctors.empty());
    SetObjectNames({{this, "MoveTargetDialog"},
                    {targetChoice, "MoveTargetChoice"},
                    {buttons->button(QDialogButtonBox::Ok), "MoveConfirmButton"},
                    {buttons->button(QDialogButtonBox::Cancel), "MoveCancelButton"}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(targetChoice);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &MoveTargetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MoveTargetDialog::reject);
    setMinimumWidth(360);
}

std::optional<UserRecord> MoveTargetDialog::Target() const {
    // Looks the current combo-box entry up in the stored list; ChosenDoctor decides what an empty
    // choice gives.
    return ChosenDoctor(*targetChoice, doctors);
}
