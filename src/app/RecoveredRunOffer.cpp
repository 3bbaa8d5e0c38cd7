#include "app/RecoveredRunOffer.h"

#include "graph/ReadingTexts.h"
#include "measurement/RecordingTime.h"
#include "model/MeasurementRun.h"
#include "model/MessageService.h"
#include "platform/FileSystem.h"

QString RecoveryQuestion(const PressureCurve& curve) {
    const RecordingTime started = RecordingTime::Of(curve.recorded);
    return QStringLiteral("Nalezeno neuložené měření z %1 %2 (%3). Obnovit?")
        .arg(started.ShownDate(), started.ShownTime(), SecondsText(curve.LastTime()));
}

std::optional<RecoveredRunOffer> OfferRecoveredRun(const Session& session,
                                                   const MeasurementRun& run) {
    if (run.curve && !run.saved) {
        return std::nullopt;
    }
    const auto path = RecoveryFile::PathFor(session);
    if (!path) {
        return std::nullopt;
    }
    auto recovered = RecoveryFile::Read(*path);
    if (!recovered || !recovered->header.BelongsTo(session)) {
        return std::nullopt;
    }
    const MessageAnswer answer =
        Messages().Show({RecoveryQuestion(*recovered->curve), QStringLiteral("Měření"),
                         MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes});
    if (answer != MessageAnswer::Yes) {
        FileSystem::RemoveFile(*path);
        return std::nullopt;
    }
    return RecoveredRunOffer{*path, std::move(*recovered)};
}
