/*
 * Follows the autostart entry through its life in temporary folders: where it lies, what it says,
 * when it is in force, and how it is written, replaced and removed. LoginItem's functions work on
 * the file path they are given; AutostartLoginItem ties that file to one program. Switched off is
 * kept apart from not in force: followRunningCopy() may replace an entry whose program is gone,
 * but not one that was switched off. Later tests let the desktop start an entry, validate one, and
 * try to change one without permission.
 */
#include "FixtureFiles.h"
#include "platform/ApplicationLauncher.h"
#include "platform/FileError.h"
#include "platform/LoginItem.h"
#include "platform/LoginItemService.h"
#include "support/ProgramCopies.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"
#include "support/Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(LoginItem, TheAutostartFileFollowsTheConfigurationHome)
{
    const struct
    {
        const char *name;
        // A relative value is ignored like an unset one: "cfg" leads to /home/u/.config and not to
        // a folder below the working directory.
        std::optional<QString> configHome;
        QString expected;
    } rows[] = {
        {"set", QStringLiteral("/cfg"), QStringLiteral("/cfg/autostart/local.vantor.tilvane.desktop")},
        {"unset", std::nullopt, QStringLiteral("/home/u/.config/autostart/local.vantor.tilvane.desktop")},
        {"relative", QStringLiteral("cfg"),
            QStringLiteral("/home/u/.config/autostart/local.vantor.tilvane.desktop")},
    };
    for (const auto &row : rows) {
        ScopedEnvironment environment;
        environment.set("HOME", QStringLiteral("/home/u")).set("XDG_CONFIG_HOME", row.configHome);
        EXPECT_EQ(LoginItem::autostartFile(), row.expected) << row.name;
    }
}

TEST(LoginItem, AnEntryIsInForceUnlessMissingBrokenOrHidden)
{
    // "sh" is looked up on the search path, so these rows need no program of their own.
    const struct
    {
        const char *name;
        const char *content; // nullptr: no file
        bool enabled;
        // Set only by an entry that says so itself. A missing or broken file is not in force but
        // not switched off either, Hidden=maybe is no boolean and changes nothing, and a Hidden
        // key in another group does not count.
        bool switchedOff;
    } rows[] = {
        {"no file", nullptr, false, false},
        {"plain entry", "[Desktop Entry]\nType=Application\nExec=sh\n", true, false},
        {"hidden", "[Desktop Entry]\nType=Application\nExec=sh\nHidden=true\n", false, true},
        {"explicitly shown", "[Desktop Entry]\nType=Application\nExec=sh\nHidden=false\n", true, false},
        {"unreadable Hidden value", "[Desktop Entry]\nType=Application\nExec=sh\nHidden=maybe\n", true,
            false},
        {"starting nothing", "[Desktop Entry]\nType=Application\n", false, false},
        {"not a desktop entry", "[Other]\nKey=value\nHidden=true\n", false, false},
        {"garbage", "\x01\x02 not a key file", false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("autostart/local.vantor.tilvane.desktop"));
        // Without content not even the autostart folder exists, and both questions still have to
        // be answered with false.
        if (row.content)
            writeFixtureFile(file, QByteArray(row.content));
        EXPECT_EQ(LoginItem::isEnabled(file), row.enabled);
        EXPECT_EQ(LoginItem::isSwitchedOff(file), row.switchedOff);
    }
}

