/*
 * Checks how a bundle path is derived from an executable's path and how the bundle's Info.plist is
 * then read. The fixture tests point MainBundle at a fake bundle through an override that outlives
 * a single test, so TearDown() removes it. The path changes several times within one process and
 * the matching dictionary is expected each time, so a cached dictionary must not outlive its path.
 */
#include "FixtureFiles.h"
#include "platform/MainBundle.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QVariantMap kInfo {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("local.vantor.tilvane")},
    {QStringLiteral("VantorPreview"), true}};

class MainBundleTest : public ::testing::Test
{
protected:
    void TearDown() override { MainBundle::setPathForTesting(std::nullopt); }
    QTemporaryDir root;
};

TEST(MainBundlePath, ForExecutable)
{
    // A match needs a directory ending in .app, in either case, directly above Contents/MacOS and
    // the file, once dot segments are resolved. Anything else gives an empty string, as does
    // /Contents/MacOS/tilvane, which has no bundle directory above Contents.
    const struct
    {
        const char *executable;
        const char *expected;
    } rows[] = {
        {"/opt/Tilvane.app/Contents/MacOS/tilvane", "/opt/Tilvane.app"},
        {"/opt/Upper.APP/Contents/MacOS/tilvane", "/opt/Upper.APP"},
        {"/opt/./Tilvane.app/Contents/MacOS/../MacOS/tilvane", "/opt/Tilvane.app"},
        {"/opt/Tilvane.app/Contents/Resources/tilvane", ""},
        {"/opt/Tilvane.app/MacOS/tilvane", ""},
        {"/opt/Tilvane/Contents/MacOS/tilvane", ""},
        {"/usr/bin/tilvane", ""},
        {"/Contents/MacOS/tilvane", ""},
        {"", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(MainBundle::bundlePathForExecutable(QString::fromUtf8(row.executable)),
            QString::fromUtf8(row.expected))
            << row.executable;
}

TEST_F(MainBundleTest, ReadsXmlAndBinaryInfoPlists)
{
    for (auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        const QString bundle = makeFakeBundle(root.path(),
            format == PropertyList::Format::Xml ? QStringLiteral("Xml.app") : QStringLiteral("Binary.app"),
            PropertyList::serialize(kInfo, format));
        MainBundle::setPathForTesting(bundle);
        EXPECT_EQ(MainBundle::path(), bundle);
        EXPECT_EQ(MainBundle::infoDictionary(), kInfo);
    }
}

TEST_F(MainBundleTest, BrokenOrMissingInfoPlistGivesAnEmptyDictionary)
{
    // The second row is well-formed XML, but its string alone already has kDefaultMaxBytes
    // characters, so the tags around it push the file over that size.
    const struct
    {
        const char *name;
        QByteArray data;
    } rows[] = {
        {"Garbage.app", "not a property list"},
        {"Oversized.app",
            PropertyList::serialize({{QStringLiteral("Big"), QString(PropertyList::kDefaultMaxBytes, u'x')}},
                PropertyList::Format::Xml)},
    };
    for (const auto &row : rows) {
        MainBundle::setPathForTesting(makeFakeBundle(root.path(), QString::fromUtf8(row.name), row.data));
        EXPECT_TRUE(MainBundle::infoDictionary().isEmpty()) << row.name;
    }
    MainBundle::setPathForTesting(root.path() + QStringLiteral("/Missing.app"));
    EXPECT_TRUE(MainBundle::infoDictionary().isEmpty());
}

TEST_F(MainBundleTest, OutsideABundle)
{
    // An empty string overrides the path with "no bundle", while nullopt, used below, drops the
    // override and goes back to the running executable.
    MainBundle::setPathForTesting(QString());
    EXPECT_TRUE(MainBundle::path().isEmpty());
    EXPECT_TRUE(MainBundle::infoDictionary().isEmpty());

    // The test binary itself lives in the build tree, not in a bundle.
    MainBundle::setPathForTesting(std::nullopt);
    EXPECT_TRUE(MainBundle::path().isEmpty());
    EXPECT_TRUE(MainBundle::infoDictionary().isEmpty());
}

TEST_F(MainBundleTest, DictionaryIsReadOncePerProcess)
{
    const QString bundle = makeFakeBundle(
        root.path(), QStringLiteral("Cached.app"), PropertyList::serialize(kInfo, PropertyList::Format::Xml));
    MainBundle::setPathForTesting(bundle);
    EXPECT_EQ(MainBundle::infoDictionary(), kInfo);
    // With the file gone, the second call can answer only from memory.
    QFile::remove(bundle + QStringLiteral("/Contents/Info.plist"));
    EXPECT_EQ(MainBundle::infoDictionary(), kInfo);
}

} // namespace
