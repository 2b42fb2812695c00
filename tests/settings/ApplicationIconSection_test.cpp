/*
 * Drives the icon section with mouse clicks on a real model, over a temporary bundle and
 * custom-icon folder, and reads back what its buttons, labels and thumbnails show. A click changes
 * the model, and the change reaches the widgets in a later ModelSync pass, so tests call settle()
 * before they look at the section. The picker replaces the file dialog: it keeps the completion
 * until a test calls it, which holds the workflow open for inspection. Each test calls open()
 * once, after writing any pictures the section should find at its start.
 */
#include "IconFixtures.h"
#include "model/CustomIconFile.h"
#include "model/CustomIconPicker.h"
#include "model/LauncherModel.h"
#include "model/LauncherModelServices.h"
#include "settings/ApplicationIconSection.h"
#include "settings/IconChoiceButton.h"
#include "settings/ProgressSpinner.h"
#include "support/IconPixels.h"
#include "support/TestFiles.h"
#include "support/Waiting.h"
#include "views/ModelSync.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;

// Each picture file has its own colour, so one sampled pixel tells which file a thumbnail came
// from.
const QColor kCorvelLight(240, 150, 40);
const QColor kCorvelDark(120, 60, 10);
const QColor kNativeLight(200, 200, 230);
const QColor kNativeDark(20, 20, 60);
const QColor kCustomLight(250, 230, 60);
const QColor kCustomDark(30, 90, 200);

// A picker that only remembers that it was asked and answers when told.
class QuietPicker final : public CustomIconPicker
{
public:
    bool prepare() override { return true; }
    // True from the first pick() on, since calling the stored completion leaves the optional
    // filled.
    bool isShowing() const override { return done.has_value(); }
    // The completion is stored and not called here, so the model stays in its picking state and a
    // test can check the disabled buttons before it answers.
    void pick(const QString &message, Completion completion) override
    {
        messages.append(message);
        done = std::move(completion);
    }
    // Every prompt in the order asked. Comparing with a list of one also proves that the picker
    // was asked just once.
    QStringList messages;
    std::optional<Completion> done;
};

// A bundle with the brand and native artwork (no native 15 file), a custom-icon folder, a
// model on both with a quiet picker and a Trash that deletes, and the section over it.
class ApplicationIconSectionTest : public ::testing::Test
{
protected:
    // Writes the bundle files only. The model and the section are made in open(), so that a test
    // can pick the stored style and add custom pictures first.
    void SetUp() override
    {
        const QString resources = m_root.filePath(QStringLiteral("Tilvane.app/Contents/Resources/"));
        for (const auto &[name, colour] : {std::pair {"VantorCorvelLight.png", kCorvelLight},
                 std::pair {"VantorCorvelDark.png", kCorvelDark},
                 std::pair {"VantorNativeLight.png", kNativeLight},
                 std::pair {"VantorNativeDark.png", kNativeDark}})
            TestFiles::writeFile(
                resources + QString::fromLatin1(name), IconFixtures::png(IconFixtures::solid(64, colour)));
    }

    // Builds the model, the sync and the section in that order, as each needs the ones before it.
    // The section belongs to m_host through Qt's parent link, so m_section is never deleted by
    // hand.
    void open(AppIconStyle style)
    {
        LauncherModelServices services;
        services.customIconPicker = m_picker;
        // Deleting at once keeps the user's real Trash out of the test, and the pictures are gone
        // from the folder as soon as they are cleared.
        services.trashCustomIcon = [](const QString &path) { QFile::remove(path); };
        SavedState state;
        state.preferences.appIconStyle = style;
        m_model = std::make_unique<LauncherModel>(
            state, false, [this](const SavedState &) { ++m_saves; }, m_custom.path(), services);
        // Set after the model is built, so m_hookCalls counts nothing from its construction.
        m_model->onApplicationIconChanged = [this] { ++m_hookCalls; };
        m_model->setPresentationWindow(&m_window);
        m_sync = std::make_unique<ModelSync>(*m_model);
        m_section = new ApplicationIconSection(
            *m_model, *m_sync, m_root.filePath(QStringLiteral("Tilvane.app")), &m_host);
        // The settings panel's dark glass, so that screenshots show the white ink as it is seen.
        QPalette dark = m_host.palette();
        dark.setColor(QPalette::Window, QColor(28, 28, 30));
        m_host.setPalette(dark);
        m_host.setAutoFillBackground(true);
        // The host has no layout, so the section is placed by hand: 540 wide with a margin of 10
        // on both sides makes the host 560, and the height gets the same 20.
        m_section->setGeometry(10, 10, 540, m_section->sizeHint().height());
        m_host.resize(560, m_section->height() + 20);
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    }

