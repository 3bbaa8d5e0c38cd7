/*
 * Runs backup, restore, check and repair of the data folder as work on a BackgroundTask, while the
 * dialog stays on the interface thread. StartWork keeps a continuation in afterWork, disables the
 * buttons and starts a timer that polls the task's progress. When the task's Finished signal
 * arrives, WorkEnded runs that continuation, which reads the members the work wrote: outcome,
 * findings or repair. Restore, repair and the administrative buttons pass through AdministratorIn,
 * which asks for the administrator's password until one login succeeds. The archive's path comes
 * from chooseArchive, which SetPathChooser can replace.
 */
#include "DataManagementDialog.h"

#include "AuditLogDialog.h"
#include "BackgroundTask.h"
#include "CzechFileListing.h"
#include "administration/AdministratorLogin.h"
#include "administration/DoctorsDialog.h"
#include "maintenance/Restore.h"
#include "model/MessageService.h"
#include "store/AuditLog.h"
#include "store/RecoveryFile.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Work shorter than this shows no progress bar.
constexpr qint64 quietMilliseconds = 1000;
// The timer polls the task's progress every 100 ms, once the quiet second has passed.
constexpr int progressInterval = 100;
// The bar's scale in steps: 1000 gives it a resolution of one per mille.
constexpr int progressSteps = 1000;

const QString title = QStringLiteral("Správa dat");

// The folder where the last backup went, or the last restore came from,
// in this run of the program; the next file dialog opens there.
QString& LastArchiveFolder() {
    // A function-local static, shared by every dialog in the process; it stays empty until the
    // first accepted file dialog, so the first one opens in the home folder.
    static QString folder;
    return folder;
}

// Returns the chosen path, or an empty text when the dialog is cancelled; only an accepted choice
// updates LastArchiveFolder.
QString AskWithFileDialog(QWidget* parent, DataManagementDialog::ArchiveUse use) {
    const bool saving = use == DataManagementDialog::ArchiveUse::Save;
    QFileDialog dialog(parent,
                       saving ? QStringLiteral("Uložit zálohu dat")
                              : QStringLiteral("Obnovit data ze zálohy"),
                       LastArchiveFolder().isEmpty() ? QDir::homePath() : LastArchiveFolder());
    // The program's own dialog, which speaks Czech whatever the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Parented to the dialog, so the proxy is deleted with it when this function returns.
    dialog.setProxyModel(new CzechFileListing(&dialog));
    dialog.setNameFilters(
        {QStringLiteral("Zálohy dat (*.tar.zst)"), QStringLiteral("Všechny soubory (*)")});
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("tar.zst"));
        // The suggested name is "vaskolin-" followed by today's date in ISO form; the default
        // suffix is added to a typed name that has no suffix.
        dialog.selectFile(
            QStringLiteral("vaskolin-%1.tar.zst").arg(QDate::currentDate().toString(Qt::ISODate)));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    // Remembers the folder that holds the file, not the file itself.
    LastArchiveFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

// A line may not break after a hyphen or a slash: a folder's name stays
// whole on its line.
constexpr QChar wordJoiner(0x2060);

// Puts a word joiner (U+2060) after every hyphen and slash, so the text cannot break there;
// ResultText and copying remove them again.
QString WithUnbrokenNames(QString text) {
    return text.replace(QLatin1Char('-'), QStringLiteral("-") + wordJoiner)
        .replace(QLatin1Char('/'), QStringLiteral("/") + wordJoiner);
}

// The result text, copied as it reads, without the marks that keep names
// whole.
class NameKeepingText : public QPlainTextEdit {
protected:
    QMimeData* createMimeDataFromSelection() const override {
        QMimeData* copied = QPlainTextEdit::createMimeDataFromSelection();
        // Without this, a pasted folder name would carry invisible joiners after each hyphen and
        // slash.
        copied->setText(copied->text().remove(wordJoiner));
        return copied;
    }
};

std::string FilePath(const QString& path) {
    // Converts to the file system's local 8-bit encoding for the std::string paths of the store
    // functions.
    return QFile::encodeName(path).toStdString();
}

