/*
 * Checks the entry that GnomeCustomKeybinding keeps among GNOME's custom keybindings, from the
 * stored settings up to a key press that starts the program. Settings tests in this process
 * compare the entry with one written directly through GSettings, as a user's would be. Two roles
 * run as child processes, because each needs a GSettings backend of its own. The last test puts a
 * private bus, dconf, a fake shell and the real media-keys daemon together and follows one press
 * to the program.
 */
#include "ChildRole.h"
#include "session/GnomeCustomKeybinding.h"
#include "support/FakeShellKeyGrabber.h"
#include "support/KeyfileSettings.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>

namespace {

constexpr int kDeadlineMs = 30000;

// Each entry lives at this prefix plus its name and a closing slash, which GSettings demands of a
// path: custom0 becomes the prefix followed by custom0/.
const QString kListPrefix
    = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");

class GnomeCustomKeybindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kKeyfileSettings);
        // Has to come before any use of the schemas: g_settings_new() ends the whole process when
        // a schema is not installed.
        if (!GnomeCustomKeybinding::isOffered())
            GTEST_SKIP() << "GNOME's media-keys schemas are not installed (scripts/install-deps)";
    }

    // A keybinding of the user's own, as GNOME's keyboard settings write it.
    static void addUsersBinding(const char *name, const char *binding)
    {
        const QByteArray path = (kListPrefix + QString::fromLatin1(name) + u'/').toUtf8();
        // The schema has no fixed path, since every keybinding uses the same one, so the path is
        // given here.
        GSettings *entry = g_settings_new_with_path(GnomeCustomKeybinding::kEntrySchema, path.constData());
        g_settings_set_string(entry, "name", name);
        g_settings_set_string(entry, "command", "gnome-terminal");
        g_settings_set_string(entry, "binding", binding);
        g_object_unref(entry);
        // The entry is filled in before the list names it, so whoever follows the list finds it
        // complete.
        GSettings *list = g_settings_new(GnomeCustomKeybinding::kSchema);
        gchar **paths = g_settings_get_strv(list, GnomeCustomKeybinding::kListKey);
        GStrvBuilder *builder = g_strv_builder_new();
        // The builder copies the strings, so paths stays ours to free. The new path is appended
        // after those already listed, which keeps their order.
        g_strv_builder_addv(builder, const_cast<const char **>(paths));
        g_strv_builder_add(builder, path.constData());
        // Hands the finished array to the caller, who frees it; the builder itself still needs its
        // own unref.
        gchar **extended = g_strv_builder_end(builder);
        g_settings_set_strv(list, GnomeCustomKeybinding::kListKey, extended);
        g_strfreev(extended);
        g_strv_builder_unref(builder);
        g_strfreev(paths);
        g_object_unref(list);
    }

    static QString usersBinding(const char *name)
    {
        // Reads the entry through GSettings directly, so the check does not depend on the class
        // under test. The string returned is a copy, freed once it has been converted.
        const QByteArray path = (kListPrefix + QString::fromLatin1(name) + u'/').toUtf8();
        GSettings *entry = g_settings_new_with_path(GnomeCustomKeybinding::kEntrySchema, path.constData());
        gchar *binding = g_settings_get_string(entry, "binding");
        const QString text = QString::fromUtf8(binding);
        g_free(binding);
        g_object_unref(entry);
        return text;
    }
};

