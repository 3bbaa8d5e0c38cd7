#pragma once

#include "StoreCheck.h"

#include <vector>

// The check of moves of patients between doctors. A move leaves its mark
// (data/presun.per) until it ends; a mark found is an unfinished move, and
// when its patient is at both doctors with his files, that is reported
// too. The repair finishes the move: the patient stays at the doctor he
// was moving to. Two doctors may each have a patient of the same birth
// number without any move (each keeps his own patients), so without a
// mark that is no finding.
[[nodiscard]] std::vector<StoreFinding> CheckMoves();

// Finishes the move that data/presun.per names (the patient stays at the
// doctor he was moving to). False, and why in Czech, when it cannot.
struct MoveRepair {
    bool finished = false;
    QString reason;
};
[[nodiscard]] MoveRepair FinishUnfinishedMove();
