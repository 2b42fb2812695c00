/*
 * Checks how the desktop picture is worked out from GNOME settings and from KDE's configuration
 * text. The fixture fills a temporary directory with pictures and timed backgrounds, because a
 * setting only counts when the file it leads to exists. Most tests pass the settings in as plain
 * values; the last one writes them through GSettings and reads them back through fromGnome() and
 * current(). The screen size decides wherever a picture comes in several sizes, and the time
 * wherever a background changes over the day.
 */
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
        // The content is just the word "picture": these tests depend on the files being there, not
        // on their being decodable images.
        for (const QString &name : {QStringLiteral("light.jpg"), QStringLiteral("dark.jpg"),
                 QStringLiteral("其他 图片.png"), QStringLiteral("day.svg"), QStringLiteral("night.svg"),
                 QStringLiteral("day-4k.svg"), QStringLiteral("dusk.png")})
            ASSERT_TRUE(writeFixtureFile(path(name), "picture"));
        // GNOME's timed backgrounds as Debian and Fedora ship them: a static picture in
        // several sizes, and a day that turns to night at 18:00 and back at 06:00, each with
        // a dark variant.
        ASSERT_TRUE(writeFixtureFile(path("static.xml"),
            "<background><starttime><year>2011</year><month>11</month><day>24</day><hour>7</hour>"
            "<minute>00</minute><second>00</second></starttime><static><duration>8640000.0</duration>"
            "<file><size width=\"1920\" height=\"1080\">"
                + path("day.svg").toUtf8() + "</size><size width=\"3840\" height=\"2160\">"
                + path("day-4k.svg").toUtf8() + "</size></file></static></background>"));
        // Names its picture relative to its own folder, while static.xml uses absolute paths, so
        // both forms are covered.
        ASSERT_TRUE(writeFixtureFile(path("static-dark.xml"),
            "<background><static><duration>8640000.0</duration><file>night.svg</file></static>"
            "</background>"));
        // gone.svg is never written, which makes this a readable background that leads to no
        // picture.
        ASSERT_TRUE(writeFixtureFile(path("missing-dark.xml"),
            "<background><static><duration>10</duration><file>gone.svg</file></static></background>"));
        // The four durations are 12, 1, 10 and 1 hours, 86400 s together. Exactly one day is
        // needed for the pictures to stay at the same clock times years after the start. Day runs
        // from 06:00 to 18:00 and night from 19:00 to 05:00, with an hour of transition between
        // them. The start gives no minute or second, and both count as 0.
        ASSERT_TRUE(writeFixtureFile(path("day-night.xml"),
            "<background><starttime><year>2024</year><month>1</month><day>1</day><hour>6</hour>"
            "</starttime><static><duration>43200</duration><file>day.svg</file></static>"
            "<transition type=\"overlay\"><duration>3600</duration><from>day.svg</from><to>dusk.png</to>"
            "</transition><static><duration>36000</duration><file>night.svg</file></static>"
            "<transition><duration>3600</duration><from>night.svg</from><to>day.svg</to></transition>"
            "</background>"));
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Full encoding turns the blank and the Chinese characters of a name into percent escapes, so
    // the reader has to decode them to find the file.
    QString uri(const QString &name) const
    {
        return QUrl::fromLocalFile(path(name)).toString(QUrl::FullyEncoded);
    }

    QTemporaryDir dir;
};

