/*
 * Tests how UserFolders picks the program's home from the environment, enters a folder (creating
 * it if needed), and picks a runtime folder only the user may enter, falling back to a private
 * folder under XDG_CACHE_HOME. Fake turns a map into the Environment lookup each call takes, so no
 * case reads or changes the real environment.
 */
#include "platform/UserFolders.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Variables = std::map<std::string, std::string>;

UserFolders::Environment Fake(Variables variables) {
    // The map is captured by value, so the lookup outlives the caller's map; a name not in it
    // reads as unset.
    return [variables](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) {
            return std::nullopt;
        }
        return found->second;
    };
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    // lstat reports a link as itself, and the mask drops the file type bits, so a result of 0700
    // means a real folder with exactly those permissions.
    return status.st_mode & 07777;
}

TEST(UserFolders, ProgramHomeFromTheEnvironment) {
    struct Case {
        const char* name;
        Variables variables;
        std::string home;
    };
    // Order the cases pin down: VASKOLIN_HOME as given, even when relative; else an absolute
    // XDG_DATA_HOME plus vaskolin; else HOME/.local/share/vaskolin.
    const std::vector<Case> cases = {
        {"VASKOLIN_HOME wins",
         {{"VASKOLIN_HOME", "/srv/ordinace"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/anna"}},
         "/srv/ordinace"},
        {"VASKOLIN_HOME may be relative", {{"VASKOLIN_HOME", "zkouska"}}, "zkouska"},
        {"XDG data folder",
         {{"XDG_DATA_HOME", "/data/anna"}, {"HOME", "/home/anna"}},
         "/data/anna/vaskolin"},
        {"relative XDG data folder is ignored",
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/anna"}},
         "/home/anna/.local/share/vaskolin"},
        {"home only", {{"HOME", "/home/anna"}}, "/home/anna/.local/share/vaskolin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserFolders::ProgramHome(Fake(c.variables)), c.home);
    }
}

TEST(UserFolders, EnterFolderCreatesPrivateParentsAndKeepsAnExistingMode) {
    TempWorkDir dir;
    const fs::path home = dir.Path() / "a" / "b" / "vaskolin";
    ASSERT_TRUE(UserFolders::EnterFolder(home.string()));
    EXPECT_EQ(fs::current_path(), home);
    // Both the new folder and the parents made for it get 0700.
    EXPECT_EQ(ModeOf(home), 0700u);
    EXPECT_EQ(ModeOf(dir.Path() / "a"), 0700u);

    const fs::path shared = dir.Path() / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 0750);
    ASSERT_TRUE(UserFolders::EnterFolder(shared.string()));
    EXPECT_EQ(fs::current_path(), shared);
    // An existing folder is entered as it is, and its 0750 is not narrowed.
    EXPECT_EQ(ModeOf(shared), 0750u);

    WriteWholeFile(dir.Path() / "file", "x");
    EXPECT_FALSE(UserFolders::EnterFolder((dir.Path() / "file").string()));
    // Entering a path that is a file fails and leaves the working directory where the last
    // successful call put it.
    EXPECT_EQ(fs::current_path(), shared);
}

TEST(UserFolders, RuntimeFolderIsPrivateOrRefused) {
    TempWorkDir dir;
    // A sessions directory that does not exist, so no session folder can be the answer here.
    const std::string noSessions = (dir.Path() / "no-sessions").string();
    const fs::path runtime = dir.Path() / "run";
    const fs::path cache = dir.Path() / "cache";
    const std::string fallback = (cache / "vaskolin").string();
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    fs::create_directory_symlink(runtime, dir.Path() / "link");
    const Variables withCache = {{"XDG_CACHE_HOME", cache.string()}};
    auto with = [&](const char* runtimeDir) {
        Variables variables = withCache;
        variables["XDG_RUNTIME_DIR"] = runtimeDir;
        return variables;
    };

    EXPECT_EQ(UserFolders::RuntimeFolder(Fake(with(runtime.c_str())), noSessions),
              runtime.string());
    EXPECT_FALSE(fs::exists(cache)) << "the fallback is made only when it is needed";

    struct Case {
        const char* name;
        Variables variables;
    };
    // Each of these XDG_RUNTIME_DIR values is refused and gives the cache fallback: unset,
    // relative, missing, a link even to a 0700 folder, or the shared /tmp.
    const std::vector<Case> fallingBack = {
        {"unset", withCache},
        {"relative", with("run")},
        {"missing", with((dir.Path() / "none").c_str())},
        {"a link to a private folder", with((dir.Path() / "link").c_str())},
        {"shared /tmp", with("/tmp")},
    };
    for (const Case& c : fallingBack) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserFolders::RuntimeFolder(Fake(c.variables), noSessions), fallback);
        // The fallback is made, or found again in later cases, with mode 0700.
        EXPECT_EQ(ModeOf(fallback), 0700u);
    }

    ::chmod(runtime.c_str(), 0755);
    // Once others may enter the runtime folder, it is refused too.
    EXPECT_EQ(UserFolders::RuntimeFolder(Fake(with(runtime.c_str())), noSessions), fallback);

    // Others may enter the fallback folder: nobody's socket goes there.
    ::chmod(fallback.c_str(), 0711);
    // With no usable folder at all the result is nullopt, not some other folder.
    EXPECT_EQ(UserFolders::RuntimeFolder(Fake(withCache), noSessions), std::nullopt);
    fs::remove(fallback);
    fs::create_directory_symlink(runtime, fallback);
    // A fallback that is a link, even to a 0700 folder, is refused as well.
    EXPECT_EQ(UserFolders::RuntimeFolder(Fake(withCache), noSessions), std::nullopt);
}

// A copy started without XDG_RUNTIME_DIR (su - user) must find the socket
// of the copy that the user's desktop session started.
TEST(UserFolders, RuntimeFolderWithoutTheVariableIsTheUsersSessionFolder) {
    TempWorkDir dir;
    const fs::path sessions = dir.Path() / "run-user";
    // The session folder is named by this process's numeric user id under the sessions directory.
    const fs::path own = sessions / std::to_string(::getuid());
    fs::create_directories(own);
    ::chmod(own.c_str(), 0700);
    const Variables noVariable = {{"XDG_CACHE_HOME", (dir.Path() / "cache").string()}};

    EXPECT_EQ(UserFolders::RuntimeFolder(Fake(noVariable), sessions.string()), own.string());
    const fs::path runtime = dir.Path() / "run";
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    Variables withVariable = noVariable;
    withVariable["XDG_RUNTIME_DIR"] = runtime.string();
    EXPECT_EQ(UserFolders::RuntimeFolder(Fake(withVariable), sessions.string()), runtime.string())
        << "the variable, when set, still wins";

    ::chmod(own.c_str(), 0755);
    EXPECT_EQ(UserFolders::RuntimeFolder(Fake(noVariable), sessions.string()),
              (dir.Path() / "cache" / "vaskolin").string())
        << "a session folder others may enter is not used";
}

} // namespace
