/*
 * Drives the icon file dialog with real widgets, typed keys and clicks, and checks what it hands
 * back to its caller. The tests build a CustomIconFileDialog on a host widget, and the fixture's
 * pick() opens it and records the callback in m_answers and m_chosen. The count matters as much as
 * the value, because an empty result is also what m_chosen holds before any answer has come. The
 * picker builds its sheet in prepare(), keeps it for later picks, and lets one pick run at a time.
 * The last test repeats the look of the sheet in the light and the dark scheme.
 */
#include "IconFixtures.h"
#include "settings/CustomIconFileDialog.h"
#include "support/SchemeTesting.h"
#include "support/TestFiles.h"
#include "support/Waiting.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;

class CustomIconFileDialogTest : public ::testing::Test
{
protected:
    CustomIconFileDialogTest()
    {
        // The centred sheet geometry is worked out from 1200 and 800 further down, so these
        // numbers must change together.
        m_host.resize(1200, 800);
        TestFiles::writeFile(m_folder.filePath(QStringLiteral("photo.png")),
            IconFixtures::png(IconFixtures::solid(8, Qt::red)));
    }

    // Starts a pick and records what it gives.
    void pick(CustomIconFileDialog &picker, const QString &message)
    {
        // Both are cleared first, so a count of 1 after a second pick means one new answer and not
        // a leftover of the first.
        m_answers = 0;
        m_chosen.reset();
        // The callback captures the fixture, which outlives the pickers because those are locals
        // of the test bodies.
        picker.pick(message, [this](const std::optional<QString> &path) {
            ++m_answers;
            m_chosen = path;
        });
    }

    QWidget m_host;
    QTemporaryDir m_folder;
    int m_answers = 0;
    // Empty both before an answer and after a cancel; m_answers tells the two apart.
    std::optional<QString> m_chosen;
};

TEST_F(CustomIconFileDialogTest, TheDialogIsMadeOnceInsideTheLauncherWindowForPicturesFromDownloads)
{
    const QString downloads = QDir::home().filePath(QStringLiteral("Downloads"));
    CustomIconFileDialog withoutDownloads(&m_host);
    // The test creates this folder and later removes it with its contents, so it stops here if the
    // home folder already has one.
    ASSERT_FALSE(QFileInfo::exists(downloads));
    ASSERT_TRUE(withoutDownloads.prepare());
    // With no Downloads folder to open, the dialog falls back to the home folder.
    EXPECT_EQ(QDir(withoutDownloads.fileDialog()->directory()).absolutePath(), QDir::home().absolutePath());

    TestFiles::makeFolder(downloads);
    CustomIconFileDialog picker(&m_host);
    // Building the picker creates no widgets yet; the sheet exists from the first prepare() on.
    EXPECT_EQ(picker.sheet(), nullptr);
    ASSERT_TRUE(picker.prepare());
    QWidget *sheet = picker.sheet();
    QFileDialog *dialog = picker.fileDialog();
    // A repeated prepare() succeeds again and must keep the same sheet, and it must not show it
    // either.
    ASSERT_TRUE(picker.prepare());
    EXPECT_EQ(picker.sheet(), sheet);
    EXPECT_FALSE(picker.isShowing());

    EXPECT_EQ(sheet->parentWidget(), &m_host);
    // The dialog is embedded in the host's widget tree and does not open as a window of its own.
    EXPECT_FALSE(dialog->isWindow());
    // The next test finds the name field and the buttons as child widgets, which needs Qt's own
    // dialog and not the platform's.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("使用图标"));
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), downloads);
    // The checks since the last prepare() are EXPECTs, which carry on after a failure, so this
    // clean-up is still reached.
    QDir(downloads).removeRecursively();
    const QString filter = dialog->nameFilters().join(u' ');
    // The filters were joined into one text, so it does not matter which filter names a pattern.
    for (const char *pattern : {"*.png", "*.jpg", "*.jpeg", "*.bmp"})
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
    EXPECT_FALSE(filter.contains(QLatin1String("*.txt")));
}

