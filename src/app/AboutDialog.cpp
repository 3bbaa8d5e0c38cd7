/*
 * Sets up the about dialog from its generated form, names its controls, and makes it a tool window
 * of fixed size. The author label is made clickable through an event filter installed on it. A
 * left-button release there opens a new mail to the author's address through the desktop services,
 * and the event is consumed.
 */
#include "app/AboutDialog.h"

#include "ui_AboutDialog.h"
#include "widgets/Guarded.h"
#include "widgets/ObjectNames.h"
#include "widgets/ToolWindow.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

const char* AboutDialog::authorMailto = "mailto:vaskolin@example.org";

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AboutDialog>()) {
    ui->setupUi(this);
    NameControls();
    MakeToolWindow(*this, QStringLiteral("O aplikaci"), QSize(342, 265));
    ConnectGuarded(ui->okButton, &QPushButton::clicked, this, &AboutDialog::accept);
    // The label has no click signal of its own, so the dialog watches the label's events instead.
    ui->authorLabel->installEventFilter(this);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::NameControls() {
    SetObjectNames({
        {this, "Form2"},
        {ui->purposeLabel, "Label10"},
        {ui->plansHeadingLabel, "Label1"},
        {ui->backupPlanLabel, "Label2"},
        {ui->movePatientsPlanLabel, "Label3"},
        {ui->adminModePlanLabel, "Label4"},
        {ui->printingPlanLabel, "Label6"},
        {ui->savedSettingsPlanLabel, "Label5"},
        {ui->helpPlanLabel, "Label8"},
        {ui->testersLabel, "Label12"},
        {ui->okButton, "Button1"},
        {ui->versionLabel, "Label11"},
        {ui->authorCaptionLabel, "Label7"},
        {ui->authorLabel, "Label13"},
    });
}

// The result is ignored: without a mail program nothing visible happens.
void AboutDialog::WriteToAuthor() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(authorMailto)));
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only the release of the left button counts; presses, other buttons and other watched objects
    // go on to the base filter.
    if (watched == ui->authorLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        WriteToAuthor();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
