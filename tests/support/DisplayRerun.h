#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

// Tests that need a real display (system drags, the pointer and keyboard of xdotool) run
// the test binary again on the X server of the test run, on Qt's xcb platform, while the
// offscreen copy only starts it and reads its verdict.
namespace DisplayRerun {

// Whether this process is the copy on the X server, marked by the environment variable
// `marker`.
inline bool isOnDisplay(const char *marker)
{
    return qEnvironmentVariableIsSet(marker);
}

// Runs the single test `testName` ("Suite.Name") of this binary on the X server with
// `marker` set and expects it to pass; skips without an X server or xdotool.
inline void run(const char *marker, const QString &testName)
{
    if (!qEnvironmentVariableIsSet("DISPLAY")
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs an X server and xdotool (scripts/run-tests runs Xvfb)";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace DisplayRerun
