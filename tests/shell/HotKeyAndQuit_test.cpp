/*
 * Runs the real program on a test desktop and checks its global hot key, the ways to quit it and
 * the settings action of its desktop entry. The fixture starts the launcher and waits for its
 * window, so each test begins with it on screen. Effects are observed from outside: through
 * windows, pixels, exit codes, the layout file and a second X client that tries to take the hot
 * key. Starting the program again while it runs hands the request to the running copy.
 */
#include "support/ScopedEnvironment.h"
#include "support/TestDesktop.h"
#include "support/X11TestClient.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <csignal>

namespace {

class HotKeyAndQuit : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // Returning from the base SetUp does not stop this one, so a skip or a fatal failure there
        // has to be checked before the desktop is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Added before the start so that the program finds it; layoutIsIntact() later looks for
        // this application in the layout.
        desktop().addApplication(QStringLiteral("Notes"));
        program = desktop().start();
        ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle))
            << program->output().toStdString();
    }

    // Whether another program on the desktop's display could take Ctrl+Shift+Space now.
    std::optional<bool> hotKeyIsFree() const
    {
        // DISPLAY has to be set before the client below is created, so that it connects to the
        // test desktop and not to the display of whoever runs the tests.
        ScopedEnvironment environment;
        environment.set("DISPLAY", desktop().display());
        X11TestClient other;
        // An empty answer equals neither true nor false, so a failed connection fails the caller's
        // check whichever way it expects the key to be.
        if (!other.isConnected())
            return std::nullopt;
        return other.everyVariantCanBeGrabbed(XK_space, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // False while the file is missing or only partly written: broken JSON parses to a null
    // document, which is no object.
    bool layoutIsIntact() const
    {
        QFile layout(desktop().layoutFile());
        if (!layout.open(QIODevice::ReadOnly))
            return false;
        const QJsonDocument document = QJsonDocument::fromJson(layout.readAll());
        return document.isObject() && document.object().contains(QStringLiteral("items"))
            && QJsonDocument(document).toJson().contains("Notes.app");
    }

    // Stays null when SetUp returns early; GoogleTest does not run the test body then.
    std::unique_ptr<TestDesktop::Program> program;
};

TEST_F(HotKeyAndQuit, TheHotKeyShowsTheHiddenLauncherAndASecondPressHidesIt)
{
    EXPECT_EQ(hotKeyIsFree(), false);
    // The launcher starts out shown, so it is hidden first; otherwise the first press would hide
    // it.
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << program->output().toStdString();

    ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
    EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
    EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << program->output().toStdString();
}

TEST_F(HotKeyAndQuit, SigtermEndsTheProgramWithSuccessLeavingTheLayoutIntactAndTheKeyFree)
{
    // Wait for the first complete layout, so that the check after the exit compares with a state
    // known to have been reached.
    ASSERT_TRUE(TestDesktop::waitUntil([&] { return layoutIsIntact(); })) << program->output().toStdString();
    ASSERT_TRUE(program->signal(SIGTERM));
    ASSERT_TRUE(program->waitForExit()) << program->output().toStdString();
    EXPECT_EQ(program->exitCode(), 0) << program->output().toStdString();
    EXPECT_TRUE(layoutIsIntact());
    EXPECT_EQ(hotKeyIsFree(), true);
    // The identifier is free again: a new start is the running copy.
    auto next = desktop().start();
    EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << next->output().toStdString();
    EXPECT_TRUE(next->isRunning());
}

TEST_F(HotKeyAndQuit, SigintEndsTheProgramWithSuccess)
{
    ASSERT_TRUE(program->signal(SIGINT));
    ASSERT_TRUE(program->waitForExit()) << program->output().toStdString();
    EXPECT_EQ(program->exitCode(), 0) << program->output().toStdString();
}

TEST_F(HotKeyAndQuit, CtrlQInTheLauncherQuits)
{
    ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+q")));
    ASSERT_TRUE(program->waitForExit()) << program->output().toStdString();
    EXPECT_EQ(program->exitCode(), 0);
}

TEST_F(HotKeyAndQuit, TheQuitItemOfTheBackgroundMenuQuits)
{
    // The menu opens at the pointer and reaches down and to the right of it.
    const QPoint background(20, 400);
    const QPoint inMenu = background + QPoint(30, 12);
    // Wait until the launcher is drawn here, no longer black; otherwise its own appearance could
    // later pass for the menu's.
    ASSERT_TRUE(desktop().waitForPixel(inMenu, [](QColor c) { return c.value() > 0; }));
    const QColor before = desktop().screenshot().pixelColor(inMenu);
    ASSERT_TRUE(desktop().xdotool({QStringLiteral("mousemove"), QString::number(background.x()),
        QString::number(background.y()), QStringLiteral("click"), QStringLiteral("3")}));
    // The changed pixel tells that the menu is open; keys sent earlier could go to the launcher.
    ASSERT_TRUE(desktop().waitForPixel(inMenu, [&](QColor c) { return c != before; }))
        << program->output().toStdString();
    desktop().keepScreenshot(QStringLiteral("background-menu"));

    // Up from no item picks the last one, "退出Tilvane".
    ASSERT_TRUE(desktop().key(QStringLiteral("Up")));
    ASSERT_TRUE(desktop().key(QStringLiteral("Return")));
    ASSERT_TRUE(program->waitForExit()) << program->output().toStdString();
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_EQ(hotKeyIsFree(), true);
}

// The arguments of the desktop entry's "设置" action, unquoted by the freedesktop Desktop Entry
// rules (the string's escapes, then the quoting of Exec).
QStringList settingsActionArguments()
{
    QFile entry(TestDesktop::bundleResources() + QStringLiteral("/local.vantor.tilvane.desktop"));
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(entry.readAll());
    const qsizetype group = text.indexOf(QStringLiteral("[Desktop Action Settings]"));
    // Searching from the group's header skips the Exec line of the main group. Without the group
    // the search starts at the end of the text and finds nothing.
    const QRegularExpressionMatch exec
        = QRegularExpression(QStringLiteral("^Exec=(.*)$"), QRegularExpression::MultilineOption)
              .match(text, group < 0 ? text.size() : group);
    if (!exec.hasMatch() || !text.mid(group).contains(QStringLiteral("Name=设置")))
        return {};
    QString value = exec.captured(1);
    // First the string's own escapes: `\\$` in the file becomes `\$`, which the loop below reads
    // as `$` inside quotes.
    value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Set once a quote is seen, so that "" yields an empty argument while repeated spaces yield
    // none.
    bool any = false;
    // For example, `"/my apps/x" --settings` gives two arguments: the first space is quoted and
    // kept, the second ends the argument. A backslash escapes the next character only inside
    // quotes.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted && c == u'\\' && i + 1 < value.size()) {
            current += value[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            if (any || !current.isEmpty())
                arguments.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        arguments.append(current);
    return arguments;
}

TEST_F(HotKeyAndQuit, TheDesktopEntrysSettingsActionOpensTheRunningLaunchersSettings)
{
    const QStringList arguments = settingsActionArguments();
    ASSERT_EQ(arguments.size(), 2) << arguments.join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(arguments[0]).canonicalFilePath(),
        QFileInfo(TestDesktop::programPath()).canonicalFilePath());

    const QPoint beside(20, 400);
    ASSERT_TRUE(desktop().waitForPixel(beside, [](QColor c) { return c.value() > 0; }));
    const QColor before = desktop().screenshot().pixelColor(beside);
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle));

    // The entry's first argument is the program itself, which start() supplies. This second
    // process must end with 0, while the first one shows its window again.
    auto action = desktop().start(arguments.mid(1));
    ASSERT_TRUE(action->waitForExit()) << action->output().toStdString();
    EXPECT_EQ(action->exitCode(), 0);
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    // The settings layer's dim darkens the launcher by about half.
    EXPECT_TRUE(desktop().waitForPixel(beside, [&](QColor c) { return c.value() < before.value() * 0.7; }))
        << desktop().keepScreenshot(QStringLiteral("settings-action")).toStdString();
}

} // namespace
