/*
 * Each test gets a fresh temporary folder made with mkdtemp and runs inside it. On destruction the
 * previous working folder comes back, write access is restored throughout the tree, and the tree
 * is deleted. The two helpers read and write whole files byte for byte.
 */
#include "TempWorkDir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

namespace fs = std::filesystem;

TempWorkDir::TempWorkDir() : previous(fs::current_path()) {
    // mkdtemp fills in the six X's in place, so afterwards pattern holds the name of the folder it
    // created.
    std::string pattern = (fs::temp_directory_path() / "vaskolin-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path = pattern;
    fs::current_path(path);
}

TempWorkDir::~TempWorkDir() {
    // The error_code overloads below never throw, so the destructor cannot throw, and failures
    // during cleanup are simply ignored.
    fs::current_path(previous);
    std::error_code ignored;
    // Tests make directories read-only to inject faults; open them again so
    // that everything can be removed.
    for (auto it = fs::recursive_directory_iterator(path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

std::string ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}