TEST_F(CustomIconFileDialogTest, AChosenFileOrACancelComesBackOnceAfterTheSheetHasGone)
{
    // The focus check below needs a window that is really on screen.
    m_host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    CustomIconFileDialog picker(&m_host);

    pick(picker, QStringLiteral("选择浅色模式图标，下一步可裁切"));
    ASSERT_TRUE(picker.isShowing());
    EXPECT_EQ(picker.messageLabel()->text(), QStringLiteral("选择浅色模式图标，下一步可裁切"));
    EXPECT_EQ(picker.sheet()->geometry(),
        QRect((1200 - CustomIconFileDialog::kSheetWidth) / 2, (800 - CustomIconFileDialog::kSheetHeight) / 2,
            CustomIconFileDialog::kSheetWidth, CustomIconFileDialog::kSheetHeight));
    const QString photo = m_folder.filePath(QStringLiteral("photo.png"));
    picker.fileDialog()->setDirectory(m_folder.path());
    // The file name field has the keys: the path is typed there.
    auto *fileName = picker.fileDialog()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(fileName);
    EXPECT_TRUE(fileName->hasFocus());
    QTest::keyClicks(fileName, photo);
    // The button is looked up by its standard Open role, since its label has been replaced.
    QPushButton *use = picker.fileDialog()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->text(), QStringLiteral("使用图标"));
    use->click();
    // Nothing waits between the click and these checks, so the sheet must be hidden and the answer
    // delivered before click() returns.
    EXPECT_FALSE(picker.isShowing());
    EXPECT_EQ(m_answers, 1);
    EXPECT_EQ(m_chosen, std::optional<QString>(photo));

    // The same dialog opens again; Escape cancels it.
    QFileDialog *dialog = picker.fileDialog();
    pick(picker, QStringLiteral("选择深色模式图标，下一步可裁切"));
    ASSERT_TRUE(picker.isShowing());
    EXPECT_EQ(picker.fileDialog(), dialog);
    EXPECT_EQ(picker.messageLabel()->text(), QStringLiteral("选择深色模式图标，下一步可裁切"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(picker.isShowing());
    // pick() reset the counter, so this 1 is the cancel alone: a cancel answers too, with an empty
    // path.
    EXPECT_EQ(m_answers, 1);
    EXPECT_EQ(m_chosen, std::nullopt);
}

TEST_F(CustomIconFileDialogTest, ASecondPickWhileOneIsUpIsTurnedAwayLater)
{
    CustomIconFileDialog picker(&m_host);
    pick(picker, QStringLiteral("first"));
    ASSERT_TRUE(picker.isShowing());
    int refused = 0;
    picker.pick(QStringLiteral("second"), [&refused](const std::optional<QString> &path) {
        EXPECT_EQ(path, std::nullopt);
        ++refused;
    });
    // The refusal must not arrive inside pick() itself; it comes through the event loop, so a
    // caller is not called back while still making the call.
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused == 1; }, kDeadlineMs));
    // The refused pick leaves the first one as it was: still showing, with its own message and
    // still without an answer.
    EXPECT_TRUE(picker.isShowing());
    EXPECT_EQ(picker.messageLabel()->text(), QStringLiteral("first"));
    EXPECT_EQ(m_answers, 0);

    // Without a launcher window there is nothing to show a dialog in.
    CustomIconFileDialog orphan(nullptr);
    EXPECT_FALSE(orphan.prepare());
}

// The sheet is a file panel over the settings: its plate covers what lies beneath (here a test
// pattern) and it is dark in either scheme, as the glass it opens from.
TEST_F(CustomIconFileDialogTest, TheSheetCoversWhatLiesBeneathAndIsDarkInEitherScheme)
{
    for (const auto &scheme : schemetest::kSchemes) {
        SCOPED_TRACE(scheme.name);
        const schemetest::ScopedScheme scoped(scheme.dark);
        schemetest::PatternWindow host(QSize(1200, 800));
        ASSERT_TRUE(host.exposed);
        CustomIconFileDialog picker(&host);
        pick(picker, QStringLiteral("选择浅色模式图标，下一步可裁切"));
        ASSERT_TRUE(picker.isShowing());
        const QRect sheet = picker.sheet()->geometry();
        // The count of places where the host's pattern shows through the plate must be zero, so
        // even a slightly translucent plate fails.
        EXPECT_EQ(schemetest::patternShowingThroughPlate(host, host.pattern, sheet, 17), 0);
        // The host is grabbed, not the sheet, so the sample is the plate as composed over the
        // pattern. It is taken at mid-width, 4 pixels below the sheet's top edge.
        const QColor plate = host.grab().toImage().pixelColor(sheet.center().x(), sheet.top() + 4);
        // Lightness runs from 0 to 255, so a value under 80 is a dark plate, asked for in the
        // light scheme too.
        EXPECT_LT(plate.lightness(), 80);
        EXPECT_GE(
            schemetest::contrast(picker.messageLabel()->palette().color(QPalette::WindowText), plate), 7);
    }
}

} // namespace
