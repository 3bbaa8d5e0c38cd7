#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <vector>

// The consistency check of the data folder: what a crash, a damaged disk
// or a hand in the folder can leave that the program itself never makes.
// The check reads only; nothing is changed until a repair is asked for,
// and a repair changes no record nor deletes anything, but for finishing a
// move of a patient between doctors that its mark names (see MoveCheck). Both take
// their turns with the writes of other copies of the program on the same
// folder, record file by record file, so that no write in progress is
// taken for damage.

struct StoreFinding {
    enum class Kind {
        TornRecordFile,       // a record file whose length is not whole records
        MissingDirectory,     // a record names a directory that is not there
        MissingFile,          // a record names a sample or notes file that is not there
        Orphan,               // a name that no record names and the program does not make
        Leftover,             // the temporary file of an interrupted write
        ImpossibleSampleFile, // a sample file of a length that no run writes
        ImpossibleNotesFile,  // a notes file longer than the program reads
        WrongKind,            // a link, or a file where a directory belongs, or the reverse
        LooseMode,            // a file not 0600 or a directory not 0700
        UnreadableRecordFile, // a record file that is there but cannot be read
        BusyRecordFile,       // a record file that another copy held past the wait
        UnreadableFolder,     // a folder of the store that cannot be read
        TwinIsRecordFile,     // a backup twin that is a second name of its record file
        LocksUnusable,        // the store's lock file cannot be used
        UnfinishedMove,       // the mark of a move of a patient that did not end
        PatientAtTwoDoctors,  // the patient of an unfinished move, with his files at both doctors
    };

    Kind kind = Kind::Orphan;
    std::string path;        // as seen from the working directory: "data/0/3/2.mer"
    unsigned mode = 0;       // LooseMode: the mode found
    unsigned wantedMode = 0; // and the mode it should have
    // PatientAtTwoDoctors: the birth number and both doctors' logins.
    QStringList arguments = {};
};

// Walks data/ in the working directory without following any link. What
// a record file that cannot be read names, or a folder whose locks cannot
// be had holds, is not judged, and so never taken for an orphan.
[[nodiscard]] std::vector<StoreFinding> CheckStore();

// A finding that a repair left, and why, in Czech.
struct UnrepairedFinding {
    StoreFinding finding;
    QString reason;
};

struct StoreRepair {
    std::size_t repaired = 0;
    // Findings that were no longer true when the repair came to them (a
    // write of another copy, or an earlier repair, saw to them).
    std::size_t goneMeanwhile = 0;
    std::vector<UnrepairedFinding> left;
};

// Finishes an unfinished move first (see MoveCheck), then
// moves leftovers and orphans into data/karantena (never deleting them),
// gives loose files and directories their owner-only modes and makes a
// twin that is its record file's second name a copy of its own; other
// findings are only reported. Each finding, however old, is judged again
// right before it is repaired, under the locks of its folder, and what is
// no longer true is left alone. What is left is found by a check after
// the repair, each with the reason why.
[[nodiscard]] StoreRepair RepairStore(const std::vector<StoreFinding>& findings);

// The finding as the program lists it, in Czech.
QString FindingText(const StoreFinding& finding);

// Where a repair puts what it moves.
inline const std::string quarantineFolder = "karantena";
