/*
 * Checks how a bundle's name, its Info.plist and its localized strings turn into the values read
 * for an application, and how the creation time of a file is read. The tests of information()
 * write bundles into a temporary folder and read them back from disk, so that the real search
 * through the .lproj folders takes part. The tests of extensions, localizations and string values
 * pass plain values in and need no files. Tests share no state, so their order does not matter.
 */
#include "SampleApps.h"
#include "platform/ApplicationBundle.h"
#include "platform/FileBirthTime.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ApplicationBundle, BundleExtensionInAnyLetterCase)
{
    for (const char *name : {"Mail.app", "Mail.APP", "Mail.aPp", "x.app", "My App.app"})
        EXPECT_TRUE(ApplicationBundle::hasBundleExtension(QString::fromUtf8(name))) << name;
    // The extension counts only at the very end and only after a name: ".app" has nothing before
    // the dot, "Mailapp" has no dot, and "Mail.app.zip" ends in something else.
    for (const char *name : {".app", "app", "Mail.apps", "Mail.app.zip", "Mailapp", "Mail.ap"})
        EXPECT_FALSE(ApplicationBundle::hasBundleExtension(QString::fromUtf8(name))) << name;
}

TEST(ApplicationBundle, PreferredLocalizationsGoFromMostToLeastSpecific)
{
    const QStringList chinese = ApplicationBundle::preferredLocalizations(
        QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
    for (const char *name : {"zh-Hans", "zh_CN", "zh"})
        EXPECT_TRUE(chinese.contains(QString::fromUtf8(name))) << name << qPrintable(chinese.join(","));
    EXPECT_EQ(chinese.last(), "zh");
    // indexOf() gives -1 for a missing entry, which would pass as smaller; the loop above has
    // checked that "zh-Hans" is there.
    EXPECT_LT(chinese.indexOf("zh-Hans"), chinese.indexOf("zh"));

    const QStringList german
        = ApplicationBundle::preferredLocalizations(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(german.contains("de_DE"));
    EXPECT_FALSE(german.contains("zh"));
}

TEST(ApplicationBundle, InformationLaysTheLocalizedKeysOverTheBundles)
{
    QTemporaryDir dir;
    SampleApps::BundleSpec spec;
    spec.path = "Mail.app";
    spec.info = {{"CFBundleName", "Mail"}, {"CFBundleIdentifier", "org.example.mail"}};
    spec.localizedInfo.insert("de", {{"CFBundleName", "Post"}, {"CFBundleDisplayName", "Postfach"}});
    spec.icon = SampleApps::IconFormat::None;
    const QString bundle = SampleApps::writeBundle(dir.path(), spec);

    // There is no "fr" folder, so the next language, "de", is used. Its two keys replace or join
    // those of Info.plist, while the identifier, which "de" does not name, stays.
    const QVariantMap german = ApplicationBundle::information(bundle, {"fr", "de"});
    EXPECT_EQ(german.value("CFBundleName"), "Post");
    EXPECT_EQ(german.value("CFBundleDisplayName"), "Postfach");
    EXPECT_EQ(german.value("CFBundleIdentifier"), "org.example.mail");
    EXPECT_EQ(ApplicationBundle::information(bundle, {"fr"}).value("CFBundleName"), "Mail");
    EXPECT_TRUE(ApplicationBundle::information(dir.filePath("Missing.app"), {"de"}).isEmpty());
}

TEST(ApplicationBundle, TheDevelopmentRegionIsTheLastChoiceAndStaysInsideTheBundle)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        const char *region;
        const char *expectedName;
    } rows[] = {
        {"a region of the bundle's own", "en", "Mail (en)"},
        // Named in the bundle's own Info.plist: a path out of Resources is no language.
        {"a region that leads out of the Resources folder", "../../Outside", "Mail"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SampleApps::BundleSpec spec;
        spec.path = QString::fromUtf8(row.name) + QStringLiteral(".app");
        spec.info = {{"CFBundleName", "Mail"}, {"CFBundleDevelopmentRegion", row.region}};
        spec.icon = SampleApps::IconFormat::None;
        const QString bundle = SampleApps::writeBundle(dir.path(), spec);
        // With an empty path the strings file below would be aimed at /Contents at the root of the
        // file system.
        ASSERT_FALSE(bundle.isEmpty());
        // Written where the region leads, wherever that is.
        const QString resources = bundle + QStringLiteral("/Contents/Resources/");
        // For the second row this is Resources/../../Outside.lproj, which is Outside.lproj
        // directly in the bundle's folder.
        const QString strings = resources + row.region + QStringLiteral(".lproj/InfoPlist.strings");
        // Resources has to exist as well: the system resolves ".." by walking through it, and
        // without it the second row would pass merely because the path cannot be opened.
        ASSERT_TRUE(QDir().mkpath(resources) && QDir().mkpath(QFileInfo(strings).absolutePath()));
        QFile file(strings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PropertyList::serialize({{"CFBundleName", "Mail (en)"}}, PropertyList::Format::Binary));
        // Closing flushes what QFile still buffers, so that information() reads the whole list.
        file.close();

        // Neither bundle has "fr", so the development region is the only localized source left to
        // try.
        EXPECT_EQ(ApplicationBundle::information(bundle, {"fr"}).value("CFBundleName"), row.expectedName);
    }
}

TEST(ApplicationBundle, StringValueTakesOnlyStrings)
{
    // QVariant could convert 1 and true to text if asked, so the stored type has to decide. An
    // empty string is still a string and differs from a missing key.
    const QVariantMap info {{"Text", "value"}, {"Empty", ""}, {"Number", qint64(1)}, {"Flag", true}};
    EXPECT_EQ(ApplicationBundle::stringValue(info, "Text"), "value");
    EXPECT_EQ(ApplicationBundle::stringValue(info, "Empty"), "");
    EXPECT_FALSE(ApplicationBundle::stringValue(info, "Number").has_value());
    EXPECT_FALSE(ApplicationBundle::stringValue(info, "Flag").has_value());
    EXPECT_FALSE(ApplicationBundle::stringValue(info, "Missing").has_value());
}

TEST(FileBirthTime, ReadsTheEntrysOwnTime)
{
    QTemporaryDir dir;
    EXPECT_FALSE(FileBirthTime::read(dir.filePath("missing")).has_value());
    EXPECT_FALSE(FileBirthTime::read(QString()).has_value());
    QFile file(dir.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto born = FileBirthTime::read(file.fileName());
    if (!born)
        GTEST_SKIP() << "the file system here records no creation dates";
    // The distance is taken without its sign, as a coarsely stored time may lie on either side of
    // the clock.
    EXPECT_LE(qAbs(born->secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_EQ(born->offsetFromUtc(), 0);
    // A dangling link still has a time of its own.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("link")));
    // Its target does not exist, so a read that followed the link would find nothing.
    EXPECT_TRUE(FileBirthTime::read(dir.filePath("link")).has_value());
}

} // namespace
