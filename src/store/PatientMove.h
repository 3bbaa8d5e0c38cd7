#pragma once

#include "model/Outcome.h"
#include "model/UserRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Moving a patient from one doctor to another: his record with every field,
// his notes and his measurements byte for byte. The target doctor stores
// him under a new number of his own. The steps come in an order that keeps
// the patient whole at one doctor at least, whenever the move is stopped:
//   1. the move mark (data/presun.per) names the patient and both doctors;
//   2. his files are copied into a new directory at the target and flushed;
//   3. his record is added to the target's patients, and he is there whole;
//   4. his record, then his files are removed from the source doctor;
//   5. the mark is removed.
// A mark left behind is an unfinished move: the patient may be at both
// doctors, and FinishMove completes it (the consistency check's repair).

// What the move mark holds.
struct MoveMark {
    std::string birthNumber;
    std::string fromLogin; // Windows-1250 bytes, as in the users file
    std::string toLogin;

    friend bool operator==(const MoveMark&, const MoveMark&) = default;
};

inline const std::string moveMarkName = "presun.per";
inline const std::string moveMarkFile = "data/" + moveMarkName;

// The mark of an unfinished move; nothing when there is none, or when it
// is empty (its writing was stopped before anything moved). A mark that
// cannot be read or holds no valid move is reported as error 4.
Result<MoveMark> ReadMoveMark();

// The steps after which a test may stop a move.
enum class MoveStep { MarkWritten, FilesCopied, RecordAdded, SourceRemoved };
using MoveStepSeam = std::function<void(MoveStep)>;

// Why a move was refused before anything was written.
enum class MoveRefusal { None, NotAtSource, AlreadyAtTarget, SameDoctor, AnotherMoveUnfinished };

// What a move came to: moved when nothing refused it and nothing failed.
struct [[nodiscard]] PatientMoveResult {
    MoveRefusal refusal = MoveRefusal::None;
    Outcome failures = {};

    bool Moved() const { return refusal == MoveRefusal::None && failures.Succeeded(); }
};

// Moves the patient with this birth number from one doctor to the other.
// Refused (nothing written) when the source has no such patient, when the
// doctors are one and the same, and when the target has a patient with the
// birth number already: the failure names both doctors. Only one move runs
// at a time: a mark already there refuses another move.
PatientMoveResult MovePatient(const UserRecord& from, const UserRecord& to,
                              std::string_view birthNumber, const MoveStepSeam& afterStep = {});

// What a move of all of a doctor's patients came to.
struct [[nodiscard]] AllPatientsMove {
    std::size_t moved = 0;
    // The birth numbers that the target has already; they stay.
    std::vector<std::string> refused;
    // Why the moves stopped; they stop at the first that fails.
    Outcome failures = {};
};

// Moves every patient of the source doctor, one after another, as
// MovePatient moves each; a patient the target has already stays with the
// source and the others go on.
AllPatientsMove MoveAllPatients(const UserRecord& from, const UserRecord& to);

// Completes the move that the mark names, given both doctors: a patient
// already at the target is removed from the source; one still only at the
// source is moved again. Then the mark goes.
PatientMoveResult FinishMove(const MoveMark& mark, const UserRecord& from, const UserRecord& to);
