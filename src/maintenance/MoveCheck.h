#pragma once

#include "StoreCheck.h"

#include <vector>

// The check of moves of patients between doctors. A move leaves its mark
// (data/presun.per) until it ends; a mark found is an unfinished move,
// whose patient may be at both doctors. Apart from marks, a birth number
// that two doctors both hold with his files at both is reported too: it
// is what a move stopped halfway looks like, or what a hand in the folder
// made. Only a mark tells which doctor the patient was moving to, so only
// a move with a mark is finished by the repair; the other is left for the
// clinic to decide.
[[nodiscard]] std::vector<StoreFinding> CheckMoves();

// Finishes the move that data/presun.per names (the patient stays at the
// doctor he was moving to). False, and why in Czech, when it cannot.
struct MoveRepair {
    bool finished = false;
    QString reason;
};
[[nodiscard]] MoveRepair FinishUnfinishedMove();
