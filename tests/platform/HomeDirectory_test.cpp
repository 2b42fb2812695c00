/*
 * Checks that the home and data folders follow HOME and XDG_DATA_HOME, and that an unset or
 * relative HOME still gives an absolute path. The variables are set anew for each case before
 * HomeDirectory is asked, so a data folder remembered from the first row would fail the second.
 */
#include "platform/HomeDirectory.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(HomeDirectory, FollowsTheEnvironment)
{
    const struct
    {
        const char *name;
        std::optional<QString> home;
        // nullopt leaves the variable unset, while QString() sets it to nothing; both lead to the
        // default below HOME.
        std::optional<QString> dataHome;
        QString expectedDataHome;
    } rows[] = {
        {"XDG_DATA_HOME set", QStringLiteral("/home/a"), QStringLiteral("/data/a/"),
            QStringLiteral("/data/a")},
        {"XDG_DATA_HOME unset", QStringLiteral("/home/a"), std::nullopt,
            QStringLiteral("/home/a/.local/share")},
        {"XDG_DATA_HOME empty", QStringLiteral("/home/a"), QString(), QStringLiteral("/home/a/.local/share")},
        {"XDG_DATA_HOME relative", QStringLiteral("/home/a"), QStringLiteral("data"),
            QStringLiteral("/home/a/.local/share")},
    };
    for (const auto &row : rows) {
        ScopedEnvironment environment;
        environment.set("HOME", row.home);
        environment.set("XDG_DATA_HOME", row.dataHome);
        EXPECT_EQ(HomeDirectory::path(), *row.home) << row.name;
        EXPECT_EQ(HomeDirectory::dataHome(), row.expectedDataHome) << row.name;
    }
}

TEST(HomeDirectory, WithoutAUsableHomeFallsBackToTheAccount)
{
    for (const std::optional<QString> &home :
        {std::optional<QString>(), std::optional(QStringLiteral("relative"))}) {
        ScopedEnvironment environment;
        environment.set("HOME", home);
        const QString path = HomeDirectory::path();
        // The account's home differs between machines, so only the form of the path is checked.
        EXPECT_TRUE(path.startsWith(u'/')) << qPrintable(path);
        EXPECT_NE(path, QStringLiteral("relative"));
    }
}

} // namespace
