#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Tests that need a real display (a system drag, the X server's own pointer) run themselves
// again in a child on the X server of the test run (xcb), where xdotool drives the input.
namespace DisplayRun {

// Whether this process is the child that runs on the display: `marker` is set in its
// environment.
inline bool isOnDisplay(const char *marker)
{
    return qEnvironmentVariableIsSet(marker);
}

// Runs the test `testName` ("Suite.Name") of this binary in a child on the display, with
// `marker` set, and fails unless it passed. Returns false when there is no X server or no
// xdotool (the caller skips then).
inline bool runOnDisplay(const char *marker, const QString &testName)
{
    if (!qEnvironmentVariableIsSet("DISPLAY") || QStandardPaths::findExecutable("xdotool").isEmpty())
        return false;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    EXPECT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return true;
}

} // namespace DisplayRun