    // Writes the file without telling the model. Once the section is open, a change of the model
    // has to follow before the new picture is shown.
    void writeCustom(bool dark)
    {
        ASSERT_TRUE(IconFixtures::solid(64, dark ? kCustomDark : kCustomLight)
                        .save(QDir(m_custom.path()).filePath(CustomIconFile::fileName(dark))));
    }

    // The index is the position in the list of choices: 0 Corvel, 1 native 26+, 2 native 15, 3
    // custom. Valid only after open().
    IconChoiceButton &choice(int index) { return *m_section->choices()[index]; }
    // Collects every marked button instead of stopping at the first, so comparing with one title
    // also proves that no second choice is marked.
    QStringList selectedTitles() const
    {
        QStringList titles;
        for (const IconChoiceButton *button : m_section->choices())
            if (button->isSelected())
                titles.append(button->text());
        return titles;
    }
    void click(QAbstractButton &button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    }
    // Waits for the sync pass that follows the model's writes.
    void settle()
    {
        // Runs the event loop until the pass is done and returns at once when none is pending. A
        // failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_sync->isPending(); }, kDeadlineMs));
    }

    QTemporaryDir m_root;
    QTemporaryDir m_custom;
    std::shared_ptr<QuietPicker> m_picker = std::make_shared<QuietPicker>();
    std::unique_ptr<LauncherModel> m_model;
    std::unique_ptr<ModelSync> m_sync;
    int m_saves = 0;
    int m_hookCalls = 0;
    QWindow m_window;
    // Declared after the model and the sync, so it is destroyed before them and deletes the
    // section while both still exist.
    QWidget m_host;
    ApplicationIconSection *m_section = nullptr;
};

TEST_F(ApplicationIconSectionTest, MarksTheStoredStyleAndChoosingABuiltInStyleStoresIt)
{
    open(AppIconStyle::Default);
    EXPECT_EQ(selectedTitles(), QStringList {QStringLiteral("原生版26+")});
    EXPECT_TRUE(m_section->customBlock()->isHidden());
    QStringList labels;
    for (const QLabel *label : m_section->findChildren<QLabel *>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("应用图标")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Corvel版、原生版26+和原生版15随系统外观切换；自定义图标可分别"
                                               "选择浅色和深色图片，并自由裁切。圆角会自动生成。")));
    // Two columns: the third choice stands under the first.
    EXPECT_EQ(choice(2).x(), choice(0).x());
    EXPECT_GT(choice(1).x(), choice(0).x());
    EXPECT_EQ(choice(1).y(), choice(0).y());

    click(choice(0));
    settle();
    EXPECT_EQ(m_model->preferences().appIconStyle, AppIconStyle::Corvel);
    EXPECT_EQ(m_saves, 1);
    EXPECT_EQ(m_hookCalls, 1);
    EXPECT_EQ(selectedTitles(), QStringList {QStringLiteral("Corvel版")});

    // Choosing the stored style again applies the icon again.
    click(choice(0));
    // No settle() is needed: the hook has run by the time the click returns. The count goes from 1
    // to 2 although the style did not change.
    EXPECT_EQ(m_hookCalls, 2);
}

