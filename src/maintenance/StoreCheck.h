#pragma once

#include <QString>

#include <string>
#include <vector>

// The consistency check of the data folder: what a crash, a damaged disk
// or a hand in the folder can leave that the program itself never makes.
// The check reads only; nothing is changed until a repair is asked for,
// and a repair never changes a record nor deletes anything.

struct StoreFinding {
    enum class Kind {
        TornRecordFile,       // a record file whose length is not whole records
        MissingDirectory,     // a record names a directory that is not there
        MissingFile,          // a record names a sample or notes file that is not there
        Orphan,               // a name that no record names and the program does not make
        Leftover,             // the temporary file of an interrupted write
        ImpossibleSampleFile, // a sample file of a length that no run writes
        WrongKind,            // a link, or a file where a directory belongs, or the reverse
        LooseMode,            // a file not 0600 or a directory not 0700
    };

    Kind kind = Kind::Orphan;
    std::string path;        // as seen from the working directory: "data/0/3/2.mer"
    unsigned mode = 0;       // LooseMode: the mode found
    unsigned wantedMode = 0; // and the mode it should have
};

// Walks data/ in the working directory without following any link.
std::vector<StoreFinding> CheckStore();

// Moves leftovers and orphans into data/karantena (never deleting them)
// and gives loose files and directories their owner-only modes; other
// findings are only reported. Returns the findings that could not be
// repaired, the unrepairable kinds among them.
std::vector<StoreFinding> RepairStore(const std::vector<StoreFinding>& findings);

// The finding as the program lists it, in Czech.
QString FindingText(const StoreFinding& finding);

// Where a repair puts what it moves.
inline const std::string quarantineFolder = "karantena";