TEST_F(GnomeCustomKeybindingTest, WritesRewritesAndRemovesItsOwnEntryAndNoOther)
{
    addUsersBinding("custom0", "<Super>t");
    // The space in the path makes the quoting of the command matter.
    const QString program = QStringLiteral("/home/a b/.local/bin/tilvane");
    GnomeCustomKeybinding keybinding(program);
    const QString mine = GnomeCustomKeybinding::entryPath();
    const QString users = kListPrefix + QStringLiteral("custom0/");

    struct Row
    {
        const char *shortcut;
        QStringList paths;
        const char *binding; // null: no entry of ours
    };
    // The rows are steps on one keybinding, each starting from what the last one left: write,
    // write the same again, change twice, remove, remove when nothing is there, and write anew.
    const Row rows[] = {
        {"commandShiftSpace", {users, mine}, "<Control><Shift>space"},
        {"commandShiftSpace", {users, mine}, "<Control><Shift>space"},
        {"controlOptionSpace", {users, mine}, "<Control><Alt>space"},
        {"f4", {users, mine}, "F4"},
        {"none", {users}, nullptr},
        {"none", {users}, nullptr},
        {"commandShiftSpace", {users, mine}, "<Control><Shift>space"},
    };
    QSignalSpy held(&keybinding, &HotKeyService::held);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.shortcut);
        // Each row counts only its own answer; even binding the same combination again must be
        // answered once.
        held.clear();
        keybinding.bind(HotKeyCombination::forShortcut(QString::fromLatin1(row.shortcut)));
        // A combination is answered as held; none is answered with nothing.
        if (row.binding)
            EXPECT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, kDeadlineMs));
        EXPECT_EQ(GnomeCustomKeybinding::entryPaths(), row.paths);
        const GnomeCustomKeybinding::Entry entry = GnomeCustomKeybinding::entry();
        if (row.binding) {
            EXPECT_EQ(entry.binding, QString::fromLatin1(row.binding));
            EXPECT_EQ(entry.name, QStringLiteral("Tilvane"));
            // GNOME splits the command as a shell would, without running one.
            EXPECT_EQ(entry.command, QStringLiteral("'/home/a b/.local/bin/tilvane'"));
        } else {
            // Once the entry is removed, its keys read as empty.
            EXPECT_EQ(entry.binding, QString());
            EXPECT_EQ(entry.command, QString());
        }
        // Checked after every step, since a rewrite of the list or a removal could hit the user's
        // entry too.
        EXPECT_EQ(usersBinding("custom0"), QStringLiteral("<Super>t"));
    }
}

TEST_F(GnomeCustomKeybindingTest, TheCommandSurvivesQuotesInThePath)
{
    // Holds both kinds of quote, so wrapping the path in either kind alone would not be enough.
    const QString program = QStringLiteral("/opt/it's \"here\"/tilvane");
    gchar **argv = nullptr;
    gint argc = 0;
    // Undoes the quoting by shell rules. The path must come back as one argument, unchanged; the
    // caller frees the array.
    ASSERT_TRUE(g_shell_parse_argv(
        GnomeCustomKeybinding::commandFor(program).toUtf8().constData(), &argc, &argv, nullptr));
    ASSERT_EQ(argc, 1);
    EXPECT_EQ(QString::fromUtf8(argv[0]), program);
    g_strfreev(argv);
}

// A program whose GSettings keeps values in memory (no dconf module) writes nothing GNOME sees.
[[maybe_unused]] const auto *const roles = ChildRoles::install({
    {QStringLiteral("keybinding-in-memory"),
        [] {
            // Set before the first use of GSettings in the child: GLib chooses its default backend
            // once per process, which is also why this cannot run in the parent.
            qputenv("GSETTINGS_BACKEND", "memory");
            // If the schemas are absent or writes would persist, the role cannot show what it is
            // for and fails.
            if (!GnomeCustomKeybinding::isOffered() || GnomeCustomKeybinding::writesPersist())
                return false;
            GnomeCustomKeybinding keybinding(QStringLiteral("/bin/tilvane"));
            QSignalSpy held(&keybinding, &HotKeyService::held);
            QSignalSpy failed(&keybinding, &HotKeyService::failed);
            keybinding.bind(HotKeyCombination::forShortcut(QStringLiteral("f4")));
            // It takes all three: a failure reported before the deadline, no held signal, and no
            // path left in the list.
            return QTest::qWaitFor([&] { return !failed.isEmpty(); }, kDeadlineMs) && held.isEmpty()
                && GnomeCustomKeybinding::entryPaths().isEmpty();
        }},
});

TEST_F(GnomeCustomKeybindingTest, SettingsKeptOnlyInMemoryFailTheBinding)
{
    // The counterpart in this process, whose settings do persist.
    EXPECT_TRUE(GnomeCustomKeybinding::writesPersist());
    const auto child = ChildRoles::start(QStringLiteral("keybinding-in-memory"));
    ASSERT_TRUE(child->waitForFinished(kDeadlineMs)) << child->readAllStandardOutput().toStdString();
    // A crashed child has no meaningful exit code, so the way it ended is checked first.
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString();
}

