#include "FixtureFiles.h"
#include "IconFixtures.h"
#include "platform/DesktopPicture.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <gio/gio.h>

namespace {

class DesktopPictureFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const QString &name :
            {QStringLiteral("light.jpg"), QStringLiteral("dark.jpg"), QStringLiteral("其他 图片.png")})
            ASSERT_TRUE(writeFixtureFile(path(name), "picture"));
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString uri(const QString &name) const
    {
        return QUrl::fromLocalFile(path(name)).toString(QUrl::FullyEncoded);
    }

    QTemporaryDir dir;
};

TEST_F(DesktopPictureFiles, GnomeChoosesTheDarkPictureUnderADarkScheme)
{
    const struct
    {
        const char *name;
        QString uri, darkUri, scheme;
        std::optional<QString> expected;
    } rows[] = {
        {"light scheme", uri("light.jpg"), uri("dark.jpg"), QStringLiteral("default"), path("light.jpg")},
        {"prefer light", uri("light.jpg"), uri("dark.jpg"), QStringLiteral("prefer-light"),
            path("light.jpg")},
        {"prefer dark", uri("light.jpg"), uri("dark.jpg"), QStringLiteral("prefer-dark"), path("dark.jpg")},
        {"dark without a dark picture", uri("light.jpg"), QString(), QStringLiteral("prefer-dark"),
            path("light.jpg")},
        {"escaped file URI", uri("其他 图片.png"), QString(), QString(), path("其他 图片.png")},
        {"plain path", path("light.jpg"), QString(), QString(), path("light.jpg")},
        {"nothing set", QString(), QString(), QString(), std::nullopt},
        {"remote picture", QStringLiteral("https://example.invalid/a.jpg"), QString(), QString(),
            std::nullopt},
        {"missing file", uri("gone.jpg"), QString(), QString(), std::nullopt},
        {"relative path", QStringLiteral("light.jpg"), QString(), QString(), std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DesktopPicture::fromGnomeSettings(row.uri, row.darkUri, row.scheme), row.expected)
            << row.name;
}

TEST_F(DesktopPictureFiles, KdeTakesTheImageOfTheContainmentOnTheScreen)
{
    const QByteArray appletsrc
        = QStringLiteral("[ActionPlugins][0]\nRightButton;NoModifier=org.kde.contextmenu\n\n"
                         "[Containments][1]\nactivityId=a\nformfactor=0\nlastScreen=0\nplugin=org.kde.plasma."
                         "folder\nwallpaperplugin=org.kde.image\n\n"
                         "[Containments][1][Wallpaper][org.kde.image][General]\nImage=%1\nSlidePaths=/usr/"
                         "share/wallpapers/\n\n"
                         "[Containments][2]\nlastScreen=1\nplugin=org.kde.panel\n\n"
                         "[Containments][3]\nlastScreen=1\nplugin=org.kde.plasma.folder\n\n"
                         "[Containments][3][Wallpaper][org.kde.image][General]\nImage=%2\n")
              .arg(uri("light.jpg"), path("dark.jpg"))
              .toUtf8();
    EXPECT_EQ(DesktopPicture::fromKdeAppletsrc(appletsrc, 0, QSize(1920, 1080)), path("light.jpg"));
    EXPECT_EQ(DesktopPicture::fromKdeAppletsrc(appletsrc, 1, QSize(1920, 1080)), path("dark.jpg"));
    EXPECT_EQ(DesktopPicture::fromKdeAppletsrc(appletsrc, 5, QSize(1920, 1080)), path("light.jpg"))
        << "first one";
    EXPECT_EQ(DesktopPicture::fromKdeAppletsrc("[Containments][1]\nlastScreen=0\n", 0, QSize(1920, 1080)),
        std::nullopt);
    EXPECT_EQ(
        DesktopPicture::fromKdeAppletsrc(QByteArray("\x00\xff[[[=", 6), 0, QSize(1920, 1080)), std::nullopt);
}

TEST_F(DesktopPictureFiles, KdeWallpaperPackagesGiveTheImageThatCoversTheScreen)
{
    const QString package = path("Next");
    for (const char *name : {"1280x800.png", "1920x1080.png", "3840x2160.png", "screenshot.png"})
        ASSERT_TRUE(
            writeFixtureFile(package + QStringLiteral("/contents/images/") + QLatin1String(name), "picture"));
    EXPECT_EQ(DesktopPicture::resolveImage(package, QSize(1920, 1080)),
        package + QStringLiteral("/contents/images/1920x1080.png"));
    EXPECT_EQ(DesktopPicture::resolveImage(package + QLatin1Char('/'), QSize(1024, 768)),
        package + QStringLiteral("/contents/images/1280x800.png"));
    EXPECT_EQ(DesktopPicture::resolveImage(QUrl::fromLocalFile(package).toString(), QSize(5120, 2880)),
        package + QStringLiteral("/contents/images/3840x2160.png"));
    EXPECT_EQ(DesktopPicture::resolveImage(path("empty"), QSize(100, 100)), std::nullopt);
}

// The GSettings path runs against the installed GNOME schemas with an in-memory backend.
TEST_F(DesktopPictureFiles, ReadsGnomeSettingsThroughGSettings)
{
    qputenv("GSETTINGS_BACKEND", "memory");
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    GSettingsSchema *schema
        = source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.background", TRUE) : nullptr;
    if (!schema)
        GTEST_SKIP() << "the GNOME desktop schemas are not installed";
    g_settings_schema_unref(schema);

    GSettings *background = g_settings_new("org.gnome.desktop.background");
    GSettings *interface = g_settings_new("org.gnome.desktop.interface");
    g_settings_set_string(background, "picture-uri", uri("light.jpg").toUtf8().constData());
    g_settings_set_string(background, "picture-uri-dark", uri("dark.jpg").toUtf8().constData());
    g_settings_set_string(interface, "color-scheme", "default");
    EXPECT_EQ(DesktopPicture::fromGnome(), path("light.jpg"));
    g_settings_set_string(interface, "color-scheme", "prefer-dark");
    EXPECT_EQ(DesktopPicture::fromGnome(), path("dark.jpg"));
    g_settings_set_string(background, "picture-uri-dark", "");
    g_settings_set_string(background, "picture-uri", "");
    EXPECT_EQ(DesktopPicture::fromGnome(), std::nullopt);
    g_object_unref(background);
    g_object_unref(interface);
}

} // namespace
