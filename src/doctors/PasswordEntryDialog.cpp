/*
 * Builds a password dialog from one or two masked fields under a prompt; the second field is
 * always created but joins the form only for Entry::Twice. accept checks the entries before the
 * dialog may close, and Password reads the first field back as Windows-1250 bytes for the caller
 * once exec returned Accepted.
 */
#include "doctors/PasswordEntryDialog.h"

#include "model/Cp1250.h"
#include "model/MessageService.h"
#include "widgets/Cp1250Validator.h"
#include "widgets/FocusAndSelectAll.h"
#include "widgets/ObjectNames.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The longest password, in characters, that either field takes.
constexpr int longestPassword = 10;

// Both fields are made alike: hidden as typed, cut at longestPassword characters, and limited to
// Windows-1250 text.
QLineEdit* PasswordEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(longestPassword);
    edit->setValidator(new Cp1250Validator(edit));
    return edit;
}

} // namespace

PasswordEntryDialog::PasswordEntryDialog(QWidget* parent, Entry entryKind, const QString& title,
                                         const QString& prompt)
    : QDialog(parent), entry(entryKind), promptLabel(new QLabel(prompt)),
      passwordEdit(PasswordEdit(this)), checkEdit(PasswordEdit(this)) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(title);
    promptLabel->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Potvrdit"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Zrušit"));
    SetObjectNames({{this, "PasswordEntryDialog"},
                    {promptLabel, "PasswordPromptLabel"},
                    {passwordEdit, "PasswordEdit"},
                    {checkEdit, "PasswordCheckEdit"},
                    {buttons->button(QDialogButtonBox::Ok), "PasswordConfirmButton"},
                    {buttons->button(QDialogButtonBox::Cancel), "PasswordCancelButton"}});

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("heslo:"), passwordEdit);
    if (entry == Entry::Twice) {
        fields->addRow(QStringLiteral("kontrola hesla:"), checkEdit);
    } else {
        // In Entry::Once the check field stays a hidden child and accept never looks at it.
        checkEdit->hide();
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordEntryDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PasswordEntryDialog::reject);
    setMinimumWidth(320);
}

std::string PasswordEntryDialog::Password() const {
    // The validator keeps the text to Windows-1250; should the encoding fail anyway, an empty
    // string is returned.
    return Cp1250::Encode(passwordEdit->text()).value_or(std::string());
}

void PasswordEntryDialog::accept() {
    // Entry::Once accepts whatever was typed, even nothing.
    if (entry == Entry::Twice) {
        if (passwordEdit->text().isEmpty()) {
            ShowInformation(QStringLiteral("Heslo musí být vyplněno."), QStringLiteral("Chyba!"));
            FocusAndSelectAll(*passwordEdit);
            return;
        }
        // For example, "abc" and "abd" keep the dialog open with the check field selected, while
        // the first field keeps its text.
        if (passwordEdit->text() != checkEdit->text()) {
            ShowInformation(QStringLiteral("Heslo a kontrola hesla musí být stejné."),
                            QStringLiteral("Chyba!"));
            FocusAndSelectAll(*checkEdit);
            return;
        }
    }
    QDialog::accept();
}
