#pragma once

#include "store/RecoveryFile.h"

#include <QString>

#include <optional>
#include <string>

struct MeasurementRun;
struct Session;

// A run that a crash, a kill or the system's request to end left in its
// recovery file, offered to the doctor it belongs to.
struct RecoveredRunOffer {
    std::string path;
    RecoveryFile::Recovered run;
};

// The question: when the run started, in the program's Czech date and
// time, and how long it ran, as its last sample's time in seconds.
QString RecoveryQuestion(const PressureCurve& curve);

// Offers the runs kept for this session now (nobody logged in at start-up,
// the doctor after his login, or the doctor and the patient just opened),
// one after another, and returns the one the doctor takes. A run is
// discarded, its file removed, only when the doctor answers No and then
// confirms it; a question left unanswered (Esc, the close box, the program
// ending) keeps the run and offers no more until the next time. Nothing is
// offered while the current run is unsaved, which taking another would
// drop.
std::optional<RecoveredRunOffer> OfferRecoveredRun(const Session& session,
                                                   const MeasurementRun& run);

// What the logged-in doctor is told after his login of the runs he has
// left unsaved: how many, and of which patients; empty when there are none.
QString UnsavedRunsNotice(const Session& session);
