#include "StartUp.h"

#include "QtMessageService.h"
#include "TForm1.h"
#include "TForm2.h"
#include "VaskolinApplication.h"
#include "core/AppState.h"
#include "measurement/TForm4.h"
#include "platform/SingleInstance.h"
#include "probe/TForm5.h"
#include "ui/TForm3.h"

#include <QFont>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace {

// The standard dialog texts (Ano, Ne, Zrušit, the colour and print dialogs)
// are Czech whatever the system's language.
void InstallCzechTranslations(QApplication& application) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_cs"), folder)) {
        QApplication::installTranslator(translator);
    }
}

// The forms are laid out in fixed pixels for a small 11-pixel sans-serif
// font; a larger system font would not fit their controls.
void UseFormFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    QApplication::setFont(font);
}

int RunMainWindow(SingleInstance& instance) {
    AppState state;
    TForm1 form1(state);
    auto* form2 = new TForm2(&form1);
    auto* form3 = new TForm3(&form1);
    auto* form4 = new TForm4(&form1);
    auto* form5 = new TForm5(&form1);
    form1.AttachDialogs(form2, form3, form4, form5);
    QObject::connect(&instance, &SingleInstance::ActivationRequested, &form1,
                     &TForm1::RestoreAndRaise);
    form1.show();
    return QApplication::exec();
}

} // namespace

int RunVaskolin(int argc, char** argv) {
    VaskolinApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vaskolin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vaskolin"));
    QtMessageService messages;
    ScopedMessageService messageScope(messages);

    const QString socketName = SingleInstance::SocketName();
    if (SingleInstance::ActivateRunningCopy(socketName)) {
        messages.Beep();
        return 0;
    }
    SingleInstance instance;
    instance.Listen(socketName);
    InstallCzechTranslations(application);
    UseFormFont();

    try {
        RunMainWindow(instance);
    } catch (const std::exception& exception) {
        QMessageBox::critical(nullptr, QStringLiteral("Vaskolin"),
                              QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QStringLiteral("Vaskolin"), QString());
    }
    return 0;
}
