#include "FailureCause.h"

QString CauseOf(OpenFailure failure) {
    switch (failure) {
    case OpenFailure::Missing:
        return QStringLiteral("neexistuje");
    case OpenFailure::Busy:
        return QStringLiteral("používá ho jiný program");
    case OpenFailure::Link:
        return QStringLiteral("je to symbolický odkaz");
    case OpenFailure::WrongKind:
        return QStringLiteral("není to obyčejný soubor");
    case OpenFailure::Denied:
        return QStringLiteral("přístup odepřen");
    case OpenFailure::None:
    case OpenFailure::Other:
        break;
    }
    return QStringLiteral("chyba disku");
}

QString WrongKindCause(Directory::Kind found, bool folderWanted) {
    switch (found) {
    case Directory::Kind::Link:
        return QStringLiteral("je to symbolický odkaz");
    case Directory::Kind::File:
        return QStringLiteral("je to soubor, ne složka");
    case Directory::Kind::Directory:
        return QStringLiteral("je to složka, ne soubor");
    case Directory::Kind::Other:
        break;
    }
    return folderWanted ? QStringLiteral("je to zařízení, roura nebo soket, ne složka")
                        : QStringLiteral("je to zařízení, roura nebo soket, ne soubor");
}