// The program writing its keybinding while gnome-settings-daemon runs, as GNOME has them: the
// settings in dconf, both on one session bus. Where the program stands in the child below.
const char *const kKeybindingProgram = "TILVANE_TEST_KEYBINDING_PROGRAM";

[[maybe_unused]] const auto *const writerRoles = ChildRoles::install({
    {QStringLiteral("write-keybinding-to-dconf"),
        [] {
            // The child inherits the parent's backend, and ChildRoles::start() can add or replace
            // variables but not remove them. So the role chooses dconf itself, before GSettings is
            // first used.
            qputenv("GSETTINGS_BACKEND", "dconf");
            GnomeCustomKeybinding keybinding(qEnvironmentVariable(kKeybindingProgram));
            QSignalSpy held(&keybinding, &HotKeyService::held);
            keybinding.bind(HotKeyCombination::forShortcut(QStringLiteral("commandShiftSpace")));
            // Leaving waits until dconf has the writes.
            return QTest::qWaitFor([&] { return !held.isEmpty(); }, kDeadlineMs);
        }},
});

TEST_F(GnomeCustomKeybindingTest, TheRunningSettingsDaemonTakesTheKeybindingAtOnceAndItsPressRunsTheProgram)
{
    const QString daemon = QStringLiteral("/usr/libexec/gsd-media-keys");
    const QString dconf = QStringLiteral("/usr/libexec/dconf-service");
    if (!QFileInfo::exists(daemon) || !QFileInfo::exists(dconf))
        GTEST_SKIP() << "gnome-settings-daemon or dconf-service is not installed";
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display (run the suite with scripts/run-tests)";
    PrivateBus bus;
    ASSERT_TRUE(bus.isReady()) << bus.error().toStdString();
    // Makes dconf-service startable by name on the private bus, so it is launched when a client
    // first calls it.
    ASSERT_TRUE(bus.addStartableService(QStringLiteral("ca.desrt.dconf"), dconf));
    // On the bus before the daemon starts, because the daemon takes its keys through the shell.
    FakeShellKeyGrabber shell(bus.connect(QStringLiteral("gnome-shell")));
    ASSERT_TRUE(shell.isExported());

    // The program: a script that leaves a marker.
    const QString marker = QDir::home().filePath(QStringLiteral("started-by-gnome"));
    const QString program = QDir::home().filePath(QStringLiteral("tilvane"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    script.close();
    // The daemon runs the script as a program, so it needs the execute bit.
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this the daemon would inherit the test's own backend and never see what the child
    // writes to dconf.
    environment.remove(QStringLiteral("GSETTINGS_BACKEND"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    // Declared after the bus and the shell, so when an assertion leaves the test early, QProcess
    // kills the daemon before they are torn down.
    QProcess mediaKeys;
    mediaKeys.setProcessEnvironment(environment);
    mediaKeys.setProcessChannelMode(QProcess::MergedChannels);
    mediaKeys.start(daemon, {});
    // Up once it took its own keys.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.grabbed().isEmpty(); }, kDeadlineMs))
        << mediaKeys.readAll().toStdString();

    QProcessEnvironment writer;
    // Only the additions: ChildRoles::start() merges them into this process's environment. The
    // address puts the child on the same private bus as the daemon.
    writer.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    writer.insert(QString::fromLatin1(kKeybindingProgram), program);
    const auto child = ChildRoles::start(QStringLiteral("write-keybinding-to-dconf"), writer);
    ASSERT_TRUE(child->waitForFinished(kDeadlineMs));
    ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString();

    // The accelerator for commandShiftSpace, the shortcut the child binds.
    const QString accelerator = QStringLiteral("<Control><Shift>space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.held().contains(accelerator); }, kDeadlineMs))
        << shell.grabbed().join(u' ').toStdString();
    ASSERT_TRUE(shell.press(accelerator));
    // The marker appears only if the daemon read the command from the entry, split it properly and
    // ran the script.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, kDeadlineMs))
        << mediaKeys.readAll().toStdString();

    mediaKeys.terminate();
    EXPECT_TRUE(mediaKeys.waitForFinished(kDeadlineMs));
}

} // namespace
