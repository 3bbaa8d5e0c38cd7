#pragma once

#include <string>

class Directory;

// A file that replaces another whole is first written under a temporary
// name beside it: the target's name, a dot and six letters or digits
// ("pac.per.fkNViB"). A crash leaves such a file behind; it is never data.

// True for a name that only a temporary file has.
bool IsTemporaryName(const std::string& name);

// A new temporary name for the target.
std::string TemporaryNameFor(const std::string& targetName);

// True for a temporary file that a crash left in the directory, one whose
// target no running writer holds. A writer holds its target's lock for as
// long as its temporary file exists, so a file whose target can be locked
// now, or is gone, is a leftover, and stays one (a writer never takes up a
// name that is there); one whose target is held belongs to a write in
// progress.
bool IsLeftoverTemporary(const Directory& directory, const std::string& name);

// Removes the leftover temporary files in the directory. A caller that
// holds a target itself, and has not yet made its own temporary file,
// names it.
void RemoveLeftoverTemporaries(const Directory& directory, const std::string& heldByCaller = {});

// The same, the first time this process writes into the directory: a
// leftover comes only from a crash, which ends the process that made it,
// so later writes would list a doctor's hundred thousand names in vain.
// What another copy leaves meanwhile goes at the next start.
void RemoveLeftoverTemporariesOnce(const Directory& directory, const std::string& heldByCaller);

// Forgets which folders were swept: another folder now has their paths
// (data/ was restored from a backup), and is swept at its first write as
// at a start.
void ForgetSweptFolders();
