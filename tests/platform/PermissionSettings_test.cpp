/*
 * Checks which command is chosen to open a desktop's page for permissions, and that a failed start
 * is reported. PermissionSettings::find gets the desktop names, a program search and a file check
 * as arguments, so each row describes a whole machine and the result does not depend on what is
 * installed here.
 */
#include "platform/PermissionSettings.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString kPlasmaModule
    = QStringLiteral("/usr/lib/x86_64-linux-gnu/qt5/plugins/plasma/kcms/systemsettings/kcm_flatpak.so");

TEST(PermissionSettings, EachDesktopOpensItsOwnPageWhenInstalledAndOthersHaveNone)
{
    // The order of the desktops decides. For X-Cinnamon, KDE, GNOME the first has no page and KDE
    // has both its program and its module, so GNOME's installed program is passed over. With both
    // systemsettings names installed, the one without a number is taken.
    const struct
    {
        const char *name;
        QStringList desktops;
        QStringList programs; // installed on the search path
        QStringList files;
        std::optional<SettingsCommand> expected;
    } rows[] = {
        {"GNOME", {"GNOME"}, {"gnome-control-center"}, {},
            SettingsCommand {"/usr/bin/gnome-control-center", {"applications"}}},
        {"Ubuntu's GNOME", {"ubuntu", "GNOME"}, {"gnome-control-center", "systemsettings"}, {kPlasmaModule},
            SettingsCommand {"/usr/bin/gnome-control-center", {"applications"}}},
        {"GNOME without its settings", {"GNOME"}, {}, {}, std::nullopt},
        {"Plasma 5.27 and later", {"KDE"}, {"systemsettings", "systemsettings5"}, {kPlasmaModule},
            SettingsCommand {"/usr/bin/systemsettings", {"kcm_flatpak"}}},
        {"older Plasma", {"KDE"}, {"systemsettings5"}, {kPlasmaModule},
            SettingsCommand {"/usr/bin/systemsettings5", {"kcm_flatpak"}}},
        {"Plasma without the permissions module", {"KDE"}, {"systemsettings"}, {}, std::nullopt},
        {"Xfce", {"XFCE"}, {"gnome-control-center", "systemsettings"}, {kPlasmaModule}, std::nullopt},
        {"no desktop named", {}, {"gnome-control-center"}, {}, std::nullopt},
        {"the first desktop with a page", {"X-Cinnamon", "KDE", "GNOME"},
            {"gnome-control-center", "systemsettings"}, {kPlasmaModule},
            SettingsCommand {"/usr/bin/systemsettings", {"kcm_flatpak"}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Both lookups answer from the row alone. A listed program lies in /usr/bin, and an
        // unlisted one gives an empty path, which stands for not found.
        const auto found = PermissionSettings::find(
            row.desktops,
            [&](const QString &name) {
                return row.programs.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
            },
            [&](const QString &path) { return row.files.contains(path); });
        EXPECT_EQ(found, row.expected);
    }
}

TEST(PermissionSettings, AProgramThatCannotStartSaysSo)
{
    EXPECT_FALSE(PermissionSettings::start({QStringLiteral("/nonexistent/gnome-control-center"), {}}));
}

} // namespace
