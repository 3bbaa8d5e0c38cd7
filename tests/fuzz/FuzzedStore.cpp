/*
 * Implements what the fuzz targets share. Require aborts on a broken invariant so that the fuzzer
 * keeps the input. DataTreeSnapshot maps each path under data/ to its bytes, so that
 * FuzzedStore::ReadOnly can compare the tree before and after a reader runs. The constructor calls
 * LogInDoctorZero, makes the patient directory, writes the input file and requires that no message
 * has been shown yet. IsSoundNumber accepts only 1 to 8 ASCII digits.
 */
#include "FuzzedStore.h"

#include "StoredPatients.h"
#include "model/Exceptions.h"
#include "store/DataPaths.h"
#include "store/FilePrimitives.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

void Require(bool holds, const char* invariant) {
    if (!holds) {
        std::fprintf(stderr, "broken invariant: %s\n", invariant);
        std::abort();
    }
}

std::map<std::string, std::string> DataTreeSnapshot() {
    std::map<std::string, std::string> tree;
    // Paths are compared as the iterator spells them, relative to the working directory, so the
    // exclusions below match only when they are spelled the same way.
    for (const auto& entry : fs::recursive_directory_iterator("data")) {
        const std::string path = entry.path().string();
        // The lock file is made by a reader too, to take its turn with
        // writers; it holds nothing. A login, which reads, is logged in
        // the audit log.
        if (path == DataPaths::lockFile || path == "data/audit.log") {
            continue;
        }
        // The symlink test comes first because is_regular_file and is_directory follow links. A
        // link or a special file a reader made is recorded by its kind and never read through.
        if (entry.is_symlink() || !(entry.is_regular_file() || entry.is_directory())) {
            tree[path] = "(not a file or directory)";
        } else {
            tree[path] = entry.is_directory() ? "(directory)" : ReadWholeFile(entry.path());
        }
    }
    return tree;
}

FuzzedStore::FuzzedStore(const std::string& file, std::string_view bytes) {
    LogInDoctorZero(session);
    // The directory is made before the input is written, since the input file may lie inside
    // data/0/3.
    Require(EnsureDirectory("data/0/3").HasValue(), "the patient's directory is made");
    session.patient.dirNumber.Set("3");
    WriteWholeFile(file, std::string(bytes));
    // Setup must show nothing, so every message MessageCount counts later comes from the reader.
    Require(recorder.service.shown.empty(), "setting up the data tree shows no message");
}

void FuzzedStore::FailWithException(const std::exception& exception) {
    std::fprintf(stderr, "a reader threw %s: %s\n", ExceptionClassName(exception).c_str(),
                 exception.what());
    std::abort();
}

bool IsSoundNumber(std::string_view text) {
    // For example, "00000001" passes, while "" and the nine digits "123456789" fail.
    if (text.empty() || text.size() > 8) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}
