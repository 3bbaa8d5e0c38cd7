/*
 * Builds the Czech explanation for a port that cannot be used, and reports it. PortFailureText
 * puts together the port name decoded from Windows-1250, the device when known, the cause chosen
 * by fault kind in Cause, and the system error's name when there is one. ReportPortFailure sends
 * that one text both to standard error and to the error box.
 */
#include "PortFailureText.h"

#include "model/Cp1250.h"
#include "model/ReportError.h"
#include "store/PortSetting.h"

#include <iostream>

namespace {

QString Cause(const PortFailure& failure) {
    switch (failure.fault) {
    // A failure with no fault recorded is described as the port having stopped answering.
    case PortFault::None:
        return QStringLiteral("port přestal odpovídat.");
    case PortFault::NotChosen:
        return QStringLiteral("není to žádný z portů COM1 až COM4.");
    case PortFault::Missing:
        return QStringLiteral(
            "zařízení neexistuje: port v počítači není, nebo USB adaptér není připojen či "
            "pojmenován pravidlem udev.");
    case PortFault::Denied: {
        // With no group given, the text names dialout, the usual owner group of serial devices on
        // Linux.
        const QString group = failure.group.empty() ? QStringLiteral("dialout")
                                                    : QString::fromStdString(failure.group);
        return QStringLiteral("k zařízení nemáte přístup. Správce musí přidat uživatele do "
                              "skupiny %1 (sudo usermod -aG %1 JMÉNO) a uživatel se pak musí "
                              "odhlásit a znovu přihlásit.")
            .arg(group);
    }
    case PortFault::Busy:
        return QStringLiteral("port používá jiný program. Ukončete ho a zkuste to znovu.");
    case PortFault::NoModemLines:
        return QStringLiteral("zařízení není sériový port s modemovými linkami (například "
                              "pseudoterminál); sondu na něm číst nelze.");
    case PortFault::NotPresent:
        return QStringLiteral("systém to jméno zná, ale žádný sériový port za ním v počítači "
                              "není.");
    case PortFault::LineFailed:
        return QStringLiteral("port přestal odpovídat na ovládání modemových linek (adaptér "
                              "odpojen nebo vadný).");
    case PortFault::Other:
        return QStringLiteral("systém port odmítl otevřít.");
    }
    // Reached only for a value outside the listed faults; the line then ends with an empty cause.
    return {};
}

} // namespace

QString PortFailureText(std::string_view portName, const PortFailure& failure) {
    // NotChosen with an empty name or the stored none value gets its own sentence asking for a
    // port to be chosen. NotChosen with any other name, such as COM5, goes on to the general form.
    if (failure.fault == PortFault::NotChosen &&
        (portName.empty() || portName == PortSetting::noPort)) {
        return QStringLiteral("Není nastaven žádný port: v nastavení sondy vyberte port, na "
                              "kterém je sonda připojena.");
    }
    // Port names are kept as Windows-1250 bytes, so they are decoded before they are shown.
    QString text = QStringLiteral("Port %1").arg(Cp1250::Decode(portName));
    if (!failure.device.empty()) {
        text += QStringLiteral(" (%1)").arg(QString::fromStdString(failure.device));
    }
    text += QStringLiteral(": ") + Cause(failure);
    // An error of zero means none was recorded, and nothing is added.
    if (failure.error != 0) {
        text += QStringLiteral(" [%1]").arg(QString::fromStdString(ErrorName(failure.error)));
    }
    return text;
}

void ReportPortFailure(std::string_view portName, const PortFailure& failure) {
    const QString cause = PortFailureText(portName, failure);
    // std::endl flushes, so the line is written out before the error box is shown.
    std::cerr << "vaskolin: " << cause.toStdString() << std::endl;
    ReportErrorWithCause(ErrorCode::PortUnavailable, cause);
}
