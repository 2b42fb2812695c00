#include "support/TestDesktop.h"

#include <QColor>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using ProgramStartup = DesktopTest;

// A desktop with a top panel of 28 points.
class ProgramStartupWithPanel : public DesktopTest
{
protected:
    TestDesktop::Options desktopOptions() const override { return {QSize(1280, 800), 28}; }
};

// The gradient under its veil: dark blue-violet, never black, never white.
bool showsLauncherBackground(const QColor &colour)
{
    return colour.blue() > colour.green() && colour.blue() > 20 && colour.lightness() < 160;
}

TEST_F(ProgramStartupWithPanel, ShowsTheLauncherOverTheWholeScreenAndTheBackdropOverTheMenuBarStrip)
{
    desktop().addApplication(QStringLiteral("Notes"));
    auto program = desktop().start();

    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kBackdropTitle)) << program->output().toStdString();
    EXPECT_EQ(desktop().shownWindow(TestDesktop::kLauncherTitle)->geometry, QRect(0, 0, 1280, 800));
    EXPECT_EQ(desktop().shownWindow(TestDesktop::kBackdropTitle)->geometry, QRect(0, 0, 1280, 28));

    EXPECT_TRUE(desktop().waitForPixel(QPoint(640, 600), showsLauncherBackground));
    EXPECT_TRUE(desktop().waitForPixel(QPoint(640, 10), showsLauncherBackground));
    desktop().keepScreenshot(QStringLiteral("startup"));
    EXPECT_TRUE(program->isRunning()) << program->output().toStdString();
}

TEST_F(ProgramStartup, ASecondStartHandsOverToTheRunningCopyAndEndsWithSuccess)
{
    auto first = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << first->output().toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << first->output().toStdString();

    auto second = desktop().start();
    ASSERT_TRUE(second->waitForExit()) << second->output().toStdString();
    EXPECT_EQ(second->exitCode(), 0) << second->output().toStdString();
    // The running copy shows its launcher again, and stays the one copy.
    EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << first->output().toStdString();
    EXPECT_TRUE(first->isRunning());
    EXPECT_EQ(desktop().windows(TestDesktop::kLauncherTitle).size(), 1);
}

} // namespace