TEST(LoginItem, TheEntryQuotesThePathAsTheDesktopEntryStandardAsks)
{
    const struct
    {
        const char *name;
        QString executable;
        // Two rules apply one after the other. Quoting puts a backslash before a double quote, a
        // dollar sign, a backquote and a backslash; the file's string rule then doubles each
        // backslash. So " ends up as \\" and a single backslash as four. A per cent sign is
        // doubled because it would start a field code, and single quotes need nothing inside
        // double quotes.
        QByteArray exec; // the Exec line as written to the file
    } rows[] = {
        {"plain", QStringLiteral("/opt/Tilvane.app/Contents/MacOS/tilvane"),
            "Exec=\"/opt/Tilvane.app/Contents/MacOS/tilvane\""},
        {"space, per cent and quote", QStringLiteral("/home/a b/100%/say \"hi\"/tilvane"),
            "Exec=\"/home/a b/100%%/say \\\\\"hi\\\\\"/tilvane\""},
        {"shell characters", QStringLiteral("/x/$HOME/`id`/a\\b/'q'/tilvane"),
            "Exec=\"/x/\\\\$HOME/\\\\`id\\\\`/a\\\\\\\\b/'q'/tilvane\""},
        {"Chinese", QStringLiteral("/应用/Tilvane.app/Contents/MacOS/tilvane"),
            "Exec=\"/应用/Tilvane.app/Contents/MacOS/tilvane\""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray text = LoginItem::entryText(row.executable);
        // The same quoted command appears twice, and --settings follows the closing quote, so it
        // is an argument of its own and not part of the path.
        EXPECT_EQ(text,
            "[Desktop Entry]\nType=Application\nName=Tilvane\n" + row.exec
                + "\nX-GNOME-Autostart-enabled=true\nActions=Settings;\n\n[Desktop Action "
                  "Settings]\nName=设置\n"
                + row.exec + " --settings\n");
    }
}

TEST(LoginItem, PathsNoExecValueCanCarryAreRefused)
{
    // A line break would end the Exec value and turn the rest of the path into a key line of its
    // own, as the first row tries to do.
    const struct
    {
        const char *name;
        QString executable;
    } rows[] = {
        {"line break", QStringLiteral("/opt/a\nExec=/bin/evil")},
        {"carriage return", QStringLiteral("/opt/a\rb")},
        {"NUL", QStringLiteral("/opt/a") + QChar(u'\0') + QStringLiteral("b")},
        {"relative", QStringLiteral("tilvane")},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("autostart/local.vantor.tilvane.desktop"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(LoginItem::entryText(row.executable), LoginItemError);
        // The path is checked before anything is written, so a refused one leaves no file behind.
        EXPECT_THROW(LoginItem::enable(row.executable, file), LoginItemError);
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST(LoginItem, AnEntryStartingAProgramThatExistsIsOnUnlessSwitchedOffAndEnablingRewritesItForThisCopy)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("This Copy.app/Contents/MacOS/tilvane"));
    const QString other = dir.filePath(QStringLiteral("Other.app/Contents/MacOS/tilvane"));
    const QString gone = dir.filePath(QStringLiteral("Gone.app/Contents/MacOS/tilvane"));
    ASSERT_TRUE(writeFixtureFile(program, "#!/bin/sh\n"));
    ASSERT_TRUE(writeFixtureFile(other, "#!/bin/sh\n", QFile::ExeOwner));
    ASSERT_TRUE(writeFixtureFile(dir.filePath(QStringLiteral("not-executable")), "#!/bin/sh\n"));
    // The program is made executable here, and the file "not-executable" is left as it was: an
    // entry counts as in force only if its program may be run.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    QFile::link(program, dir.filePath(QStringLiteral("linked-tilvane")));
    const QByteArray head = "[Desktop Entry]\nType=Application\n";
    // Puts the path in plain quotes without escaping, which is enough for the paths used here.
    const auto exec
        = [](const QString &path) -> QByteArray { return "Exec=\"" + QFile::encodeName(path) + "\"\n"; };
    const struct
    {
        const char *name;
        QByteArray content;
        bool enabled;
    } rows[] = {
        {"written by this copy", LoginItem::entryText(program), true},
        {"this copy, switched off in GNOME's startup settings",
            head + exec(program) + "X-GNOME-Autostart-enabled=false\n", false},
        {"this copy, switched on for GNOME", head + exec(program) + "X-GNOME-Autostart-enabled=true\n", true},
        {"this copy, hidden", head + exec(program) + "Hidden=true\n", false},
        {"this copy through a link", head + exec(dir.filePath(QStringLiteral("linked-tilvane"))), true},
        {"this copy with an argument", head + "Exec=\"" + QFile::encodeName(program) + "\" --quiet\n", true},
        {"another copy that exists", LoginItem::entryText(other), true},
        {"another copy, switched off", head + exec(other) + "Hidden=true\n", false},
        {"a copy that is gone", LoginItem::entryText(gone), false},
        {"a file that may not be run", head + exec(dir.filePath(QStringLiteral("not-executable"))), false},
        {"a program missing from the search path", head + "Exec=tilvane-not-installed-anywhere\n", false},
        {"no Exec", head, false},
    };
    const QString file = dir.filePath(QStringLiteral("autostart/local.vantor.tilvane.desktop"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Written anew for each row, since the end of the loop leaves this copy's own entry in the
        // file.
        ASSERT_TRUE(writeFixtureFile(file, row.content));
        EXPECT_EQ(LoginItem::isEnabled(file), row.enabled);
        // The item is made for this copy, yet it must report on for an entry that starts another
        // existing copy: the question is whether the login starts a program, not which one.
        EXPECT_EQ(AutostartLoginItem(program, file).isEnabled(), row.enabled);
        // Either key switches an entry off. A program that is gone or missing turns isEnabled()
        // off but must not look like a choice of the user.
        EXPECT_EQ(LoginItem::isSwitchedOff(file),
            row.content.contains("Hidden=true") || row.content.contains("Autostart-enabled=false"));
        // Turning the setting on writes the entry for this copy, whatever was there.
        AutostartLoginItem item(program, file);
        item.registerItem();
        EXPECT_TRUE(item.isEnabled());
        EXPECT_FALSE(item.isSwitchedOff());
        // The whole text is compared, so keys such as Hidden=true or an extra argument from the
        // old entry may not survive.
        EXPECT_EQ(readFixtureFile(file), LoginItem::entryText(program));
    }
}

// Which entries the running copy takes over: those that start nothing any more, and a build
// folder's copy once an installed copy runs; never one the user switched off.
TEST(LoginItem, AnEntryLeftForALostCopyOrABuildFoldersCopyIsRewrittenForTheRunningCopy)
{
    QTemporaryDir root;
    // Only the two clones are marked as build folders. The copy in home/Applications has no mark
    // and so stands for one made by hand.
    ASSERT_TRUE(ProgramCopies::markBuildFolder(root.filePath(QStringLiteral("clone/build"))));
    ASSERT_TRUE(ProgramCopies::markBuildFolder(root.filePath(QStringLiteral("second clone/build"))));
    const QString built = ProgramCopies::write(root.filePath(QStringLiteral("clone/build")));
    const QString builtElsewhere = ProgramCopies::write(root.filePath(QStringLiteral("second clone/build")));
    const QString installed = ProgramCopies::write(root.filePath(QStringLiteral("home/.local/lib/tilvane")));
    const QString installedForAll
        = ProgramCopies::write(root.filePath(QStringLiteral("usr/lib/x86_64-linux-gnu/tilvane")));
    const QString byHand = ProgramCopies::write(root.filePath(QStringLiteral("home/Applications")));
    // This path is never written, so an entry naming it starts nothing.
    const QString gone
        = root.filePath(QStringLiteral("deleted clone/build/Tilvane.app/Contents/MacOS/tilvane"));
    // The link lies outside the build folder, so an entry using it is recognised as a build
    // folder's copy only when the link is resolved.
    const QString linkToBuilt = root.filePath(QStringLiteral("home/.local/bin/tilvane"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(linkToBuilt).path()));
    ASSERT_TRUE(QFile::link(built, linkToBuilt));
    // An entry as the user's desktop keeps it, with `extra` keys.
    const auto entry = [](const QString &program, const QByteArray &extra = {}) -> QByteArray {
        return "[Desktop Entry]\nType=Application\nExec=\"" + QFile::encodeName(program) + "\"\n" + extra;
    };
    const QByteArray switchedOff = "X-GNOME-Autostart-enabled=false\n";
    const struct
    {
        const char *name;
        QByteArray entry;
        QString running;
        // Two conditions can lead to a rewrite, and neither holds for an entry switched off: the
        // program is gone, whichever copy runs, or the entry names a build folder's copy while an
        // installed one runs. Two build folders, two installed copies or a copy made by hand do
        // not take an entry from each other. A file that is no desktop entry is left alone too.
        bool rewrite;
    } rows[] = {
        {"a copy that is gone, an installed copy runs", LoginItem::entryText(gone), installed, true},
        {"a copy that is gone, a build folder's copy runs", LoginItem::entryText(gone), built, true},
        {"a copy that is gone, switched off", entry(gone, switchedOff), installed, false},
        {"a copy that is gone, hidden", entry(gone, "Hidden=true\n"), installed, false},
        {"an entry starting nothing", "[Desktop Entry]\nType=Application\n", installed, true},
        {"a build folder's copy, an installed copy runs", LoginItem::entryText(built), installed, true},
        {"a build folder's copy through a link, an installed copy runs", entry(linkToBuilt), installed, true},
        {"a build folder's copy, switched off, an installed copy runs", entry(built, switchedOff), installed,
            false},
        {"a build folder's copy, that copy runs", entry(built), built, false},
        {"a build folder's copy, another build folder's copy runs", LoginItem::entryText(built),
            builtElsewhere, false},
        {"a build folder's copy, a copy made by hand runs", LoginItem::entryText(built), byHand, false},
        {"an installed copy, a build folder's copy runs", LoginItem::entryText(installed), built, false},
        {"an installed copy, another installed copy runs", LoginItem::entryText(installedForAll), installed,
            false},
        {"this installed copy", LoginItem::entryText(installed), installed, false},
        {"a copy made by hand, an installed copy runs", LoginItem::entryText(byHand), installed, false},
        {"not a desktop entry", "\x01\x02", installed, false},
    };
    const QString file = root.filePath(QStringLiteral("autostart/local.vantor.tilvane.desktop"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.running.isEmpty());
        ASSERT_TRUE(writeFixtureFile(file, row.entry));
        // Asked before followRunningCopy(), which may change the file the answer depends on.
        EXPECT_EQ(LoginItem::needsRewriteFor(row.running, file), row.rewrite);
        AutostartLoginItem item(row.running, file);
        EXPECT_EQ(item.followRunningCopy(), row.rewrite);
        // Without a rewrite the file must keep its bytes exactly, including keys added by the
        // desktop.
        EXPECT_EQ(readFixtureFile(file), row.rewrite ? LoginItem::entryText(row.running) : row.entry);
        // After a rewrite the entry names the running copy, so a second call finds nothing to do
        // and returns false.
        EXPECT_FALSE(item.followRunningCopy()) << "once is enough";
    }
}

// The entry written for a program at an awkward path starts exactly that program when the
// desktop launches it, which is what a session does at login. (GIO refuses an entry whose
// program path holds a %: it looks the program up before it turns %% back into %. The text
// test above covers that character.)
TEST(LoginItem, TheDesktopStartsTheProgramTheEntryNames)
{
    // The folder's name holds a space and the characters that quoting has to protect: dollar sign,
    // double quote, backquote, single quote and backslash. QTemporaryDir replaces the XXXXXX.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/login $HOME \"q\" `x` 'y' a\\b-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString program = dir.filePath(QStringLiteral("my app/tilvane"));
    QString quotedMarker = marker;
    // Inside a shell's single quotes a quote cannot be escaped, so each one closes the string,
    // adds an escaped quote and opens it again: 'y' becomes '\''y'\''.
    quotedMarker.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
    // The script writes the path it was started by, without a newline, so the marker can be
    // compared with the program's path as it stands.
    ASSERT_TRUE(writeFixtureFile(program, "#!/bin/sh\nprintf %s \"$0\" > '" + quotedMarker.toUtf8() + "'\n"));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString entry = dir.filePath(QStringLiteral("autostart/local.vantor.tilvane.desktop"));

    LoginItem::enable(program, entry);
    EXPECT_TRUE(LoginItem::isEnabled(entry));
    ApplicationLauncher::open(entry);
    // The program runs in a process of its own, so its result has to be waited for. The size is
    // tested and not mere existence, because the shell creates the marker before printf has
    // written to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(marker).size() > 0; }, TestWait::kDeadlineMs));
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(started.readAll()), program);
}

TEST(LoginItem, TheEntryWithItsSettingsActionIsAValidDesktopEntry)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/install-deps installs it)";
    QTemporaryDir dir;
    const QString entry = dir.filePath(QStringLiteral("local.vantor.tilvane.desktop"));
    // No program exists at this path: enable() writes the entry all the same, and the validator is
    // given only the entry. The space and the per cent sign put the quoting to the test.
    LoginItem::enable(QStringLiteral("/home/a b/100%/Tilvane.app/Contents/MacOS/tilvane"), entry);
    QProcess validate;
    // Joins both output streams, so the report holds the validator's messages whichever stream
    // they were written to.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entry});
    ASSERT_TRUE(validate.waitForFinished(30000));
    const QString report = QString::fromUtf8(validate.readAll());
    EXPECT_EQ(validate.exitCode(), 0) << report.toStdString();
    // Checked besides the exit code, so an error that is only printed fails the test too.
    EXPECT_FALSE(report.contains(QStringLiteral("error"))) << report.toStdString();
}

