/*
 * Checks the rules behind the icon choices: which four there are, which one is marked, when the
 * custom block shows, the wording, and how a built-in thumbnail is found in a bundle folder.
 * Tables feed plain values to the functions, so no model or widget is needed. Only the thumbnail
 * test works on files; it builds a bundle in a temporary folder that holds some of the artwork and
 * lacks the rest.
 */
#include "IconFixtures.h"
#include "settings/ApplicationIconChoices.h"
#include "support/IconPixels.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ApplicationIconChoices;

// The order is part of the contract: the thumbnail test below takes the choices by position 0 to
// 3, so moving one breaks it too.
TEST(ApplicationIconChoicesTest, TheFourChoicesStandInTheirOrderWithTheirStylesAndThumbnails)
{
    const QList<Choice> &choices = all();
    // This has to stop the test, because the loop uses the list's indices on rows, and a fifth
    // choice would read past the table.
    ASSERT_EQ(choices.size(), 4);
    const struct
    {
        const char *title;
        AppIconStyle style;
        const char *baseName;
        const char *extension;
    } rows[] = {
        {"Corvel版", AppIconStyle::Corvel, "VantorCorvel", "png"},
        {"原生版26+", AppIconStyle::Default, "VantorNative", "png"},
        {"原生版15", AppIconStyle::Native15, "VantorNative15", "icns"},
        {"自定义", AppIconStyle::Custom, "", ""},
    };
    for (qsizetype index = 0; index < choices.size(); ++index) {
        SCOPED_TRACE(rows[index].title);
        EXPECT_EQ(choices[index].title, QString::fromUtf8(rows[index].title));
        EXPECT_EQ(choices[index].style, rows[index].style);
        EXPECT_EQ(choices[index].baseName, QString::fromUtf8(rows[index].baseName));
        EXPECT_EQ(choices[index].extension, QString::fromUtf8(rows[index].extension));
        // The accessible name is the title behind a fixed prefix, for example 应用图标：Corvel版 for the
        // first row.
        EXPECT_EQ(accessibleName(choices[index].title), QStringLiteral("应用图标：") + choices[index].title);
    }
}

