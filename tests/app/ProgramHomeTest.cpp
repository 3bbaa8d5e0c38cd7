/*
 * Starts the built program without a display and with HOME, the XDG folders and VASKOLIN_HOME set
 * per case inside a temporary folder. It waits for the data folder under the home the variables
 * choose, and for the single-copy socket in XDG_RUNTIME_DIR. It then kills the program and checks
 * that the home and data folders are 0700 and that nothing was written where the program was
 * started. The cases show the order of choice: VASKOLIN_HOME before XDG_DATA_HOME before
 * HOME/.local/share.
 */
#include "TempWorkDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Processes events in 50 ms slices until the condition holds, the program ends or 20 s pass. It
// returns the condition's final value, so an early exit fails unless the condition already held.
bool WaitFor(const std::function<bool()>& condition, QProcess& program) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && program.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return condition();
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // The mask 07777 drops the file type bits, so a comparison with 0700 checks the permission
    // bits exactly.
    return status.st_mode & 07777;
}

QString Text(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Started from a menu or from PATH, the program keeps its data in its own
// folder, not in the folder it was started from, and its single-copy socket
// in the user's runtime folder.
TEST(ProgramHome, DataFolderAndSocketWhereverTheProgramIsStarted) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> variables;
        const char* home;
    };
    const std::vector<Case> cases = {
        {"only HOME", {}, "home/.local/share/vaskolin"},
        {"XDG_DATA_HOME", {{"XDG_DATA_HOME", "xdg"}}, "xdg/vaskolin"},
        {"VASKOLIN_HOME over XDG_DATA_HOME",
         {{"XDG_DATA_HOME", "xdg"}, {"VASKOLIN_HOME", "own"}},
         "own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        const fs::path startedIn = dir.Path() / "started-in";
        const fs::path runtime = dir.Path() / "run";
        fs::create_directory(startedIn);
        fs::create_directory(runtime);
        // The runtime folder gets owner-only permissions before the program starts.
        fs::permissions(runtime, fs::perms::owner_all);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These are removed from the inherited environment so that only the case's own variables
        // choose the home.
        for (const char* name : {"VASKOLIN_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            environment.remove(QString::fromLatin1(name));
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // With only HOME set, the expected home is home/.local/share/vaskolin under the temporary
        // folder.
        environment.insert(QStringLiteral("HOME"), Text(dir.Path() / "home"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Text(runtime));
        for (const auto& [name, folder] : c.variables) {
            environment.insert(QString::fromLatin1(name), Text(dir.Path() / folder));
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        // Started from a separate empty folder, so any file written relative to the working
        // directory would show up there.
        program.setWorkingDirectory(Text(startedIn));
        program.start(QStringLiteral(VASKOLIN_PROGRAM), {});

        const fs::path home = dir.Path() / c.home;
        const fs::path socket = runtime / "vaskolin.socket";
        EXPECT_TRUE(WaitFor([&] { return fs::is_directory(home / "data"); }, program))
            << "no data folder in " << home;
        EXPECT_TRUE(WaitFor([&] { return fs::exists(socket); }, program));
        // The program keeps running until it is closed, so it is killed and waited for before its
        // folders are checked.
        program.kill();
        program.waitForFinished();
        EXPECT_EQ(ModeOf(home), 0700u);
        EXPECT_EQ(ModeOf(home / "data"), 0700u);
        // Nothing may be left in the folder it was started from.
        EXPECT_TRUE(fs::is_empty(startedIn));
    }
}

} // namespace
