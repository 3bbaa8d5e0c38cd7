#include "doctors/PatientMoveReport.h"

#include "doctors/DoctorChoice.h"
#include "model/MessageService.h"
#include "model/ReportError.h"

namespace {

const QString title = QStringLiteral("Přesun pacienta");

} // namespace

// Turns the outcome of moving one patient, or all of a doctor's patients, into message boxes; each
// function reports the move's own failures before its own message.
bool ReportPatientMove(const PatientMoveResult& result, const UserRecord& from,
                       const UserRecord& to, const QString& birthNumber) {
    ReportFailures(result.failures);
    // Every refusal returns false; only two of them get a message of their own, and the others are
    // left to the failures already reported.
    switch (result.refusal) {
    case MoveRefusal::NotAtSource:
        ShowInformation(QStringLiteral("Lékař %1 nemá v evidenci pacienta s rodným číslem %2.")
                            .arg(DoctorName(from), birthNumber),
                        title);
        return false;
    case MoveRefusal::AnotherMoveUnfinished:
        ShowInformation(QStringLiteral("Předchozí přesun pacienta nebyl dokončen. Dokončí ho "
                                       "oprava dat: „Správa dat“, „Zkontrolovat“ a „Opravit“."),
                        title);
        return false;
    case MoveRefusal::AlreadyAtTarget:
    case MoveRefusal::SameDoctor:
        return false;
    case MoveRefusal::None:
        break;
    }
    // No refusal, yet nothing moved: the failures above are all that is said.
    if (!result.Moved()) {
        return false;
    }
    ShowInformation(QStringLiteral("Pacient s rodným číslem %1 byl přesunut k lékaři %2.")
                        .arg(birthNumber, DoctorName(to)),
                    title);
    return true;
}

void ReportAllPatientsMove(const AllPatientsMove& result, const UserRecord& from,
                           const UserRecord& to) {
    ReportFailures(result.failures);
    // For example, 5 moved and 2 refused gives "přesunuto pacientů: 5." and then a second
    // paragraph with 2; with nothing refused, only the first line shows.
    QString text = QStringLiteral("Od lékaře %1 k lékaři %2 přesunuto pacientů: %3.")
                       .arg(DoctorName(from), DoctorName(to))
                       .arg(result.moved);
    if (!result.refused.empty()) {
        text += QStringLiteral("\n\nU lékaře %1 zůstalo pacientů: %2. Lékař %3 už má v evidenci "
                               "pacienty se stejnými rodnými čísly.")
                    .arg(DoctorName(from))
                    .arg(result.refused.size())
                    .arg(DoctorName(to));
    }
    ShowInformation(text, title);
}