TEST(ApplicationIconChoicesTest, APendingCustomSelectionMarksOnlyTheCustomChoice)
{
    const struct
    {
        const char *name;
        const char *stored;
        bool pending;
        const char *marked; // the one style whose choice is marked; "" for none
        bool block;
    } rows[] = {
        {"brand style", "corvel", false, "corvel", false},
        {"native style", "default", false, "default", false},
        {"older native style", "native15", false, "native15", false},
        {"custom style", "custom", false, "custom", true},
        {"pending over a built-in style", "default", true, "custom", true},
        {"pending over the custom style", "custom", true, "custom", true},
        {"a value no choice stands for", "sepia", false, "", false},
        {"pending over an unknown value", "sepia", true, "custom", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const AppIconStyle stored
            = AppIconStyles::fromString(QString::fromLatin1(row.stored)).value_or(AppIconStyle::Unrecognized);
        // Left as an optional without a fallback: when it holds no style it is unequal to each
        // choice's style, so the row expects no mark at all.
        const std::optional<AppIconStyle> marked = AppIconStyles::fromString(QString::fromLatin1(row.marked));
        for (const Choice &choice : all()) {
            SCOPED_TRACE(choice.title.toStdString());
            // With "default" stored and a selection pending, this expects true for Custom and
            // false for the other three, Default included, though that is the stored style.
            EXPECT_EQ(isSelected(choice.style, stored, row.pending), marked == choice.style);
        }
        // The block goes with the mark: the rows that expect it are those in which the custom
        // choice is marked.
        EXPECT_EQ(showsCustomBlock(stored, row.pending), row.block);
    }
}

TEST(ApplicationIconChoicesTest, TheBlockNamesWhatEachAppearanceHasAndWhatTheCurrentOneLacks)
{
    const struct
    {
        bool dark;
        bool exists;
        const char *title;
    } buttons[] = {
        {false, false, "上传浅色模式图标"},
        {false, true, "更改浅色模式图标"},
        {true, false, "上传深色模式图标"},
        {true, true, "更改深色模式图标"},
    };
    for (const auto &row : buttons) {
        SCOPED_TRACE(row.title);
        // The two flags act independently: dark picks the appearance named, exists picks 更改
        // (change) over 上传 (upload).
        EXPECT_EQ(pictureButtonTitle(row.dark, row.exists), QString::fromUtf8(row.title));
    }
    EXPECT_EQ(statusText(true), QStringLiteral("已设置对应外观图标"));
    EXPECT_EQ(statusText(false), QStringLiteral("可选任意尺寸图片"));
    EXPECT_EQ(kClearTitle, QStringLiteral("清除自定义图标"));
    EXPECT_EQ(kImportingText, QStringLiteral("正在导入…"));
}

TEST(ApplicationIconChoicesTest, ABuiltInThumbnailIsTheBundleFileOfTheAppearanceWithoutFallingBack)
{
    QTemporaryDir root;
    const QString bundle = root.filePath(QStringLiteral("Tilvane.app"));
    const QString resources = bundle + QStringLiteral("/Contents/Resources/");
    TestFiles::writeFile(resources + QStringLiteral("VantorCorvelLight.png"),
        IconFixtures::png(IconFixtures::solid(64, QColor(240, 150, 40))));
    // The sizes differ in colour and the small one comes first, so taking the first entry would
    // give 32 red pixels instead of 128 green ones.
    TestFiles::writeFile(resources + QStringLiteral("VantorNative15Dark.icns"),
        IconFixtures::icns({IconFixtures::solid(32, Qt::red), IconFixtures::solid(128, QColor(10, 90, 10))}));
    TestFiles::writeFile(resources + QStringLiteral("VantorNativeLight.png"), "not a picture");

    // The name carries the appearance but no extension; that is a separate field of the choice,
    // since the styles use different file types.
    EXPECT_EQ(colorIconName(QStringLiteral("VantorCorvel"), false), QStringLiteral("VantorCorvelLight"));
    EXPECT_EQ(colorIconName(QStringLiteral("VantorCorvel"), true), QStringLiteral("VantorCorvelDark"));

    const Choice &corvel = all()[0];
    const Choice &native = all()[1];
    const Choice &native15 = all()[2];
    const Choice &custom = all()[3];
    // The picture is 64 pixels wide, so {32, 32} samples its middle.
    const QImage corvelLight = thumbnail(corvel, false, bundle);
    EXPECT_TRUE(IconPixels::near(corvelLight, {32, 32}, QColor(240, 150, 40)));
    // Only the light brand file exists: the dark appearance has no thumbnail.
    EXPECT_TRUE(thumbnail(corvel, true, bundle).isNull());
    // An icon file gives its largest size.
    const QImage native15Dark = thumbnail(native15, true, bundle);
    EXPECT_EQ(native15Dark.size(), QSize(128, 128));
    EXPECT_TRUE(IconPixels::near(native15Dark, {64, 64}, QColor(10, 90, 10)));
    // A file that is no picture counts as absent, and so does a bundle without resources.
    EXPECT_TRUE(thumbnail(native, false, bundle).isNull());
    EXPECT_TRUE(thumbnail(corvel, false, root.filePath(QStringLiteral("Other.app"))).isNull());
    EXPECT_TRUE(thumbnail(custom, false, bundle).isNull());
    // The light brand file exists as a PNG only. Asking for it as icns gives nothing, because the
    // lookup tries no other extension.
    EXPECT_TRUE(bundledIcon(bundle, QStringLiteral("VantorCorvelLight"), QStringLiteral("icns")).isNull());
}

} // namespace