TEST(LoginItem, EnablingReplacesTheEntryAndDisablingRemovesIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("config/autostart/local.vantor.tilvane.desktop"));
    const QString program = dir.filePath(QStringLiteral("Tilvane.app/Contents/MacOS/tilvane"));
    // The program has to exist and be executable, or isEnabled() would be false after enable() as
    // well.
    ASSERT_TRUE(writeFixtureFile(program, "#!/bin/sh\n", QFile::ExeOwner));
    // The folder is made when missing; a hidden entry left by the user is replaced.
    LoginItem::enable(program, file);
    EXPECT_TRUE(LoginItem::isEnabled(file));
    // Stands for a user who hides the entry by hand; enabling again must replace the file and not
    // merely find it there.
    writeFixtureFile(file, "[Desktop Entry]\nType=Application\nHidden=true\n");
    EXPECT_FALSE(LoginItem::isEnabled(file));
    LoginItem::enable(program, file);
    EXPECT_TRUE(LoginItem::isEnabled(file));

    LoginItem::disable(file);
    EXPECT_FALSE(QFileInfo::exists(file));
    // Disabling asks for the entry to be absent, so a missing file is already the wanted result.
    EXPECT_NO_THROW(LoginItem::disable(file)) << "already gone";
}

TEST(LoginItem, AnEntryThatCannotBeWrittenOrRemovedReportsTheFileError)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("autostart"));
    const QString file = folder + QStringLiteral("/local.vantor.tilvane.desktop");
    LoginItem::enable(QStringLiteral("/opt/tilvane"), file);
    // A listing of the whole tree before the attempts, so that a temporary file or a new folder
    // left by a failed write shows up afterwards.
    const QByteArray before = TestFiles::list(dir.path()).join(u'\n').toUtf8();
    // QTemporaryDir makes its folder accessible to the owner only. Others get read and search
    // rights, so that the other user reaches the entry and fails at the write and not on the way
    // there.
    QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // Creating, renaming and removing a file need write permission on its folder, not on the file,
    // so that is what is taken away.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // Root is not held back by permission bits, so the attempts are made as a user without rights.
    // The third one has to create a folder first, which covers a failure before any file is
    // written.
    TestFiles::runAsNobody([&] {
        EXPECT_THROW(LoginItem::enable(QStringLiteral("/opt/other"), file), FileError);
        EXPECT_THROW(LoginItem::disable(file), FileError);
        EXPECT_THROW(
            LoginItem::enable(QStringLiteral("/opt/other"), dir.filePath(QStringLiteral("new/x.desktop"))),
            FileError);
    });
    EXPECT_EQ(TestFiles::list(dir.path()).join(u'\n').toUtf8(), before);
    QFile entry(file);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The listing compares the tree only as listed, so the old program's path is looked for in the
    // content: a failed enable() must not damage the entry in place.
    EXPECT_TRUE(entry.readAll().contains("/opt/tilvane"));
}

} // namespace
