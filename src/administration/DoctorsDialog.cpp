/*
 * Shows the registered doctors in a read-only table, one row each. The table lists login, names,
 * patient count and last login, the last one taken from the audit log. The `doctors` vector holds
 * the rows in the same order, and Selected maps the current row back to a record. Each button acts
 * on the selected doctor through a further dialog or question, and then calls Reload where the
 * table may have changed. A deletion refused because patients remain offers to move all of them.
 */
#include "administration/DoctorsDialog.h"

#include "administration/DoctorNamesDialog.h"
#include "administration/MovePatientsDialog.h"
#include "doctors/DoctorChoice.h"
#include "doctors/PasswordEntryDialog.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "store/AuditLog.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The window title, also used for the boxes the actions show.
const QString title = QStringLiteral("Lékaři");

// The flags leave out ItemIsEditable, so cells can be selected but not edited.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

// The table starts with no rows and five columns; Reload fills the rows.
DoctorsDialog::DoctorsDialog(QWidget* parent)
    : QDialog(parent), table(new QTableWidget(0, 5)),
      renameButton(new QPushButton(QStringLiteral("Změnit &jméno…"))),
      passwordButton(new QPushButton(QStringLiteral("Nové &heslo…"))),
      moveButton(new QPushButton(QStringLiteral("&Přesunout pacienty…"))),
      deleteButton(new QPushButton(QStringLiteral("&Smazat lékaře"))),
      closeButton(new QPushButton(QStringLiteral("Za&vřít"))) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(title);
    SetObjectNames({{this, "DoctorsDialog"},
                    {table, "DoctorsTable"},
                    {renameButton, "RenameDoctorButton"},
                    {passwordButton, "ResetPasswordButton"},
                    {moveButton, "MovePatientsButton"},
                    {deleteButton, "DeleteDoctorButton"},
                    {closeButton, "CloseDoctorsButton"}});
    table->setHorizontalHeaderLabels({QStringLiteral("Přihlašovací jméno"), QStringLiteral("Jméno"),
                                      QStringLiteral("Příjmení"), QStringLiteral("Pacientů"),
                                      QStringLiteral("Poslední přihlášení")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);

    auto* actions = new QHBoxLayout;
    // Without the auto-default, Enter could press an action button such as the deletion.
    for (QPushButton* button : {renameButton, passwordButton, moveButton, deleteButton}) {
        button->setAutoDefault(false);
        actions->addWidget(button);
    }
    actions->addStretch();
    actions->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table, 1);
    layout->addLayout(actions);
    resize(600, 320);

    ConnectGuarded(renameButton, &QPushButton::clicked, this, &DoctorsDialog::RenameSelected);
    ConnectGuarded(passwordButton, &QPushButton::clicked, this,
                   &DoctorsDialog::ResetPasswordOfSelected);
    ConnectGuarded(moveButton, &QPushButton::clicked, this, &DoctorsDialog::MovePatientsOfSelected);
    ConnectGuarded(deleteButton, &QPushButton::clicked, this, &DoctorsDialog::DeleteSelected);
    ConnectGuarded(closeButton, &QPushButton::clicked, this, &DoctorsDialog::accept);
    // Called after the connections, so the first row is selected and ready for the buttons.
    Reload();
}

