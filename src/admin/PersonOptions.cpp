/*
 * Checks the values of the options that name a patient or a doctor; each returns the value
 * unchanged or throws WrongUsage.
 */
#include "PersonOptions.h"

#include "CommandLine.h"
#include "model/BirthNumberForm.h"
#include "model/Cp1250.h"

namespace {
constexpr int loginCapacity = 8;
}

std::string BirthNumberOption(const QString& value) {
    if (!HasBirthNumberForm(value.toStdString())) {
        throw WrongUsage{QStringLiteral("rodné číslo musí mít tvar 123456-7890 nebo 123456-789")};
    }
    return value.toStdString();
}

// size() counts UTF-16 units; a character that Windows-1250 can hold takes one, so at most 8
// characters pass.
QString LoginOption(const QString& value) {
    if (value.isEmpty() || value.size() > loginCapacity || !Cp1250::CanEncode(value)) {
        throw WrongUsage{QStringLiteral("přihlašovací jméno má 1 až 8 znaků")};
    }
    return value;
}
