/*
 * Dialog for the clinic's name and address. Edit loads the stored details into it and runs it
 * modally; on OK it writes the trimmed fields back through ClinicSetting and reports any failure,
 * while Cancel writes nothing. SetDetails fills the two editors and Details reads them.
 */
#include "ClinicDialog.h"

#include "model/ReportError.h"
#include "widgets/ObjectNames.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// The name editor takes at most 200 characters; a longer text that is set or pasted is cut to this
// length.
constexpr int longestName = 200;
}

ClinicDialog::ClinicDialog(QWidget* parent)
    : QDialog(parent), name(new QLineEdit(this)), address(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Údaje o ambulanci"));
    name->setMaxLength(longestName);
    // Tab moves to the next field instead of typing a tab into the address.
    address->setTabChangesFocus(true);
    // Four text lines plus 12 pixels; with a line spacing of 16 this gives 76 pixels.
    address->setFixedHeight(address->fontMetrics().lineSpacing() * 4 + 12);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetObjectNames({
        {this, "ClinicDialog"},
        {name, "ClinicNameEdit"},
        {address, "ClinicAddressEdit"},
        {buttons, "ClinicButtons"},
    });
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("&Název:"), name);
    layout->addRow(QStringLiteral("&Adresa:"), address);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ClinicDialog::SetDetails(const ClinicSetting::ClinicDetails& details) {
    name->setText(details.name);
    address->setPlainText(details.address);
}

ClinicSetting::ClinicDetails ClinicDialog::Details() const {
    // Surrounding spaces and blank lines are dropped, so an address of only spaces is stored as
    // empty.
    return {name->text().trimmed(), address->toPlainText().trimmed()};
}

void ClinicDialog::Edit(QWidget* parent) {
    ClinicDialog dialog(parent);
    dialog.SetDetails(ClinicSetting::ReadClinicDetails());
    if (dialog.exec() == QDialog::Accepted) {
        // Only an accepted dialog writes; a failed write is handed to ReportFailures.
        ReportFailures(ClinicSetting::WriteClinicDetails(dialog.Details()));
    }
}
