#include "RestoreSwap.h"

#include "FailureCause.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/LeftoverTemporaries.h"
#include "store/DataPaths.h"

#include <array>
#include <functional>
#include <optional>
#include <sstream>

namespace {

const std::string markHeader = "vymena";
constexpr std::size_t largestMark = 4096;

// What the mark says of a swap under way.
struct Swap {
    std::string unpacked;
    std::string kept;
    std::uint64_t identity = 0;
};

bool StartsWith(const std::string& name, const std::string& start) {
    return name.rfind(start, 0) == 0;
}

// Only names that a restore gives, so that a damaged mark moves nothing
// else.
bool IsSwapOfARestore(const Swap& swap) {
    return StartsWith(swap.unpacked, "data.obnova.") && IsTemporaryName(swap.unpacked) &&
           StartsWith(swap.kept, "data.pred-obnovou-") &&
           swap.kept.find('/') == std::string::npos && swap.identity != 0;
}

// Nothing when the mark names no swap: empty, or cut short by a kill while
// it was written, before any name changed.
std::optional<Swap> ReadMark(FileHandle& mark) {
    std::array<char, largestMark> bytes{};
    if (!mark.Seek(0)) {
        return std::nullopt;
    }
    const std::string text(bytes.data(), mark.Read(bytes.data(), bytes.size()));
    std::istringstream lines(text);
    std::string header;
    std::string identity;
    Swap swap;
    if (text.empty() || text.back() != '\n' || !std::getline(lines, header) ||
        header != markHeader || !std::getline(lines, swap.unpacked) ||
        !std::getline(lines, swap.kept) || !std::getline(lines, identity)) {
        return std::nullopt;
    }
    try {
        swap.identity = std::stoull(identity);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return IsSwapOfARestore(swap) ? std::optional(swap) : std::nullopt;
}

bool WriteMark(FileHandle& mark, const Swap& swap) {
    const std::string text = markHeader + "\n" + swap.unpacked + "\n" + swap.kept + "\n" +
                             std::to_string(swap.identity) + "\n";
    return mark.Truncate(0) && mark.Seek(0) &&
           mark.Write(text.data(), text.size()) == text.size() && mark.Flush();
}

bool ClearMark(FileHandle& mark) {
    return mark.Truncate(0) && mark.Flush();
}

// Named absolutely: the administrator finds the folder from anywhere.
MaintenanceMessage KeptMessage(const std::string& kept) {
    return {MaintenanceText::OldDataKept, {AbsoluteName(kept)}};
}

// A swap that a stopped restore left, finished now.
std::vector<MaintenanceMessage> FinishedMessages(const std::string& kept) {
    return {{MaintenanceText::SwapFinished}, KeptMessage(kept)};
}

MaintenanceOutcome CannotFinish(const std::string& folder) {
    return MaintenanceOutcome::NotDone(
        {{MaintenanceText::SwapCannotFinish, {QString::fromStdString(folder)}}});
}

} // namespace

FileHandle TakeRestoreMark(const Directory& working, std::chrono::milliseconds patience) {
    const bool existed = working.KindOf(restoreMarkName).has_value();
    FileHandle mark = FileHandle::OpenIn(working, restoreMarkName, FileHandle::Access::ReadWrite,
                                         FileHandle::Creation::CreateIfMissing,
                                         FileHandle::Sharing::Exclusive, patience);
    // A mark made just now lasts only with its name on the disk: one that
    // may be lost is let go, and the restore does not start.
    if (mark.IsOpen() && !existed && !working.Sync()) {
        return FileHandle();
    }
    return mark;
}

MaintenanceOutcome FinishStoppedSwap(const Directory& working, FileHandle& mark) {
    const std::optional<Swap> swap = ReadMark(mark);
    if (!swap) {
        ClearMark(mark);
        return MaintenanceOutcome::Done({});
    }
    const std::string& data = DataPaths::dataDirectory;
    const auto dataStatus = working.StatusOf(data);
    const auto unpacked = working.StatusOf(swap->unpacked);
    const bool unpackedThere = unpacked && unpacked->identity == swap->identity;
    MaintenanceOutcome outcome;
    if (dataStatus && dataStatus->identity == swap->identity) {
        // Swapped: the old data wait under the unpacked folder's name for
        // their kept one.
        if (unpacked && !working.KindOf(swap->kept) &&
            !working.Rename(swap->unpacked, swap->kept)) {
            // Not done: the unpacked folder's name would let the next
            // restore remove the old data as a leftover.
            return MaintenanceOutcome::NotDone(
                {{MaintenanceText::SwapOldDataNotRenamed,
                  {QString::fromStdString(swap->unpacked), QString::fromStdString(swap->kept)}}});
        }
        outcome = MaintenanceOutcome::Done(FinishedMessages(swap->kept));
    } else if (dataStatus) {
        // Not swapped: data/ is the old folder.
        if (unpackedThere) {
            RemoveUnpacked(working, swap->unpacked);
        }
        outcome = MaintenanceOutcome::Done({{MaintenanceText::SwapUndoneBeforeReplacing}});
    } else if (unpackedThere && working.KindOf(swap->kept)) {
        // Between the two renames: the old data have their kept name.
        if (!working.Rename(swap->unpacked, data)) {
            return CannotFinish(swap->unpacked);
        }
        outcome = MaintenanceOutcome::Done(FinishedMessages(swap->kept));
    } else if (working.KindOf(swap->kept)) {
        if (!working.Rename(swap->kept, data)) {
            return CannotFinish(swap->kept);
        }
        outcome = MaintenanceOutcome::Done({{MaintenanceText::SwapUndone}});
    } else {
        return MaintenanceOutcome::NotDone(
            {{MaintenanceText::SwapFoldersLost, {QString::fromStdString(swap->kept)}}});
    }
    // Names the disk did not confirm may be undone by a power cut: the
    // mark stays, so that the next start looks at the folders again.
    if (!working.Sync()) {
        outcome.unconfirmed = true;
        outcome.warnings.push_back({MaintenanceText::SwapUnconfirmed});
        return outcome;
    }
    ClearMark(mark);
    return outcome;
}

MaintenanceOutcome RestoredUnconfirmed(std::optional<MaintenanceMessage> kept) {
    MaintenanceOutcome outcome = MaintenanceOutcome::Done({{MaintenanceText::RestoredUnconfirmed}});
    outcome.unconfirmed = true;
    if (kept) {
        outcome.messages.push_back(std::move(*kept));
    }
    return outcome;
}

MaintenanceOutcome RefusedUntouched(MaintenanceMessage why) {
    return MaintenanceOutcome::NotDone({{MaintenanceText::RestoreRefused}, std::move(why)});
}

MaintenanceOutcome SwapIntoData(const Directory& working, FileHandle& mark,
                                const std::string& unpackedName, const std::string& keptName) {
    const std::string& data = DataPaths::dataDirectory;
    const auto unpacked = working.StatusOf(unpackedName);
    if (!unpacked || !WriteMark(mark, {unpackedName, keptName, unpacked->identity})) {
        ClearMark(mark);
        RemoveUnpacked(working, unpackedName);
        return RefusedUntouched(NotWrittenHere(restoreMarkName));
    }
    switch (working.Exchange(unpackedName, data)) {
    case Directory::Exchanged::Done:
        // A failed rename leaves the mark, and the next start renames.
        if (!working.Rename(unpackedName, keptName)) {
            return MaintenanceOutcome::Done(
                {{MaintenanceText::Restored}, KeptMessage(unpackedName)});
        }
        break;
    case Directory::Exchanged::Unsupported:
        if (!working.Rename(data, keptName)) {
            ClearMark(mark);
            RemoveUnpacked(working, unpackedName);
            return RefusedUntouched({MaintenanceText::NotRenamable});
        }
        if (!working.Rename(unpackedName, data)) {
            if (!working.Rename(keptName, data)) {
                return CannotFinish(unpackedName);
            }
            ClearMark(mark);
            RemoveUnpacked(working, unpackedName);
            return RefusedUntouched({MaintenanceText::NotRenamable});
        }
        break;
    case Directory::Exchanged::Failed:
        ClearMark(mark);
        RemoveUnpacked(working, unpackedName);
        return RefusedUntouched(NotWrittenHere(data));
    }
    if (!working.Sync()) {
        return RestoredUnconfirmed(KeptMessage(keptName));
    }
    ClearMark(mark);
    return MaintenanceOutcome::Done({{MaintenanceText::Restored}, KeptMessage(keptName)});
}

MaintenanceOutcome FinishInterruptedRestore() {
    const Directory working = Directory::Open(".");
    const auto status = working.IsOpen() ? working.StatusOf(restoreMarkName) : std::nullopt;
    if (!status || status->size == 0) {
        return MaintenanceOutcome::Done({});
    }
    FileHandle mark =
        FileHandle::OpenIn(working, restoreMarkName, FileHandle::Access::ReadWrite,
                           FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    if (mark.Failure() == OpenFailure::Busy) {
        return MaintenanceOutcome::NotDone({{MaintenanceText::RestoreInProgress}});
    }
    if (!mark.IsOpen()) {
        return MaintenanceOutcome::NotDone(
            {{ErrorCode::DiskAccess, {}, AbsoluteName(restoreMarkName), CauseOf(mark.Failure())}});
    }
    return FinishStoppedSwap(working, mark);
}

void RemoveUnpacked(const Directory& working, const std::string& name) {
    const std::function<void(const Directory&)> empty = [&](const Directory& folder) {
        for (const Directory::Entry& entry :
             folder.List().value_or(std::vector<Directory::Entry>{})) {
            if (entry.kind == Directory::Kind::Directory) {
                empty(folder.Child(entry.name));
                folder.RemoveDirectory(entry.name);
            } else {
                folder.RemoveFile(entry.name);
            }
        }
    };
    empty(working.Child(name));
    working.RemoveDirectory(name);
}
