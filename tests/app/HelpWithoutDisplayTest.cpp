/*
 * Runs the built program as a child process with every display variable removed, and checks that
 * --help, -h and --version each finish normally with code 0, print the expected start of text on
 * standard output and print nothing on standard error.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// In a terminal without a display (an ssh session, a console) the program
// still answers --help and --version, on standard output, and ends with 0.
TEST(HelpWithoutDisplay, HelpAndVersionNeedNoDisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these removed the program cannot reach a display and no platform plugin is forced, so
    // the program has to answer without one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    struct Case {
        const char* argument;
        QString startsWith;
    };
    // -h is checked only against the usage prefix, and --version only against the name before the
    // version number.
    for (const Case& c : {Case{"--help", QStringLiteral("Použití: vaskolin [--help | --version]")},
                          Case{"-h", QStringLiteral("Použití: vaskolin")},
                          Case{"--version", QStringLiteral("vaskolin (Vaskolin) ")}}) {
        SCOPED_TRACE(c.argument);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VASKOLIN_PROGRAM), {QString::fromLatin1(c.argument)});
        // ASSERT leaves the whole test, not only this case, if the program has not finished within
        // 20 s.
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const QString said = QString::fromUtf8(program.readAllStandardOutput());
        EXPECT_TRUE(said.startsWith(c.startsWith)) << said.toStdString();
        // Standard error must be empty, so any warning printed while starting fails the case.
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()), QString());
    }
}

} // namespace
