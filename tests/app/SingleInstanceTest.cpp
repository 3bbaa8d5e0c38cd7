/*
 * Tests the single-instance guard from both sides. The test process listens on the program's
 * socket as the first copy. It then starts the built program as a second copy, in an empty
 * temporary directory on the offscreen platform. The second copy must end normally with code 0,
 * leave its directory empty and raise exactly one ActivationRequested on the listener. A second
 * test checks that a name whose listener was destroyed neither activates anything nor blocks a new
 * listener.
 */
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the program as a second copy while this test process plays the
// first one, and returns the second copy's exit code.
int RunSecondCopy(QProcess& second) {
    QTemporaryDir workDir;
    second.setWorkingDirectory(workDir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(VASKOLIN_PROGRAM), {});
    QElapsedTimer waited;
    waited.start();
    // Pumping events while polling, for up to 20 s, lets the first copy in this process handle the
    // second copy's request during the wait.
    while (second.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(second.state(), QProcess::NotRunning) << "the second copy did not end";
    EXPECT_TRUE(QDir(workDir.path()).isEmpty()) << "the second copy touched its directory";
    return second.exitCode();
}

} // namespace

TEST(SingleInstance, SecondCopyAsksTheFirstToShowItselfAndEndsWithZero) {
    SingleInstance first;
    ASSERT_TRUE(first.Listen(SingleInstance::SocketName()))
        << "another copy of the program is running for this user";
    QSignalSpy activations(&first, &SingleInstance::ActivationRequested);

    QProcess second;
    EXPECT_EQ(RunSecondCopy(second), 0);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(activations.count(), 1);
}

TEST(SingleInstance, SocketLeftByACrashedCopyIsTakenOver) {
    // The process id in the name keeps it apart from the real program's socket.
    const QString name = QStringLiteral("VaskolinTest-%1").arg(QCoreApplication::applicationPid());
    {
        // Leaving this block destroys the listener. ActivateRunningCopy must then report false,
        // and a new Listen on the same name must succeed.
        SingleInstance crashed;
        ASSERT_TRUE(crashed.Listen(name));
    }
    EXPECT_FALSE(SingleInstance::ActivateRunningCopy(name));
    SingleInstance next;
    EXPECT_TRUE(next.Listen(name));
}