TEST_F(ApplicationIconSectionTest, ThumbnailsFollowTheAppearanceWithoutFallingBack)
{
    open(AppIconStyle::Corvel);
    EXPECT_TRUE(IconPixels::near(choice(0).thumbnail(), {32, 32}, kCorvelLight));
    EXPECT_TRUE(IconPixels::near(choice(1).thumbnail(), {32, 32}, kNativeLight));
    EXPECT_TRUE(choice(2).thumbnail().isNull()); // the bundle has no native 15 file
    EXPECT_TRUE(choice(3).thumbnail().isNull()); // no custom picture: the dashed outline
    // An empty custom choice keeps the space for its picture, while a built-in one without a file
    // gives the space up.
    EXPECT_TRUE(choice(3).showsThumbnailPlace());
    EXPECT_FALSE(choice(2).showsThumbnailPlace());

    // The appearance is set on the section itself and not through the model, so the thumbnails
    // change without a sync pass.
    m_section->setDarkAppearance(true);
    EXPECT_TRUE(IconPixels::near(choice(0).thumbnail(), {32, 32}, kCorvelDark));
    EXPECT_TRUE(IconPixels::near(choice(1).thumbnail(), {32, 32}, kNativeDark));
}

TEST_F(ApplicationIconSectionTest, ChoosingCustomWithoutAPictureMarksOnlyItAndShowsTheBusyBlock)
{
    open(AppIconStyle::Native15);
    click(choice(3));
    settle();
    EXPECT_EQ(m_picker->messages, QStringList {QStringLiteral("选择浅色模式图标，下一步可裁切")});
    // The choice is only pending: the stored style stays native 15 until a picture exists, while
    // the mark already stands on the custom choice.
    EXPECT_EQ(m_model->preferences().appIconStyle, AppIconStyle::Native15);
    EXPECT_EQ(selectedTitles(), QStringList {QStringLiteral("自定义")});
    ASSERT_FALSE(m_section->customBlock()->isHidden());
    EXPECT_EQ(m_section->lightButton()->text(), QStringLiteral("上传浅色模式图标"));
    EXPECT_EQ(m_section->darkButton()->text(), QStringLiteral("上传深色模式图标"));
    EXPECT_TRUE(m_section->clearButton()->isHidden());
    EXPECT_EQ(m_section->statusLabel()->text(), QStringLiteral("可选任意尺寸图片"));
    EXPECT_FALSE(m_section->lightButton()->isEnabled());
    EXPECT_FALSE(m_section->darkButton()->isEnabled());
    EXPECT_TRUE(m_section->progress()->isHidden()); // picking, not loading yet

    // Loading: the progress indicator and its text stand between the buttons and the status.
    m_model->setImportingCustomIcon(true);
    settle();
    EXPECT_FALSE(m_section->progress()->isHidden());
    EXPECT_EQ(m_section->importingLabel()->text(), QStringLiteral("正在导入…"));
    EXPECT_FALSE(m_section->importingLabel()->isHidden());
    EXPECT_LT(m_section->darkButton()->x(), m_section->progress()->x());
    EXPECT_LT(m_section->importingLabel()->x(), m_section->statusLabel()->x());
    // A screenshot for looking at. The result of save() is not checked, so an unwritable temporary
    // folder does not fail the test.
    m_section->grab().save(QDir::temp().filePath(QStringLiteral("tilvane-icon-section-importing.png")));
    // The flag was set by hand, as the picker has delivered nothing, and is taken back by hand so
    // that the cancelled dialog alone ends the choice.
    m_model->setImportingCustomIcon(false);

    // The user cancels the dialog: the waiting choice ends and the stored style is marked.
    (*m_picker->done)(std::nullopt);
    settle();
    EXPECT_EQ(selectedTitles(), QStringList {QStringLiteral("原生版15")});
    EXPECT_TRUE(m_section->customBlock()->isHidden());
}

TEST_F(ApplicationIconSectionTest, ChoosingABuiltInStyleEndsAWaitingCustomChoice)
{
    open(AppIconStyle::Corvel);
    // Sets the waiting state directly, without the picker, so no workflow runs and the built-in
    // choice can be clicked at once.
    m_model->setCustomIconSelectionPending(true);
    settle();
    EXPECT_EQ(selectedTitles(), QStringList {QStringLiteral("自定义")});
    click(choice(1));
    settle();
    // A pending selection outranks the stored style, so if it stayed set the mark would remain on
    // the custom choice whatever was stored.
    EXPECT_FALSE(m_model->customIconSelectionPending());
    EXPECT_EQ(selectedTitles(), QStringList {QStringLiteral("原生版26+")});
    EXPECT_TRUE(m_section->customBlock()->isHidden());
}

