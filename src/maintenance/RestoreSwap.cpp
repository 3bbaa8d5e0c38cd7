#include "RestoreSwap.h"

#include "model/ReportError.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/LeftoverTemporaries.h"
#include "store/DataPaths.h"

#include <QDir>
#include <QFile>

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
QString KeptText(const std::string& kept) {
    return QStringLiteral("Původní data jsou uložena ve složce %1.")
        .arg(QDir::current().absoluteFilePath(QFile::decodeName(kept.c_str())));
}

// A swap that a stopped restore left, finished now.
QString FinishedText(const std::string& kept) {
    return QStringLiteral("Obnova dat ze zálohy byla přerušena při výměně složek a nyní byla "
                          "dokončena. ") +
           KeptText(kept);
}

const QString notRenamable =
    QStringLiteral("Data nelze obnovit: složku data nelze na tomto disku přejmenovat. Zavřete "
                   "program na všech počítačích, které složku používají, a obnovu opakujte. "
                   "Nepomůže-li to, obnovte data na místním disku a složku data pak na tento "
                   "disk zkopírujte.");

MaintenanceOutcome CannotFinish(const std::string& folder) {
    return {false,
            QStringLiteral("Obnovu dat ze zálohy přerušenou při výměně složek nelze dokončit, "
                           "složku nelze přejmenovat. Obnovená data jsou ve složce %1. Zavřete "
                           "program na všech počítačích, které složku používají, a spusťte jej "
                           "znovu; nepomůže-li to, přejmenujte složku %1 na data.")
                .arg(QString::fromStdString(folder))};
}

} // namespace

FileHandle TakeRestoreMark(const Directory& working, std::chrono::milliseconds patience) {
    FileHandle mark = FileHandle::OpenIn(working, restoreMarkName, FileHandle::Access::ReadWrite,
                                         FileHandle::Creation::CreateIfMissing,
                                         FileHandle::Sharing::Exclusive, patience);
    if (mark.IsOpen()) {
        // A mark made just now lasts only with its name on the disk.
        working.Sync();
    }
    return mark;
}

MaintenanceOutcome FinishStoppedSwap(const Directory& working, FileHandle& mark) {
    const std::optional<Swap> swap = ReadMark(mark);
    if (!swap) {
        ClearMark(mark);
        return {true, {}};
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
            return {false, QStringLiteral("Data byla obnovena ze zálohy, ale složku %1 s původními "
                                          "daty nelze přejmenovat. Přejmenujte ji prosím na %2.")
                               .arg(QString::fromStdString(swap->unpacked),
                                    QString::fromStdString(swap->kept))};
        }
        outcome = {true, FinishedText(swap->kept)};
    } else if (dataStatus) {
        // Not swapped: data/ is the old folder.
        if (unpackedThere) {
            RemoveUnpacked(working, swap->unpacked);
        }
        outcome = {true, QStringLiteral("Obnova dat ze zálohy byla přerušena dříve, než data "
                                        "nahradila; data zůstala, jak byla. Obnovte je prosím "
                                        "znovu.")};
    } else if (unpackedThere && working.KindOf(swap->kept)) {
        // Between the two renames: the old data have their kept name.
        if (!working.Rename(swap->unpacked, data)) {
            return CannotFinish(swap->unpacked);
        }
        outcome = {true, FinishedText(swap->kept)};
    } else if (working.KindOf(swap->kept)) {
        if (!working.Rename(swap->kept, data)) {
            return CannotFinish(swap->kept);
        }
        outcome = {true, QStringLiteral("Obnova dat ze zálohy byla přerušena při výměně složek; "
                                        "data zůstala, jak byla. Obnovte je prosím znovu.")};
    } else {
        return {false, QStringLiteral("Obnova dat ze zálohy byla přerušena při výměně složek a "
                                      "složka data ani původní data ve složce %1 nejsou k "
                                      "nalezení. Obnovte data prosím znovu ze zálohy.")
                           .arg(QString::fromStdString(swap->kept))};
    }
    working.Sync();
    ClearMark(mark);
    return outcome;
}

MaintenanceOutcome RestoredUnconfirmed(const QString& kept) {
    QString text = QStringLiteral("Data byla obnovena ze zálohy, ale disk nepotvrdil, že výměnu "
                                  "složek uložil. Po výpadku napájení mohou být data opět taková, "
                                  "jaká byla před obnovou; obnovu pak opakujte.");
    if (!kept.isEmpty()) {
        text += QStringLiteral(" ") + kept;
    }
    return {true, text, true};
}

MaintenanceOutcome RefusedUntouched(const QString& why) {
    return {false,
            QStringLiteral("Data nebyla obnovena, současná data zůstala beze změny.\n\n") + why};
}

MaintenanceOutcome SwapIntoData(const Directory& working, FileHandle& mark,
                                const std::string& unpackedName, const std::string& keptName) {
    const std::string& data = DataPaths::dataDirectory;
    const auto unpacked = working.StatusOf(unpackedName);
    if (!unpacked || !WriteMark(mark, {unpackedName, keptName, unpacked->identity})) {
        ClearMark(mark);
        RemoveUnpacked(working, unpackedName);
        return RefusedUntouched(ErrorText(ErrorCode::CannotWriteToDisk));
    }
    const QString restored = QStringLiteral("Data byla obnovena ze zálohy. ");
    switch (working.Exchange(unpackedName, data)) {
    case Directory::Exchanged::Done:
        // A failed rename leaves the mark, and the next start renames.
        if (!working.Rename(unpackedName, keptName)) {
            return {true, restored + KeptText(unpackedName)};
        }
        break;
    case Directory::Exchanged::Unsupported:
        if (!working.Rename(data, keptName)) {
            ClearMark(mark);
            RemoveUnpacked(working, unpackedName);
            return RefusedUntouched(notRenamable);
        }
        if (!working.Rename(unpackedName, data)) {
            if (!working.Rename(keptName, data)) {
                return CannotFinish(unpackedName);
            }
            ClearMark(mark);
            RemoveUnpacked(working, unpackedName);
            return RefusedUntouched(notRenamable);
        }
        break;
    case Directory::Exchanged::Failed:
        ClearMark(mark);
        RemoveUnpacked(working, unpackedName);
        return RefusedUntouched(ErrorText(ErrorCode::CannotWriteToDisk));
    }
    if (!working.Sync()) {
        return RestoredUnconfirmed(KeptText(keptName));
    }
    ClearMark(mark);
    return {true, restored + KeptText(keptName)};
}

MaintenanceOutcome FinishInterruptedRestore() {
    const Directory working = Directory::Open(".");
    const auto status = working.IsOpen() ? working.StatusOf(restoreMarkName) : std::nullopt;
    if (!status || status->size == 0) {
        return {true, {}};
    }
    FileHandle mark =
        FileHandle::OpenIn(working, restoreMarkName, FileHandle::Access::ReadWrite,
                           FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    if (mark.Failure() == OpenFailure::Busy) {
        return {false, QStringLiteral("Právě probíhá obnova dat ze zálohy a vyměňuje složku "
                                      "data. Spusťte program znovu, až obnova skončí.")};
    }
    if (!mark.IsOpen()) {
        return {false, ErrorText(ErrorCode::DiskAccess)};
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
