/*
 * Finds runs left in recovery files and offers them back. OfferRecoveredRun walks the recovery
 * folder and reads each file, asking about those that belong to the session. Taking a run returns
 * its path and data, discarding needs a second confirmation and deletes the file, and an
 * unanswered question stops the walk. UnsavedRunsNotice counts the logged-in doctor's recovered
 * runs per patient and builds a text listing them and when they will be offered. RecoveryQuestion
 * gives the wording of the offer.
 */
#include "app/RecoveredRunOffer.h"

#include "graph/ReadingTexts.h"
#include "model/MeasurementRun.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "model/Session.h"
#include "store/PatientsFile.h"
#include "store/RecordingTime.h"

#include <algorithm>
#include <vector>

namespace {

// Unanswered differs from Keep: Keep moves on to the next file, while Unanswered stops asking
// about any further files.
enum class Choice { Take, Discard, Keep, Unanswered };

Choice AskAbout(const PressureCurve& curve) {
    Message offer{RecoveryQuestion(curve), QStringLiteral("Měření"), MessageIcon::Question,
                  MessageButtons::YesNo, MessageAnswer::Yes};
    offer.mayStayUnanswered = true;
    // Any answer but Yes or No is the hidden escape's Cancel, so it is Unanswered.
    switch (Messages().Show(offer)) {
    case MessageAnswer::Yes:
        return Choice::Take;
    case MessageAnswer::No:
        break;
    default:
        return Choice::Unanswered;
    }
    Message confirmation{QStringLiteral("Měření bude nenávratně smazáno. Opravdu?"),
                         QStringLiteral("Měření"), MessageIcon::Warning, MessageButtons::YesNo,
                         MessageAnswer::No};
    confirmation.mayStayUnanswered = true;
    return Messages().Show(confirmation) == MessageAnswer::Yes ? Choice::Discard : Choice::Keep;
}

// "1 neuložené měření", "3 neuložená měření", "5 neuložených měření".
QString UnsavedRunsCount(std::size_t count) {
    // Three plural forms: 1; 2 to 4; everything else, including 0 and 5 or more. For example, 3
    // uses the second form and 11 the third.
    if (count == 1) {
        return QStringLiteral("1 neuložené měření");
    }
    if (count >= 2 && count <= 4) {
        return QStringLiteral("%1 neuložená měření").arg(count);
    }
    return QStringLiteral("%1 neuložených měření").arg(count);
}

// The patient as the doctor knows him: his name and birth number, or the
// birth number alone when he is no longer stored under it.
QString PatientShown(const Session& session, const RecoveryHeader& header) {
    if (header.patientNumber.Empty()) {
        return QStringLiteral("bez pacienta");
    }
    const QString birthNumber = header.birthNumber.Text();
    // FindPatient is given a copy, whose patient fields are read afterwards, so the caller's
    // session is left unchanged.
    Session lookup = session;
    const Result<PatientRecord> found = FindPatient(lookup, header.birthNumber.View());
    ReportFailures(found.Failures());
    // The name is shown only when the record under that birth number still has the run's directory
    // number.
    if (found.HasValue() && found.Value().dirNumber == header.patientNumber) {
        return QStringLiteral("%1 %2 (%3)")
            .arg(lookup.patient.surname.Text(), lookup.patient.firstName.Text(), birthNumber);
    }
    return birthNumber;
}

} // namespace

QString RecoveryQuestion(const PressureCurve& curve) {
    const RecordingTime started = RecordingTime::Of(curve.recorded);
    return QStringLiteral("Nalezeno neuložené měření z %1 %2 (%3). Obnovit?")
        .arg(started.ShownDate(), started.ShownTime(), SecondsText(curve.LastTime()));
}

std::optional<RecoveredRunOffer> OfferRecoveredRun(const Session& session,
                                                   const MeasurementRun& run) {
    // A current run that is not yet saved blocks every offer.
    if (run.curve && !run.saved) {
        return std::nullopt;
    }
    const auto folder = RecoveryFile::FolderFor(session);
    if (!folder) {
        return std::nullopt;
    }
    for (const std::string& path : RecoveryFile::PathsIn(*folder)) {
        auto recovered = RecoveryFile::Read(path);
        // Unreadable files and runs of other sessions are skipped silently.
        if (!recovered || !recovered->header.BelongsTo(session)) {
            continue;
        }
        switch (AskAbout(*recovered->curve)) {
        case Choice::Take:
            // The walk stops at the first run taken; later files wait for another offer.
            return RecoveredRunOffer{path, std::move(*recovered)};
        case Choice::Discard:
            RecoveryFile::Discard(path);
            break;
        case Choice::Keep:
            break;
        case Choice::Unanswered:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QString UnsavedRunsNotice(const Session& session) {
    const auto folder = RecoveryFile::FolderFor(session);
    // An empty text means there is nothing to show.
    if (!session.loggedIn || !folder) {
        return {};
    }
    // Each patient once, in the order of his first run, with his count.
    std::vector<std::pair<RecoveryHeader, std::size_t>> patients;
    std::size_t runs = 0;
    for (const std::string& path : RecoveryFile::PathsIn(*folder)) {
        const auto recovered = RecoveryFile::Read(path);
        if (!recovered || !recovered->header.IsDoctorsOf(session)) {
            continue;
        }
        ++runs;
        const RecoveryHeader& header = recovered->header;
        // A patient is the pair of patient number and birth number, so the same birth number under
        // another number counts separately.
        auto same = std::find_if(patients.begin(), patients.end(), [&](const auto& patient) {
            return patient.first.patientNumber == header.patientNumber &&
                   patient.first.birthNumber == header.birthNumber;
        });
        if (same == patients.end()) {
            patients.emplace_back(header, 1);
        } else {
            ++same->second;
        }
    }
    if (runs == 0) {
        return {};
    }
    QString notice = QStringLiteral("Máte %1:").arg(UnsavedRunsCount(runs));
    for (const auto& [header, count] : patients) {
        notice += QStringLiteral("\n%1: %2").arg(PatientShown(session, header)).arg(count);
    }
    // For example, two patients plus runs without one add both closing sentences.
    const auto withoutPatient = std::count_if(patients.begin(), patients.end(), [](const auto& p) {
        return p.first.patientNumber.Empty();
    });
    notice += QStringLiteral("\n");
    // std::ssize gives a signed size to compare with count_if's signed result.
    if (withoutPatient < std::ssize(patients)) {
        notice += QStringLiteral("\nMěření pacienta bude nabídnuto k obnovení, až pacienta "
                                 "otevřete.");
    }
    if (withoutPatient > 0) {
        notice += QStringLiteral("\nMěření bez pacienta bude nabídnuto hned.");
    }
    return notice;
}
