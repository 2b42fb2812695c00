/*
 * Runs the sample bundle and desktop entry writers into temporary folders and reads the results
 * back. Bundles are checked through ApplicationBundle::infoDictionary and Qt's image reader, while
 * the icns header and the desktop entry text are compared byte for byte. Tests that write have
 * their own QTemporaryDir, which removes its contents when it goes out of scope, so no test
 * depends on another.
 */
#include "SampleApps.h"
#include "platform/ApplicationBundle.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Other tests and benchmarks build on these fixtures: they must look like real bundles.
TEST(SampleApps, WritesACompleteBundle)
{
    QTemporaryDir dir;
    for (auto icon : {SampleApps::IconFormat::Icns, SampleApps::IconFormat::Png}) {
        SampleApps::BundleSpec spec;
        // The paths differ because both bundles go into the same folder; the first also needs a
        // parent folder that does not exist yet.
        spec.path = icon == SampleApps::IconFormat::Icns ? "Vendor/Icns App.app" : "Png App.app";
        spec.info = SampleApps::standardInfo(QFileInfo(spec.path).completeBaseName(), "org.example.app");
        spec.icon = icon;
        spec.format = PropertyList::Format::Binary;
        const QString bundle = SampleApps::writeBundle(dir.path(), spec);
        // An empty path means the writer failed, and the checks below would build meaningless
        // paths from it.
        ASSERT_FALSE(bundle.isEmpty());

        const auto info = ApplicationBundle::infoDictionary(bundle);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->value("CFBundleIdentifier"), "org.example.app");
        // The name comes from the written dictionary, so the key and the file on disk have to
        // agree.
        const QString executable = bundle + "/Contents/MacOS/" + info->value("CFBundleExecutable").toString();
        EXPECT_TRUE(QFileInfo(executable).isExecutable()) << qPrintable(executable);

        const QString iconFile = info->value("CFBundleIconFile").toString();
        // The dictionary is expected to name the icon without its extension; a stored ".icns"
        // would be doubled here and the read would fail.
        const QString extension = icon == SampleApps::IconFormat::Icns ? ".icns" : ".png";
        QImageReader reader(bundle + "/Contents/Resources/" + iconFile + extension);
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(128, 128)) << qPrintable(reader.errorString());
    }
}

TEST(SampleApps, IcnsEntryTypeFollowsTheImageSize)
{
    // An icns file begins with an 8-byte header, so bytes 8 to 11 hold the type of its first
    // entry.
    EXPECT_EQ(SampleApps::icnsData(SampleApps::sampleIcon(Qt::red, 32)).mid(8, 4), "icp5");
    EXPECT_EQ(SampleApps::icnsData(SampleApps::sampleIcon(Qt::red, 512)).mid(8, 4), "ic09");
    // No entry type fits 100 pixels exactly; the 128-pixel type is expected.
    EXPECT_EQ(SampleApps::icnsData(SampleApps::sampleIcon(Qt::red, 100)).mid(8, 4), "ic07");
}

TEST(SampleApps, WritesADesktopEntry)
{
    SampleApps::DesktopEntrySpec spec;
    spec.fileName = "vendor/tool.desktop";
    spec.name = "Tool";
    spec.localizedNames = {{"zh_CN", "工具"}};
    spec.categories = {"System", "Monitor"};
    spec.onlyShowIn = {"GNOME"};
    spec.noDisplay = true;

    // The comparison is exact: key order counts, and lists end with a semicolon after the last
    // value too.
    EXPECT_EQ(SampleApps::desktopEntryText(spec),
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Tool\nName[zh_CN]=工具\nExec=/bin/true\n"
                       "Categories=System;Monitor;\nOnlyShowIn=GNOME;\nNoDisplay=true\n")
            .toUtf8());
    QTemporaryDir dir;
    const QString path = SampleApps::writeDesktopEntry(dir.path(), spec);
    EXPECT_EQ(path, dir.filePath("vendor/tool.desktop"));
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST(SampleApps, WritesANestedTree)
{
    QTemporaryDir dir;
    const QStringList bundles = SampleApps::writeBundleTree(dir.path(), 120, 50);
    ASSERT_EQ(bundles.size(), 120);
    EXPECT_TRUE(bundles.first().endsWith("Vendor 0/Suite 0/App 0.app"));
    // With 50 apps to a suite, app 119 falls into suite 119 / 50 = 2, which holds the remaining
    // 20.
    EXPECT_TRUE(bundles.last().endsWith("Vendor 0/Suite 2/App 119.app"));
    EXPECT_TRUE(ApplicationBundle::infoDictionary(bundles.last()).has_value());
}

} // namespace
