#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// $VASKOLIN_HOME, which names the folder whose data/ vaskolin-admin uses
// without --data, set for one test and put back afterwards.
class ProgramHomeVariable {
public:
    explicit ProgramHomeVariable(const std::filesystem::path& home) {
        if (const char* value = std::getenv(name)) {
            previous = value;
        }
        Set(home);
    }
    ~ProgramHomeVariable() {
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ProgramHomeVariable(const ProgramHomeVariable&) = delete;
    ProgramHomeVariable& operator=(const ProgramHomeVariable&) = delete;

    void Set(const std::filesystem::path& home) const { ::setenv(name, home.c_str(), 1); }

private:
    static constexpr const char* name = "VASKOLIN_HOME";
    std::optional<std::string> previous;
};
