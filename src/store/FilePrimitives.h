#pragma once

#include "model/Outcome.h"
#include "platform/OpenFailure.h"

#include <cstdint>
#include <string>

// The file operations under every record file. A file that is replaced
// whole is written beside its target and renamed over it once complete, so
// that a crash leaves the old file or the new one. Files are copied in
// blocks of 64 KiB. None of them shows anything: a failure is returned
// for the caller to tell.

// Replaces the target with a copy of the source. A missing source is first
// created empty, so copying it succeeds and leaves two empty files. False,
// without a message, when either file cannot be opened for exclusive use or
// the copy was written short; the target then keeps what it held.
[[nodiscard]] bool CopyStoreFile(const std::string& target, const std::string& source);

// How KeepAsTwin kept the file's content.
enum class TwinKept {
    Not,          // neither way worked
    AsSecondName, // the twin is another name of the file as it stands
    AsCopy,       // the twin is a copy
};

// Makes the twin, in the same directory, hold what the file holds now,
// before the file is replaced whole: where the directory takes a new name
// the twin becomes a second name of the file as it stands, which keeps the
// old content once the replacement has given the file its new one; else
// the file is copied as by CopyStoreFile. Only for a file that is never
// written in place, and while the twin is not read (it is, for a moment,
// the same file). No message.
[[nodiscard]] TwinKept KeepAsTwin(const std::string& twin, const std::string& file);

// Makes the twin, in the same directory as the file, a copy of it as
// CopyStoreFile does, also where a crash between KeepAsTwin and the
// replacement it was made for left the twin a second name of the file
// itself, which no copy could open twice: that name is first dropped,
// which leaves the file and its content be.
[[nodiscard]] bool CopyToTwin(const std::string& twin, const std::string& file);

// Replaces the target with a copy of the source without the count bytes
// that start at offset (a record's removal). A gap at or past the end of
// the source leaves a plain copy; a gap that runs past the end ends the
// copy at the offset. After a short write the target is made a plain copy
// of the source, so the record is still there and nothing else is lost.
[[nodiscard]] bool CopyFileSkipping(const std::string& target, const std::string& source,
                                    std::uint32_t offset, std::uint32_t count);

// Whether the directory was already there (false: made just now).
// Otherwise creates it, one level; error 1 when it cannot, and no value. A
// link or a file in its place is a damaged store: error 4, no value, and
// nothing is made.
Result<bool> EnsureDirectory(const std::string& path);

// Deletes the directory `name` in `parent` with everything in it: the
// files in it, and the directories one level deep with the files in them.
// A deeper directory is not entered, so it and its parents stay. Nothing is
// ever followed through a link: error 4, and nothing deleted, when the
// directory cannot be opened (it is missing, or a link stands in its
// place); a link inside it is removed as a name. Error 2 for every name
// that cannot be removed, and the walk goes on.
Outcome DeleteDirectoryWithContents(const std::string& parent, const std::string& name);

// Why a store file that is there could not be opened: error 4 for a link
// or something other than a file in its place (a damaged store), error 2
// when it cannot be read. A missing file or one held by another opener is
// no fault to tell of here, and succeeds.
Outcome UnreadableFile(OpenFailure failure);

// Why a store file could not be opened where any failure counts, whoever
// holds it: error 4 for a link or something other than a file in its
// place, else error 2.
Failure FailureToOpen(OpenFailure failure);

// Removes the temporary files that interrupted writes left in the data
// directory and in each doctor's directory; a patient's directory is swept
// when one of its files is next written.
void RemoveLeftoversOfInterruptedWrites();
