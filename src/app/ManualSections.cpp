/*
 * Maps pages and dialogs to addresses inside the manual compiled into the program's Qt resources.
 * ManualSectionOf starts at the given widget and climbs through its parent widgets. It checks each
 * one against the table of object names and builds the address of the first match with
 * ManualAddress, falling back to ManualStart. IsInManual recognises addresses by the same scheme
 * and folder that ManualAddress puts together.
 */
#include "app/ManualSections.h"

#include <QString>
#include <QWidget>

#include <array>

namespace {

// Shared by ManualAddress and IsInManual, so every address built here passes IsInManual's prefix
// test.
const QString manualFolder = QStringLiteral("/manual/");

struct Section {
    const char* objectName;
    const char* place;
};

// The pages and dialogs by their object names.
constexpr std::array sections = {
    Section{"TabSheet1", "prihlaseni.html#prihlaseni"},
    Section{"Form3", "prihlaseni.html#registrace"},
    Section{"Form2", "prihlaseni.html#o-programu"},
    Section{"DataManagementDialog", "sprava-dat.html#sprava-dat"},
    Section{"DoctorsDialog", "administrace.html#lekari"},
    Section{"DoctorNamesDialog", "administrace.html#lekari"},
    Section{"MovePatientsDialog", "administrace.html#presun-spravce"},
    Section{"AuditLogDialog", "administrace.html#denik"},
    Section{"TabSheet2", "pacienti.html#pacienti"},
    Section{"MoveTargetDialog", "pacienti.html#presun"},
    Section{"TabSheet3", "mereni.html#mereni"},
    Section{"Form5", "mereni.html#nastaveni-sondy"},
    Section{"Form4", "mereni.html#ulozeni"},
    Section{"MarkerListDialog", "mereni.html#znacky"},
    Section{"TabSheet4", "graf.html#graf"},
    Section{"CursorPanel", "graf.html#kurzory"},
    Section{"ClinicDialog", "graf.html#ambulance"},
    Section{"PrintSettingsDialog", "graf.html#nastaveni-tisku"},
    Section{"TabSheet6", "informace.html#informace"},
};

QUrl ManualAddress(const QString& place) {
    // For example, "index.html" becomes qrc:/manual/index.html.
    return QUrl(QStringLiteral("qrc:") + manualFolder + place);
}

} // namespace

QUrl ManualStart() {
    return ManualAddress(QStringLiteral("index.html"));
}

QUrl ManualMessages() {
    return ManualAddress(QStringLiteral("chyby.html#chyby"));
}

QUrl ManualSectionOf(const QWidget* widget) {
    // The nearest widget in the table wins over any ancestor further up. Two object names may
    // share one place, as the two doctor dialogs do.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        for (const Section& section : sections) {
            if (widget->objectName() == QLatin1String(section.objectName)) {
                return ManualAddress(QString::fromLatin1(section.place));
            }
        }
    }
    return ManualStart();
}

bool IsInManual(const QUrl& address) {
    return address.scheme() == QLatin1String("qrc") && address.path().startsWith(manualFolder);
}