// A list that cannot be read leaves `doctors` and the table empty, after its failures are
// reported.
void DoctorsDialog::Reload() {
    Result<std::vector<DoctorSummary>> listed = ListDoctors();
    ReportFailures(listed.Failures());
    doctors = listed.HasValue() ? std::move(listed.Value()) : std::vector<DoctorSummary>{};
    // The audit log knows when each doctor last logged in; a log that
    // cannot be read leaves the column empty.
    const std::map<QString, QDateTime> lastLogins =
        LastLogins(AuditLog().Read().value_or(std::vector<AuditEntry>{}));
    // The rows follow `doctors` index for index; Selected depends on this.
    table->setRowCount(int(doctors.size()));
    for (int row = 0; row < int(doctors.size()); ++row) {
        const DoctorSummary& summary = doctors[std::size_t(row)];
        table->setItem(row, 0, Cell(summary.doctor.login.Text()));
        table->setItem(row, 1, Cell(summary.doctor.firstName.Text()));
        table->setItem(row, 2, Cell(summary.doctor.surname.Text()));
        // An unknown patient count shows "nelze zjistit" instead of a number.
        table->setItem(row, 3,
                       Cell(summary.patients ? QString::number(*summary.patients)
                                             : QStringLiteral("nelze zjistit")));
        // The last logins are keyed by AuditWho of the doctor; a doctor with no login in the log
        // gets an empty cell.
        const auto lastLogin = lastLogins.find(AuditWho(summary.doctor));
        table->setItem(row, 4,
                       Cell(lastLogin == lastLogins.end()
                                ? QString()
                                : lastLogin->second.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    }
    table->resizeColumnsToContents();
    // The first row is selected so the buttons work without a click.
    if (!doctors.empty()) {
        table->selectRow(0);
    }
}

// Empty when no row is current (currentRow is -1) or the row lies beyond `doctors`.
std::optional<UserRecord> DoctorsDialog::Selected() const {
    const int row = table->currentRow();
    if (row < 0 || std::size_t(row) >= doctors.size()) {
        return std::nullopt;
    }
    return doctors[std::size_t(row)].doctor;
}

void DoctorsDialog::RenameSelected() {
    const std::optional<UserRecord> doctor = Selected();
    if (!doctor) {
        return;
    }
    DoctorNamesDialog dialog(this, *doctor);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The table is reloaded even when the rename failed, so it shows what the store holds.
    ReportFailures(RenameDoctor(*doctor, dialog.FirstName(), dialog.Surname()));
    Reload();
}

// No Reload is needed, because no column shows the password.
void DoctorsDialog::ResetPasswordOfSelected() {
    const std::optional<UserRecord> doctor = Selected();
    if (!doctor) {
        return;
    }
    PasswordEntryDialog dialog(this, PasswordEntryDialog::Entry::Twice, title,
                               QStringLiteral("Nové heslo pro lékaře %1. Při příštím přihlášení "
                                              "si lékař zvolí vlastní.")
                                   .arg(DoctorName(*doctor)));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const Outcome reset = ResetDoctorPassword(*doctor, dialog.Password());
    ReportFailures(reset);
    if (reset.Succeeded()) {
        ShowInformation(QStringLiteral("Lékař %1 má nové heslo; při příštím přihlášení si zvolí "
                                       "vlastní.")
                            .arg(DoctorName(*doctor)),
                        title);
    }
}

void DoctorsDialog::MovePatientsOfSelected() {
    if (const std::optional<UserRecord> doctor = Selected()) {
        OpenMove(*doctor, false);
    }
}

// The others are every doctor except `from`, matched by login. With none, only a notice is shown.
// The table is reloaded after the dialog whatever it did, since patient counts may have changed.
void DoctorsDialog::OpenMove(const UserRecord& from, bool allPatients) {
    std::vector<UserRecord> others = OtherDoctors(from.login.View());
    if (others.empty()) {
        ShowInformation(QStringLiteral("Jiný lékař není registrován."), title);
        return;
    }
    MovePatientsDialog dialog(this, from, std::move(others));
    if (allPatients) {
        dialog.ChooseAllPatients();
    }
    dialog.exec();
    Reload();
}

// Nothing happens without a selected doctor or a confirming Yes.
void DoctorsDialog::DeleteSelected() {
    const std::optional<UserRecord> doctor = Selected();
    if (!doctor ||
        !AskYesNo(QStringLiteral("Skutečně si přejete smazat lékaře %1?").arg(DoctorName(*doctor)),
                  title)) {
        return;
    }
    const DoctorDeletion deletion = DeleteDoctor(*doctor);
    ReportFailures(deletion.failures);
    // A refusal because patients remain offers a move of all of them. The deletion is not repeated
    // after the move, and OpenMove reloads the table itself.
    if (deletion.patientsLeft > 0 &&
        AskYesNo(QStringLiteral("Lékaře %1 nelze smazat: má v evidenci pacientů: %2. Přesunout je "
                                "k jinému lékaři?")
                     .arg(DoctorName(*doctor))
                     .arg(deletion.patientsLeft),
                 title)) {
        OpenMove(*doctor, true);
        return;
    }
    // Reached after a deletion, a failure, or a move that was declined.
    Reload();
}
