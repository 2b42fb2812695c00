#include "session/GnomeCustomKeybinding.h"
#include "session/SessionHotKeys.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>

namespace {

// GSettings in memory: nothing of the machine's own settings is read or written. Set before
// the first use of GSettings in this process, which fixes the backend for good.
const bool kMemoryBackend = [] {
    qputenv("GSETTINGS_BACKEND", "memory");
    return true;
}();

const QString kListPrefix
    = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");

class GnomeCustomKeybindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kMemoryBackend);
        if (!GnomeCustomKeybinding::isOffered())
            GTEST_SKIP() << "GNOME's media-keys schemas are not installed (scripts/install-deps)";
    }

    // A keybinding of the user's own, as GNOME's keyboard settings write it.
    static void addUsersBinding(const char *name, const char *binding)
    {
        const QByteArray path = (kListPrefix + QString::fromLatin1(name) + u'/').toUtf8();
        GSettings *entry = g_settings_new_with_path(GnomeCustomKeybinding::kEntrySchema, path.constData());
        g_settings_set_string(entry, "name", name);
        g_settings_set_string(entry, "command", "gnome-terminal");
        g_settings_set_string(entry, "binding", binding);
        g_object_unref(entry);
        GSettings *list = g_settings_new(GnomeCustomKeybinding::kSchema);
        gchar **paths = g_settings_get_strv(list, GnomeCustomKeybinding::kListKey);
        GStrvBuilder *builder = g_strv_builder_new();
        g_strv_builder_addv(builder, const_cast<const char **>(paths));
        g_strv_builder_add(builder, path.constData());
        gchar **extended = g_strv_builder_end(builder);
        g_settings_set_strv(list, GnomeCustomKeybinding::kListKey, extended);
        g_strfreev(extended);
        g_strv_builder_unref(builder);
        g_strfreev(paths);
        g_object_unref(list);
    }

    static QString usersBinding(const char *name)
    {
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
    const Row rows[] = {
        {"commandShiftSpace", {users, mine}, "<Control><Shift>space"},
        {"commandShiftSpace", {users, mine}, "<Control><Shift>space"},
        {"controlOptionSpace", {users, mine}, "<Control><Alt>space"},
        {"f4", {users, mine}, "F4"},
        {"none", {users}, nullptr},
        {"none", {users}, nullptr},
        {"commandShiftSpace", {users, mine}, "<Control><Shift>space"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.shortcut);
        keybinding.bind(HotKeyCombination::forShortcut(QString::fromLatin1(row.shortcut)));
        EXPECT_EQ(GnomeCustomKeybinding::entryPaths(), row.paths);
        const GnomeCustomKeybinding::Entry entry = GnomeCustomKeybinding::entry();
        if (row.binding) {
            EXPECT_EQ(entry.binding, QString::fromLatin1(row.binding));
            EXPECT_EQ(entry.name, QStringLiteral("Tilvane"));
            // GNOME splits the command as a shell would, without running one.
            EXPECT_EQ(entry.command, QStringLiteral("'/home/a b/.local/bin/tilvane'"));
        } else {
            EXPECT_EQ(entry.binding, QString());
            EXPECT_EQ(entry.command, QString());
        }
        EXPECT_EQ(usersBinding("custom0"), QStringLiteral("<Super>t"));
    }
}

TEST_F(GnomeCustomKeybindingTest, TheCommandSurvivesQuotesInThePath)
{
    const QString program = QStringLiteral("/opt/it's \"here\"/tilvane");
    gchar **argv = nullptr;
    gint argc = 0;
    ASSERT_TRUE(g_shell_parse_argv(
        GnomeCustomKeybinding::commandFor(program).toUtf8().constData(), &argc, &argv, nullptr));
    ASSERT_EQ(argc, 1);
    EXPECT_EQ(QString::fromUtf8(argv[0]), program);
    g_strfreev(argv);
}

TEST(SessionHotKeys, TheDesktopNameListDecidesWhetherThisIsGnome)
{
    const struct
    {
        const char *desktop;
        bool gnome;
    } rows[] = {
        {"GNOME", true},
        {"ubuntu:GNOME", true},
        {"gnome", true},
        {"KDE", false},
        {"GNOME-Flashback-ish", false},
        {"", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.desktop);
        EXPECT_EQ(SessionHotKeys::isGnome(QString::fromLatin1(row.desktop)), row.gnome);
    }
}

TEST(SessionHotKeys, WithoutAnyServiceNothingIsChosenAndOnGnomeTheKeybindingIs)
{
    ASSERT_TRUE(kMemoryBackend);
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
    // The run's bus has no portal and no kglobalaccel.
    EXPECT_EQ(SessionHotKeys::find(QStringLiteral("local.vantor.tilvane"), QStringLiteral("/bin/tilvane"),
                  QDBusConnection::sessionBus(), QStringLiteral("KDE")),
        nullptr);
    if (!GnomeCustomKeybinding::isOffered())
        GTEST_SKIP() << "GNOME's media-keys schemas are not installed (scripts/install-deps)";
    const auto service = SessionHotKeys::find(QStringLiteral("local.vantor.tilvane"),
        QStringLiteral("/bin/tilvane"), QDBusConnection::sessionBus(), QStringLiteral("ubuntu:GNOME"));
    EXPECT_NE(qobject_cast<GnomeCustomKeybinding *>(service.get()), nullptr);
}

} // namespace
