#include "FixtureFiles.h"
#include "platform/LoginItem.h"
#include "support/ScopedEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(LoginItem, TheAutostartFileFollowsTheConfigurationHome)
{
    const struct
    {
        const char *name;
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
    const struct
    {
        const char *name;
        const char *content; // nullptr: no file
        bool enabled;
    } rows[] = {
        {"no file", nullptr, false},
        {"plain entry", "[Desktop Entry]\nType=Application\nExec=tilvane\n", true},
        {"hidden", "[Desktop Entry]\nType=Application\nHidden=true\n", false},
        {"explicitly shown", "[Desktop Entry]\nType=Application\nHidden=false\n", true},
        {"unreadable Hidden value", "[Desktop Entry]\nType=Application\nHidden=maybe\n", true},
        {"not a desktop entry", "[Other]\nKey=value\n", false},
        {"garbage", "\x01\x02 not a key file", false},
    };
    for (const auto &row : rows) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("autostart/local.vantor.tilvane.desktop"));
        if (row.content)
            writeFixtureFile(file, QByteArray(row.content));
        EXPECT_EQ(LoginItem::isEnabled(file), row.enabled) << row.name;
    }
}

} // namespace
