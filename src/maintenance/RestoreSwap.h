#pragma once

#include "Backup.h"

#include <chrono>
#include <optional>
#include <string>

class Directory;
class FileHandle;

// The last step of a restore: the folder unpacked beside data/ takes
// data/'s place, and the old data/ is kept beside it under its own name.
// Where the file system swaps two names at once (RENAME_EXCHANGE) that is
// one step and data/ is never missing; where it cannot (NFS), the old
// data/ is first renamed to its kept name and the unpacked folder then to
// data/, under the locks of every record file.
//
// Either way the swap is written down first in the restore's mark, the
// file data.obnova.stav beside data/: the unpacked folder's name, the kept
// name and the unpacked folder's identity (see Directory::Status). A
// restore holds the mark's lock for the whole of its work and empties the
// mark when the swap is done. A restore stopped midway (killed, a power
// cut) leaves the mark written and its lock free: the next start of the
// program, of vaskolin-admin or of a restore finishes the swap where data/
// already is, or was about to become, the restored folder, and otherwise
// rolls it back, so that data/ ends whole, the old or the restored one,
// and the old data lie under the kept name or in data/. A program that
// starts while a restore holds the mark is told so and does not start on
// a folder that is being swapped.

inline const std::string restoreMarkName = "data.obnova.stav";

// The mark of the working directory, made when missing and held
// exclusively; closed with the failure when another restore holds it
// longer than `patience`, and closed with no failure when a mark made now
// could not be put on the disk.
[[nodiscard]] FileHandle TakeRestoreMark(const Directory& working,
                                         std::chrono::milliseconds patience);

// Finishes or rolls back the swap of a restore that the held mark says was
// stopped midway, and empties the mark. Done without a message when the
// mark names no swap; done with a message that says what was done
// (unconfirmed, the mark left written, when the disk did not confirm the
// folders' names); not
// done, with why and what to do, when the folders cannot be put right
// (the mark then stays for another attempt).
[[nodiscard]] MaintenanceOutcome FinishStoppedSwap(const Directory& working, FileHandle& mark);

// Swaps the unpacked folder into data/'s place and keeps the old data/ as
// `keptName`, with the mark held. When the swap fails, data/ stays as it
// was and the unpacked folder is removed. When the swapped names cannot be
// put on the disk, the restore is done but unconfirmed, and the mark stays
// written, so that the start after a power cut finishes or rolls back the
// swap and says which.
[[nodiscard]] MaintenanceOutcome SwapIntoData(const Directory& working, FileHandle& mark,
                                              const std::string& unpackedName,
                                              const std::string& keptName);

// At a start of the program or of vaskolin-admin, in the working
// directory that holds data/: finishes what a stopped restore left (see
// FinishStoppedSwap), or, while a restore is at work, says so and is not
// done.
[[nodiscard]] MaintenanceOutcome FinishInterruptedRestore();

// A restore whose new data/ the disk did not confirm; `kept` names where
// the old data lie, when they were kept.
[[nodiscard]] MaintenanceOutcome
RestoredUnconfirmed(std::optional<MaintenanceMessage> kept = std::nullopt);

// A restore refused before data/ was touched: says so first, then why.
[[nodiscard]] MaintenanceOutcome RefusedUntouched(MaintenanceMessage why);

// Removes a folder that a restore unpacked: files in it and its folders up
// to the depth the store has.
void RemoveUnpacked(const Directory& working, const std::string& name);