// The dark picture is used only for "prefer-dark", and only if it leads to an existing file;
// otherwise the light one gets its turn. An empty, remote or missing dark setting therefore ends
// at light.jpg, and there is no result when the light one fails as well. A timed background has to
// pass the same test with the picture it names: missing-dark.xml exists, but its gone.svg does
// not, so static.xml decides.
TEST_F(DesktopPictureFiles, GnomeChoosesTheDarkPictureUnderADarkScheme)
{
    const QDateTime noon(QDate(2026, 12, 18), QTime(12, 0));
    // The transitions switch at their middle. At 18:40 the one from 18:00 to 19:00 is past 18:30
    // and shows dusk.png, and at 05:45 the one from 05:00 to 06:00 is past 05:30 and shows
    // day.svg.
    const struct
    {
        const char *name;
        QString uri, darkUri, scheme;
        std::optional<QString> expected;
        // Spelled out instead of using noon, since a local struct's default initializer cannot use
        // a variable of the enclosing function. Rows that give no time get this one.
        QDateTime now = QDateTime(QDate(2026, 12, 18), QTime(12, 0));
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
        {"dark, its file gone", uri("light.jpg"), uri("gone-dark.jpg"), QStringLiteral("prefer-dark"),
            path("light.jpg")},
        {"dark, its setting remote", uri("light.jpg"), QStringLiteral("https://example.invalid/d.jpg"),
            QStringLiteral("prefer-dark"), path("light.jpg")},
        {"dark and light gone", uri("gone.jpg"), uri("gone-dark.jpg"), QStringLiteral("prefer-dark"),
            std::nullopt},
        {"a static background", uri("static.xml"), uri("static-dark.xml"), QStringLiteral("default"),
            path("day.svg")},
        {"a static background's dark variant", uri("static.xml"), uri("static-dark.xml"),
            QStringLiteral("prefer-dark"), path("night.svg")},
        {"a background as a plain path", path("static.xml"), QString(), QString(), path("day.svg")},
        {"a dark background whose picture is gone", uri("static.xml"), uri("missing-dark.xml"),
            QStringLiteral("prefer-dark"), path("day.svg")},
        {"a dark background file that is gone", uri("static.xml"), uri("light.jpg").replace(".jpg", ".xml"),
            QStringLiteral("prefer-dark"), path("day.svg")},
        {"a day at noon", uri("day-night.xml"), QString(), QString(), path("day.svg"), noon},
        {"a day at dusk", uri("day-night.xml"), QString(), QString(), path("dusk.png"),
            QDateTime(QDate(2026, 12, 18), QTime(18, 40))},
        {"a day at midnight", uri("day-night.xml"), QString(), QString(), path("night.svg"),
            QDateTime(QDate(2026, 12, 18), QTime(0, 0))},
        {"a day at dawn", uri("day-night.xml"), QString(), QString(), path("day.svg"),
            QDateTime(QDate(2026, 12, 18), QTime(5, 45))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            DesktopPicture::fromGnomeSettings(row.uri, row.darkUri, row.scheme, QSize(1920, 1080), row.now),
            row.expected);
    }
}

TEST_F(DesktopPictureFiles, KdeTakesTheImageOfTheContainmentOnTheScreen)
{
    // Screen 1 has two containments: a panel without a wallpaper, which must be passed over, and a
    // folder view with one. One image is a file URI and the other a plain path. Both are filled in
    // by a single arg() call, which does not look for placeholders in text already inserted, so
    // percent signs in a path do no harm.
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
    // No containment names screen 5, so the first one with an image stands in.
    EXPECT_EQ(DesktopPicture::fromKdeAppletsrc(appletsrc, 5, QSize(1920, 1080)), path("light.jpg"))
        << "first one";
    // A containment on the right screen without an image gives no result.
    EXPECT_EQ(DesktopPicture::fromKdeAppletsrc("[Containments][1]\nlastScreen=0\n", 0, QSize(1920, 1080)),
        std::nullopt);
    // The length is given because the bytes begin with a NUL, which would otherwise end the text
    // at once.
    EXPECT_EQ(
        DesktopPicture::fromKdeAppletsrc(QByteArray("\x00\xff[[[=", 6), 0, QSize(1920, 1080)), std::nullopt);
}