TEST_F(ApplicationIconSectionTest, TheBlockNamesWhatEachAppearanceHasAndWhatTheCurrentOneLacks)
{
    writeCustom(true);
    open(AppIconStyle::Custom);
    // The rows share one section and one folder and build on each other. The light file is never
    // removed again, so the rows without it must come first.
    const struct
    {
        const char *name;
        bool lightFile;
        bool dark;
        const char *lightTitle;
        const char *darkTitle;
        const char *status;
        // In the first row this is the dark picture under a light look: unlike a built-in choice,
        // the custom thumbnail falls back to the other appearance, while the status still reports
        // the picture as lacking.
        QColor thumbnail;
    } rows[] = {
        {"only dark, light look", false, false, "上传浅色模式图标", "更改深色模式图标", "可选任意尺寸图片",
            kCustomDark},
        {"only dark, dark look", false, true, "上传浅色模式图标", "更改深色模式图标", "已设置对应外观图标",
            kCustomDark},
        {"both, dark look", true, true, "更改浅色模式图标", "更改深色模式图标", "已设置对应外观图标",
            kCustomDark},
        {"both, light look", true, false, "更改浅色模式图标", "更改深色模式图标", "已设置对应外观图标",
            kCustomLight},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.lightFile) {
            // A picture is written while the workflow runs; its end is a change of the model.
            writeCustom(false);
            m_model->setCustomIconBusy(false);
            settle();
        }
        m_section->setDarkAppearance(row.dark);
        EXPECT_EQ(selectedTitles(), QStringList {QStringLiteral("自定义")});
        EXPECT_FALSE(m_section->customBlock()->isHidden());
        EXPECT_EQ(m_section->lightButton()->text(), QString::fromUtf8(row.lightTitle));
        EXPECT_EQ(m_section->darkButton()->text(), QString::fromUtf8(row.darkTitle));
        EXPECT_FALSE(m_section->clearButton()->isHidden());
        EXPECT_EQ(m_section->clearButton()->text(), QStringLiteral("清除自定义图标"));
        EXPECT_TRUE(m_section->lightButton()->isEnabled());
        EXPECT_EQ(m_section->statusLabel()->text(), QString::fromUtf8(row.status));
        EXPECT_TRUE(IconPixels::near(choice(3).thumbnail(), {32, 32}, row.thumbnail));
    }
    m_section->grab().save(QDir::temp().filePath(QStringLiteral("tilvane-icon-section-custom.png")));

    // The block's buttons ask for the picture of their appearance.
    click(*m_section->darkButton());
    // One message in all, so opening with the custom style stored and running through the rows
    // asked for no picture.
    EXPECT_EQ(m_picker->messages, QStringList {QStringLiteral("选择深色模式图标，下一步可裁切")});
    (*m_picker->done)(std::nullopt);

    // Clearing removes both pictures: the brand style returns and the block goes.
    click(*m_section->clearButton());
    settle();
    EXPECT_EQ(m_model->preferences().appIconStyle, AppIconStyle::Corvel);
    EXPECT_TRUE(m_section->customBlock()->isHidden());
    EXPECT_EQ(selectedTitles(), QStringList {QStringLiteral("Corvel版")});
    // Because of the fallback, a single remaining picture would still show here; an empty
    // thumbnail means that both are gone.
    EXPECT_TRUE(choice(3).thumbnail().isNull());
}

// Path and style both stay the same here, so neither can tell the section that the picture is new;
// it has to read the file again.
TEST_F(ApplicationIconSectionTest, ANewPictureInTheSameFileShowsInTheThumbnail)
{
    writeCustom(false);
    open(AppIconStyle::Custom);
    EXPECT_TRUE(IconPixels::near(choice(3).thumbnail(), {32, 32}, kCustomLight));
    // A crop saved over the light file: the model stores the style again.
    const QString light = QDir(m_custom.path()).filePath(CustomIconFile::fileName(false));
    ASSERT_TRUE(QFile::remove(light));
    // 80 pixels instead of 64, which moves the middle sampled below from {32, 32} to {40, 40}.
    ASSERT_TRUE(IconFixtures::solid(80, Qt::green).save(light));
    m_model->setApplicationIconStyle(AppIconStyle::Custom);
    settle();
    EXPECT_TRUE(IconPixels::near(choice(3).thumbnail(), {40, 40}, Qt::green));
}

} // namespace
