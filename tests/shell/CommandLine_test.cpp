/*
 * Checks the command line's three functions by calling them directly, with no launcher window
 * involved. Argument lists go through parse and come back as an action plus a separate settings
 * flag. The help and version texts are compared with the wording a user sees, so a change to an
 * option, its description or the version line has to be made here too.
 */
#include "shell/CommandLine.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Request::Action;

TEST(CommandLine, TheStandardOptionsAreReadBesideQtsOwn)
{
    const struct
    {
        const char *name;
        QStringList arguments; // after the program's name
        Action action;
        // Separate from the action: "--settings" still yields Run, with this flag set.
        bool opensSettings;
    } rows[] = {
        {"nothing", {}, Action::Run, false},
        {"--help", {"--help"}, Action::PrintHelp, false},
        {"-h", {"-h"}, Action::PrintHelp, false},
        {"--version", {"--version"}, Action::PrintVersion, false},
        {"-v", {"-v"}, Action::PrintVersion, false},
        {"--settings", {"--settings"}, Action::Run, true},
        {"help wins over version", {"--version", "--help"}, Action::PrintHelp, false},
        {"Qt's options and their values", {"-platform", "offscreen", "-display", ":3", "--settings"},
            Action::Run, true},
        // Read letter by letter, "-reverse" would hold a "v".
        {"Qt's -reverse is no version", {"-reverse"}, Action::Run, false},
        {"an unknown option", {"--frobnicate", "--version"}, Action::PrintVersion, false},
        {"a word that only looks alike", {"version", "settings"}, Action::Run, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The first element stands for the program's path, so even the row with no arguments
        // parses a list of one.
        const CommandLine::Request request = CommandLine::parse(
            QStringList {QStringLiteral("/opt/Tilvane.app/Contents/MacOS/tilvane")} + row.arguments);
        EXPECT_EQ(request.action, row.action);
        EXPECT_EQ(request.opensSettings, row.opensSettings);
    }
}

TEST(CommandLine, TheHelpNamesTheProgramAndListsItsOptions)
{
    const QString help = CommandLine::helpText();
    // Needs a living QCoreApplication: without one arguments() is empty and constFirst() has
    // nothing to return.
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: ") + QCoreApplication::arguments().constFirst()))
        << help.toStdString();
    // The run of spaces after "--settings" is matched too, so realigning the help's columns fails
    // here.
    for (const QString &line : {QStringLiteral("-h, --help"), QStringLiteral("-v, --version"),
             QStringLiteral("--settings     显示启动器并打开设置")})
        EXPECT_TRUE(help.contains(line)) << line.toStdString() << "\n" << help.toStdString();
    EXPECT_FALSE(help.contains(QStringLiteral("--help-all"))) << "Qt's own options are not printed here";
}

TEST(CommandLine, TheVersionIsTheOneTheSettingsShow)
{
    EXPECT_EQ(
        CommandLine::versionText({{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.4")}}),
        QStringLiteral("Tilvane · Corvel版 1.4\n"));
    // With no version entry in the map, the text falls back to 1.2.
    EXPECT_EQ(CommandLine::versionText({}), QStringLiteral("Tilvane · Corvel版 1.2\n"));
}

} // namespace