// A package is a folder whose images carry their size in the file name. screenshot.png has no size
// in its name and is not chosen for any of these screens.
TEST_F(DesktopPictureFiles, KdeWallpaperPackagesGiveTheImageThatCoversTheScreen)
{
    const QString package = path("Next");
    for (const char *name : {"1280x800.png", "1920x1080.png", "3840x2160.png", "screenshot.png"})
        ASSERT_TRUE(
            writeFixtureFile(package + QStringLiteral("/contents/images/") + QLatin1String(name), "picture"));
    EXPECT_EQ(DesktopPicture::resolveImage(package, QSize(1920, 1080)),
        package + QStringLiteral("/contents/images/1920x1080.png"));
    // A trailing slash must not show up doubled in the result. 1280x800 is the smallest image that
    // covers 1024×768.
    EXPECT_EQ(DesktopPicture::resolveImage(package + QLatin1Char('/'), QSize(1024, 768)),
        package + QStringLiteral("/contents/images/1280x800.png"));
    // The package may also be given as a file URL. No image covers 5120×2880, so the largest is
    // taken.
    EXPECT_EQ(DesktopPicture::resolveImage(QUrl::fromLocalFile(package).toString(), QSize(5120, 2880)),
        package + QStringLiteral("/contents/images/3840x2160.png"));
    // This folder is never created.
    EXPECT_EQ(DesktopPicture::resolveImage(path("empty"), QSize(100, 100)), std::nullopt);
}

// The GSettings path runs against the installed GNOME schemas with an in-memory backend.
TEST_F(DesktopPictureFiles, ReadsGnomeSettingsThroughGSettings)
{
    // Has to come before the first GSettings object, as GLib picks its default backend once per
    // process. The memory backend keeps the user's real settings untouched.
    qputenv("GSETTINGS_BACKEND", "memory");
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    // g_settings_new() aborts the whole process if a schema is not installed, so its presence is
    // looked up first and the test is skipped without it. The source itself is null when no
    // schemas are found at all.
    GSettingsSchema *schema
        = source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.background", TRUE) : nullptr;
    if (!schema)
        GTEST_SKIP() << "the GNOME desktop schemas are not installed";
    // The lookup only served to test for presence; g_settings_new() finds the schema again by its
    // id.
    g_settings_schema_unref(schema);

    GSettings *background = g_settings_new("org.gnome.desktop.background");
    GSettings *interface = g_settings_new("org.gnome.desktop.interface");
    g_settings_set_string(background, "picture-uri", uri("light.jpg").toUtf8().constData());
    g_settings_set_string(background, "picture-uri-dark", uri("dark.jpg").toUtf8().constData());
    g_settings_set_string(interface, "color-scheme", "default");
    const QSize screen(1920, 1080);
    EXPECT_EQ(DesktopPicture::fromGnome(screen), path("light.jpg"));
    g_settings_set_string(interface, "color-scheme", "prefer-dark");
    EXPECT_EQ(DesktopPicture::fromGnome(screen), path("dark.jpg"));
    // The scheme is still "prefer-dark" here, so the light picture can only come from the
    // fallback.
    g_settings_set_string(background, "picture-uri-dark", uri("gone-dark.jpg").toUtf8().constData());
    EXPECT_EQ(DesktopPicture::fromGnome(screen), path("light.jpg")) << "the dark picture is gone";
    g_settings_set_string(background, "picture-uri", uri("static.xml").toUtf8().constData());
    g_settings_set_string(background, "picture-uri-dark", uri("static-dark.xml").toUtf8().constData());
    EXPECT_EQ(DesktopPicture::fromGnome(screen), path("night.svg"));
    g_settings_set_string(interface, "color-scheme", "default");
    EXPECT_EQ(DesktopPicture::current(screen, 0), path("day.svg"));
    // day.svg is listed as 1920×1080 and does not cover this screen, so the 3840×2160 variant is
    // taken.
    EXPECT_EQ(DesktopPicture::current(QSize(2560, 1440), 0), path("day-4k.svg"));
    // Empty texts count as no picture set.
    g_settings_set_string(background, "picture-uri-dark", "");
    g_settings_set_string(background, "picture-uri", "");
    EXPECT_EQ(DesktopPicture::fromGnome(screen), std::nullopt);
    // Each g_settings_new() returned a reference that belongs to this test.
    g_object_unref(background);
    g_object_unref(interface);
}

} // namespace
