/*
 * Pins down which data directory a bundle's info map leads to: preview-data in the project's build
 * folder, or the application's own folder under the data home. A table runs the choice with a
 * given data home, a second case leaves the data home to the environment, and the last checks that
 * the locations StateStore builds follow the same choice.
 */
#include "model/DockIconSelection.h"
#include "model/StateStore.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

const QString kPreview = QStringLiteral("VantorPreview");
const QString kProject = QStringLiteral("VantorProject");
const QString kDataHome = QStringLiteral("/home/a/.local/share");
const QString kHomeDirectory = QStringLiteral("/home/a/.local/share/Tilvane-Corvel版");

TEST(DockIconSelection, DirectoryForBundle)
{
    // Only a boolean true preview together with a text project selects the project folder; a
    // preview given as text or a numeric project falls back to the data home.
    const struct
    {
        const char *name;
        QVariantMap info;
        QString expected;
    } rows[] = {
        {"ordinary build", {}, kHomeDirectory},
        {"preview with project", {{kPreview, true}, {kProject, QStringLiteral("/src/tilvane")}},
            QStringLiteral("/src/tilvane/build/preview-data")},
        {"preview without project", {{kPreview, true}}, kHomeDirectory},
        {"preview given as text",
            {{kPreview, QStringLiteral("true")}, {kProject, QStringLiteral("/src/tilvane")}}, kHomeDirectory},
        {"preview false", {{kPreview, false}, {kProject, QStringLiteral("/src/tilvane")}}, kHomeDirectory},
        {"project not a text", {{kPreview, true}, {kProject, qint64(1)}}, kHomeDirectory},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DockIconSelection::dataDirectory(row.info, kDataHome), row.expected) << row.name;
}

TEST(DockIconSelection, DefaultDataHomeFollowsTheEnvironment)
{
    ScopedEnvironment environment;
    environment.set("HOME", QStringLiteral("/home/b"));
    // With XDG_DATA_HOME unset the path has to be built from HOME plus .local/share; once it is
    // set below, HOME no longer matters.
    environment.set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(DockIconSelection::dataDirectory({}), QStringLiteral("/home/b/.local/share/Tilvane-Corvel版"));
    environment.set("XDG_DATA_HOME", QStringLiteral("/data/b"));
    EXPECT_EQ(DockIconSelection::dataDirectory({}), QStringLiteral("/data/b/Tilvane-Corvel版"));
}

TEST(DockIconSelection, PreviewWithoutProjectStillSkipsTheLegacyMigration)
{
    const auto locations = StateStore::Locations::forBundle({{kPreview, true}}, kDataHome);
    EXPECT_EQ(locations.directory, kHomeDirectory);
    EXPECT_EQ(locations.legacyDirectory, QStringLiteral("/home/a/.local/share/Vantor"));
    EXPECT_TRUE(locations.developmentPreview);
}

} // namespace
