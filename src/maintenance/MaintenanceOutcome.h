#pragma once

#include "MaintenanceTexts.h"

#include <QString>

#include <utility>
#include <vector>

// What a backup, a restore, or the finishing of a stopped restore came to:
// done or not, and what to tell, in order. The operation shows nothing
// itself; the data-management dialog shows Text(), vaskolin-admin prints
// each message on a line of its own.
struct [[nodiscard]] MaintenanceOutcome {
    bool done = false;
    // Done, but the disk did not confirm that it holds what was done: a
    // power cut may still undo it.
    bool unconfirmed = false;
    // What was done, or why not.
    std::vector<MaintenanceMessage> messages;
    // What went wrong beside work that was done nonetheless.
    std::vector<MaintenanceMessage> warnings;

    static MaintenanceOutcome Done(std::vector<MaintenanceMessage> told) {
        return {true, false, std::move(told), {}};
    }
    static MaintenanceOutcome NotDone(std::vector<MaintenanceMessage> told) {
        return {false, false, std::move(told), {}};
    }

    bool Succeeded() const { return done && !unconfirmed; }

    // The messages and then the warnings, as the dialog shows them.
    QString Text() const {
        QString text;
        for (const auto* list : {&messages, &warnings}) {
            for (const MaintenanceMessage& message : *list) {
                text += DialogText(message);
            }
        }
        return text;
    }
};