// The finding kinds that Repair can act on; when the findings hold none of these, the repair
// button stays hidden.
bool IsRepairable(const StoreFinding& finding) {
    using Kind = StoreFinding::Kind;
    return finding.kind == Kind::Orphan || finding.kind == Kind::Leftover ||
           finding.kind == Kind::LooseMode || finding.kind == Kind::TwinIsRecordFile ||
           finding.kind == Kind::UnfinishedMove;
}

// The kinds whose files a repair moves into data/karantena, as ShowRepairResult tells the user.
bool IsMovedByRepair(const StoreFinding& finding) {
    return finding.kind == StoreFinding::Kind::Orphan ||
           finding.kind == StoreFinding::Kind::Leftover;
}

QString FindingLines(const std::vector<StoreFinding>& findings) {
    QStringList lines;
    for (const StoreFinding& finding : findings) {
        lines << QStringLiteral("• ") + FindingText(finding);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Widgets created here without a parent are reparented to the dialog when the layout below takes
// them in; chooseArchive starts as the Czech file dialog.
DataManagementDialog::DataManagementDialog(QWidget* parent)
    : QDialog(parent), chooseArchive(&AskWithFileDialog), task(new BackgroundTask(this)),
      progressTimer(new QTimer(this)),
      introLabel(new QLabel(QStringLiteral(
          "Záloha uloží všechna data programu do jednoho souboru. Obnovení ze zálohy nahradí "
          "současná data obsahem zálohy; současná data zůstanou uložena ve vedlejší složce. "
          "Kontrola vyhledá, co v datech zanechala havárie nebo zásah zvenčí."))),
      backupButton(new QPushButton(QStringLiteral("&Zálohovat…"))),
      restoreButton(new QPushButton(QStringLiteral("&Obnovit ze zálohy…"))),
      checkButton(new QPushButton(QStringLiteral("Z&kontrolovat"))), progressBar(new QProgressBar),
      resultText(new NameKeepingText), repairButton(new QPushButton(QStringLiteral("O&pravit"))),
      doctorsButton(new QPushButton(QStringLiteral("&Lékaři…"))),
      adminPasswordButton(new QPushButton(QStringLiteral("&Heslo správce…"))),
      auditLogButton(new QPushButton(QStringLiteral("&Deník činností…"))),
      closeButton(new QPushButton(QStringLiteral("Za&vřít"))), recoveryLabel(new QLabel) {
    // Only a close box: minimised, it would hide the program waiting for it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(title);
    NameControls();
    introLabel->setWordWrap(true);
    recoveryLabel->setWordWrap(true);
    // Filled at once, so the label lists recovery files before any work has run.
    ShowRecoveryFiles();
    progressBar->setVisible(false);
    progressBar->setTextVisible(false);
    resultText->setReadOnly(true);
    // Hidden until a check finds something repairable (see ShowFindings).
    repairButton->setVisible(false);
    for (QPushButton* button : {backupButton, restoreButton, checkButton, repairButton,
                                doctorsButton, adminPasswordButton, auditLogButton, closeButton}) {
        // No button becomes the default when it gets focus, so Enter presses none of them.
        button->setAutoDefault(false);
    }

    auto* actions = new QHBoxLayout;
    actions->addWidget(backupButton);
    actions->addWidget(restoreButton);
    actions->addWidget(checkButton);
    auto* closing = new QHBoxLayout;
    closing->addWidget(repairButton);
    closing->addStretch();
    closing->addWidget(doctorsButton);
    closing->addWidget(adminPasswordButton);
    closing->addWidget(auditLogButton);
    closing->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(introLabel);
    layout->addWidget(recoveryLabel);
    layout->addLayout(actions);
    layout->addWidget(progressBar);
    layout->addWidget(resultText, 1);
    layout->addLayout(closing);
    resize(520, 360);

    ConnectGuarded(backupButton, &QPushButton::clicked, this, &DataManagementDialog::BackUp);
    ConnectGuarded(restoreButton, &QPushButton::clicked, this, &DataManagementDialog::Restore);
    ConnectGuarded(checkButton, &QPushButton::clicked, this, &DataManagementDialog::Check);
    ConnectGuarded(repairButton, &QPushButton::clicked, this, &DataManagementDialog::Repair);
    ConnectGuarded(doctorsButton, &QPushButton::clicked, this, &DataManagementDialog::EditDoctors);
    ConnectGuarded(adminPasswordButton, &QPushButton::clicked, this,
                   &DataManagementDialog::ChangeAdministratorPassword);
    ConnectGuarded(auditLogButton, &QPushButton::clicked, this,
                   &DataManagementDialog::ViewAuditLog);
    ConnectGuarded(closeButton, &QPushButton::clicked, this, &DataManagementDialog::reject);
    ConnectGuarded(progressTimer, &QTimer::timeout, this, &DataManagementDialog::ShowProgress);
    ConnectGuarded(task, &BackgroundTask::Finished, this, &DataManagementDialog::WorkEnded);
    // Set after connecting; the timer starts only in StartWork and stops in WorkEnded.
    progressTimer->setInterval(progressInterval);
}

// The work writes into this dialog's members: it is waited for while they
// still exist.
DataManagementDialog::~DataManagementDialog() {
    // Deleting the task in the destructor body happens before outcome, findings and repair are
    // destroyed; as a Qt child it would be deleted only in ~QObject, after them.
    delete task;
}

void DataManagementDialog::NameControls() {
    SetObjectNames({{this, "DataManagementDialog"},
                    {introLabel, "DataManagementIntroLabel"},
                    {backupButton, "BackupButton"},
                    {restoreButton, "RestoreButton"},
                    {checkButton, "CheckButton"},
                    {progressBar, "MaintenanceProgressBar"},
                    {resultText, "MaintenanceResultText"},
                    {recoveryLabel, "RecoveryFilesLabel"},
                    {repairButton, "RepairButton"},
                    {doctorsButton, "DoctorsButton"},
                    {adminPasswordButton, "AdminPasswordButton"},
                    {auditLogButton, "AuditLogButton"},
                    {closeButton, "CloseButton"}});
}

void DataManagementDialog::SetPathChooser(PathChooser chooser) {
    // Tests use this to answer with a path instead of showing a file dialog.
    chooseArchive = std::move(chooser);
}

bool DataManagementDialog::IsWorking() const {
    return task->IsRunning();
}

QString DataManagementDialog::ResultText() const {
    // Strips the joiners that WithUnbrokenNames added, so callers get the text as it was composed.
    return resultText->toPlainText().remove(wordJoiner);
}

// Needs no administrator. A cancelled choice of path ends here, before any buttons change.
void DataManagementDialog::BackUp() {
    if (IsWorking()) {
        return;
    }
    const QString path = chooseArchive(this, ArchiveUse::Save);
    if (path.isEmpty()) {
        return;
    }
    StartWork(
        QStringLiteral("Probíhá zálohování…"),
        [this, archive = FilePath(path)](const MaintenanceProgress& progress) {
            // Runs on the worker thread; the interface reads outcome only in the continuation,
            // after Finished.
            outcome = BackUpStore(archive, progress);
        },
        [this, path] {
            // Only a successful backup is written to the audit log; a failed one just shows its
            // text.
            if (outcome.done) {
                RecordAudit(auditByNobody, AuditAction::BackedUp,
                            {{QStringLiteral("archive"), path}});
            }
            ShowOutcome();
        });
}

// Order: administrator login, then the archive, then a confirmation. A refused login or a
// cancelled file dialog ends the restore before anything is asked or touched.
void DataManagementDialog::Restore() {
    if (IsWorking() || !AdministratorIn()) {
        return;
    }
    const QString path = chooseArchive(this, ArchiveUse::Open);
    if (path.isEmpty()) {
        return;
    }
    const MessageAnswer answer = Messages().Show(
        {QStringLiteral("Obnovit data ze zálohy %1?\n\nSoučasná data programu budou nahrazena "
                        "obsahem zálohy. Zůstanou uložena ve vedlejší složce "
                        "data.pred-obnovou-<datum>-<čas>.")
             .arg(QDir::toNativeSeparators(path)),
         title, MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No});
    // The question defaults to No; any answer but Yes, closing the box included, leaves the data
    // as they are.
    if (answer != MessageAnswer::Yes) {
        return;
    }
    StartWork(
        QStringLiteral("Probíhá obnovení dat ze zálohy…"),
        [this, archive = FilePath(path)](const MaintenanceProgress& progress) {
            outcome = RestoreStore(archive, progress);
        },
        [this, path] {
            // Into the restored log: the entries written since the backup
            // stay in the data folder put aside.
            if (outcome.done) {
                RecordAudit(auditByAdministrator, AuditAction::Restored,
                            {{QStringLiteral("archive"), path}});
            }
            ShowOutcome();
            // Read again because the data folder has just been exchanged, and with it the recovery
            // files it holds.
            ShowRecoveryFiles();
            if (outcome.done) {
                // Emitted only after a successful restore, and after its result is shown.
                Q_EMIT DataRestored();
            }
        });
}

void DataManagementDialog::Check() {
    if (IsWorking()) {
        return;
    }
    StartWork(
        QStringLiteral("Probíhá kontrola dat…"),
        [this](const MaintenanceProgress&) { findings = CheckStore(); },
        [this] { ShowFindings(); });
}

// Needs findings from an earlier check; ShowRepairResult clears them, so a second repair needs a
// new check first.
void DataManagementDialog::Repair() {
    if (IsWorking() || findings.empty() || !AdministratorIn()) {
        return;
    }
    StartWork(
        QStringLiteral("Probíhá oprava dat…"),
        // The findings may be old by now: the repair judges each again.
        [this](const MaintenanceProgress&) { repair = RepairStore(findings); },
        [this] {
            // Recorded after every repair, even one that repaired nothing, with the count it
            // reports.
            RecordAudit(auditByAdministrator, AuditAction::Repaired,
                        {{QStringLiteral("count"), QString::number(repair.repaired)}});
            ShowRepairResult();
        });
}

void DataManagementDialog::EditDoctors() {
    if (IsWorking() || !AdministratorIn()) {
        return;
    }
    DoctorsDialog(this).exec();
}

void DataManagementDialog::ChangeAdministratorPassword() {
    if (IsWorking() || !AdministratorIn()) {
        return;
    }
    ::ChangeAdministratorPassword(this);
}

void DataManagementDialog::ViewAuditLog() {
    if (IsWorking() || !AdministratorIn()) {
        return;
    }
    AuditLogDialog(this).exec();
}

// A successful login is kept for the life of the dialog; a failed or cancelled one leaves the flag
// false, so the next action asks again.
bool DataManagementDialog::AdministratorIn() {
    if (!administratorIn) {
        administratorIn = LogInAsAdministrator(this, AdministratorLockout());
    }
    return administratorIn;
}

void DataManagementDialog::StartWork(const QString& doing,
                                     std::function<void(const MaintenanceProgress&)> work,
                                     std::function<void()> whenDone) {
    afterWork = std::move(whenDone);
    // Reset so that a continuation never shows an earlier work's outcome.
    outcome = {};
    repairButton->setVisible(false);
    SetButtonsEnabled(false);
    resultText->setPlainText(doing);
    // Range 0..0 makes a busy indicator; the bar stays hidden until ShowProgress finds the quiet
    // second has passed.
    progressBar->setRange(0, 0);
    workTime.start();
    progressTimer->start();
    task->Start(std::move(work));
}

void DataManagementDialog::WorkEnded() {
    progressTimer->stop();
    progressBar->setVisible(false);
    SetButtonsEnabled(true);
    if (afterWork) {
        // afterWork is emptied before it is called, so each continuation runs once even if it
        // starts new work.
        std::exchange(afterWork, nullptr)();
    }
    // Emitted after the continuation, so listeners see the result already shown.
    Q_EMIT WorkFinished();
}

void DataManagementDialog::ShowProgress() {
    // Work that ends within a second never shows the bar at all.
    if (workTime.elapsed() < quietMilliseconds) {
        return;
    }
    const BackgroundTask::Progress progress = task->LastProgress();
    if (progress.total == 0) {
        progressBar->setRange(0, 0);
    } else {
        progressBar->setRange(0, progressSteps);
        // Multiplying before dividing keeps integer precision: 3 done of 7 gives 3 * 1000 / 7 =
        // 428 steps. min keeps a done count above the total at a full bar.
        progressBar->setValue(
            int(std::min(progress.done, progress.total) * progressSteps / progress.total));
    }
    progressBar->setVisible(true);
}

void DataManagementDialog::ShowOutcome() {
    resultText->setPlainText(WithUnbrokenNames(outcome.Text()));
}

void DataManagementDialog::ShowRecoveryFiles() {
    const std::vector<std::string> paths = RecoveryFile::PathsInStore();
    // With no recovery files the label still says so rather than staying empty.
    if (paths.empty()) {
        recoveryLabel->setText(QStringLiteral("Neuložená měření k obnovení: žádná."));
        return;
    }
    QStringList names;
    for (const std::string& path : paths) {
        // Each path is shown as the store returns it, joined with commas after their count.
        names << QString::fromStdString(path);
    }
    recoveryLabel->setText(
        QStringLiteral("Neuložená měření k obnovení (%1, lékař je uvidí po přihlášení): %2")
            .arg(paths.size())
            .arg(names.join(QStringLiteral(", "))));
}

void DataManagementDialog::ShowFindings() {
    // No findings means no repair: the repair button was hidden in StartWork and stays so.
    if (findings.empty()) {
        resultText->setPlainText(QStringLiteral("Kontrola nenašla v datech žádnou chybu."));
        return;
    }
    QString text = QStringLiteral("Kontrola našla v datech tyto chyby:\n") + FindingLines(findings);
    // The repair note and button appear only when at least one finding is repairable; unrepairable
    // findings are listed without them.
    if (std::any_of(findings.begin(), findings.end(), IsRepairable)) {
        text += QStringLiteral("\n\nTlačítko „Opravit“ (jen pro správce) přesune přebytečné "
                               "soubory a zbytky přerušených zápisů do složky data/karantena "
                               "(nic nesmaže) a opraví přístupová práva.");
        const bool unfinishedMove =
            std::any_of(findings.begin(), findings.end(), [](const StoreFinding& finding) {
                return finding.kind == StoreFinding::Kind::UnfinishedMove;
            });
        // The unfinished-move sentence is added only when such a finding is among them; otherwise
        // the text promises that no records change.
        text += unfinishedMove
                    ? QStringLiteral(" Dokončí také nedokončený přesun pacienta: pacient "
                                     "zůstane u lékaře, ke kterému byl přesouván, a u původního "
                                     "lékaře se jeho záznam i soubory smažou. Jiné záznamy nemění.")
                    : QStringLiteral(" Záznamy nemění.");
        repairButton->setVisible(true);
    }
    resultText->setPlainText(text);
}

void DataManagementDialog::ShowRepairResult() {
    QString text = QStringLiteral("Oprava byla provedena.");
    // Judged from the findings as they stood before the repair, not from what it moved.
    if (std::any_of(findings.begin(), findings.end(), IsMovedByRepair)) {
        text += QStringLiteral(" Přesunuté soubory jsou ve složce data/karantena.");
    }
    if (!repair.left.empty()) {
        QStringList lines;
        // Each finding the repair left is listed with the reason it gives.
        for (const UnrepairedFinding& left : repair.left) {
            lines << QStringLiteral("• %1 (%2)").arg(FindingText(left.finding), left.reason);
        }
        text += QStringLiteral("\n\nTyto chyby opravit nelze:\n") + lines.join(QLatin1Char('\n'));
    }
    // Cleared so Repair returns at once until a new check fills the findings again.
    findings.clear();
    resultText->setPlainText(text);
}

void DataManagementDialog::SetButtonsEnabled(bool enabled) {
    // The buttons in this list are off while work runs and back on in WorkEnded.
    for (QPushButton* button : {backupButton, restoreButton, checkButton, repairButton,
                                doctorsButton, adminPasswordButton, closeButton}) {
        button->setEnabled(enabled);
    }
}

void DataManagementDialog::reject() {
    if (IsWorking()) {
        // A beep instead of closing; the work's continuation still needs this dialog.
        Messages().Beep();
        return;
    }
    QDialog::reject();
}
