/*
 * Checks the permission alert in two parts: the message and request rule as plain functions of the
 * probe's status, and the panel as a widget over a launcher window. The panel tests call open()
 * first, which builds a fresh model and a panel bound to it. Then they either change the model,
 * let it settle and read the widgets, or click and press keys and read the model. The last two
 * tests look at rendered pixels.
 */
#include "SettingsTestSupport.h"
#include "settings/PermissionCenterMessage.h"
#include "settings/PermissionCenterPanel.h"
#include "support/SchemeTesting.h"
#include "views/AlertBox.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The status phrase is inserted between the closing colon here and the full stop that begins
// kClosing, so a phrase must not end in a full stop of its own, though it may contain one, as the
// denied text does.
const QString kOpening = QStringLiteral("Tilvane只在需要的功能中请求系统权限。\n\n其他 App 数据：");
const QString kClosing = QStringLiteral(
    "。卸载管理会按所选应用检查关联文件；macOS 对其他 App "
    "的沙盒数据逐个授权。\n\n完整清理被隐私权限阻止时，需要在系统设置的完全"
    "磁盘访问列表中开启当前Tilvane。输入管理员密码不会打开这个开关；系统要求重启应用时，待清理清单会保留。");

TEST(PermissionCenterMessage, SaysTheProbesStatusBetweenTheTwoFixedParts)
{
    const struct
    {
        AppDataAccessStatus status;
        QString phrase;
    } rows[] = {
        {AppDataAccessStatus::NotChecked, "尚未检查"},
        {AppDataAccessStatus::Checking, "正在检查…"},
        {AppDataAccessStatus::Allowed, "示例目录已允许"},
        {AppDataAccessStatus::Denied,
            "未获授权。可在系统设置 → 隐私与安全性 → 完全磁盘访问中手动添加Tilvane"},
        {AppDataAccessStatus::NoContainer, "未发现当前账户的应用沙盒"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.phrase.toStdString());
        EXPECT_EQ(PermissionCenterMessage::text(row.status), kOpening + row.phrase + kClosing);
    }
}

TEST(PermissionCenterMessage, TheProbeMayBeRequestedOnlyWithApplicationsAndNotWhileItRuns)
{
    EXPECT_FALSE(PermissionCenterMessage::canRequest(AppDataAccessStatus::NotChecked, false));
    EXPECT_FALSE(PermissionCenterMessage::canRequest(AppDataAccessStatus::Checking, true));
    // A finished probe may be repeated whatever it found. Checking is left out because it blocks a
    // request even with applications present.
    for (const auto status : {AppDataAccessStatus::NotChecked, AppDataAccessStatus::Allowed,
             AppDataAccessStatus::Denied, AppDataAccessStatus::NoContainer})
        EXPECT_TRUE(PermissionCenterMessage::canRequest(status, true));
}

// The alert over a launcher window that counts the clicks reaching it.
class PermissionCenterPanelTest : public ::testing::Test
{
protected:
    // Qt passes a mouse press that a child widget ignores on to its parent, so a press the panel
    // lets through is counted here.
    class Launcher : public QWidget
    {
    public:
        int presses = 0;

    protected:
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    };

    // Fills the model before the panel is built, so the panel has to show the current state from
    // the start and not just later changes. A second call replaces the model, so the caller must
    // delete the earlier panel first, as it holds references into the old one. The assertion
    // leaves this function alone; the calling test goes on.
    void open(const QHash<QString, AppRecord> &records = {}, bool permissionSettings = true)
    {
        counting = std::make_unique<CountingModel>(SavedState(), permissionSettings);
        model().setRecords(records);
        model().setShowPermissionCenter(true);
        launcher.resize(800, 600);
        // The launcher owns the panel as its child, so the fixture keeps a plain pointer.
        panel = new PermissionCenterPanel(model(), *counting->sync, &launcher);
        panel->setGeometry(launcher.rect());
        panel->show();
        launcher.show();
        launcher.activateWindow();
        // Key presses and focus depend on the window being active, which the window system grants
        // some time after the request.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&launcher));
    }

    LauncherModel &model() { return *counting->model; }

    // Declared before the launcher so that it is destroyed after it: the launcher deletes the
    // panel, and the panel's model and sync must still exist then.
    std::unique_ptr<CountingModel> counting;
    Launcher launcher;
    PermissionCenterPanel *panel = nullptr;
};

TEST_F(PermissionCenterPanelTest, ShowsTheTitleMessageAndThreeButtons)
{
    open();
    // The expected list is the whole visible text of the alert in order, so an extra or hidden
    // button also changes the result.
    EXPECT_EQ(shownTexts(panel->alert()),
        (QStringList {
            "权限管理", kOpening + "尚未检查" + kClosing, "请求 / 检查权限", "完全磁盘访问设置…", "关闭"}));
    EXPECT_EQ(panel->alert()->width(), PermissionCenterPanel::kAlertWidth);
    EXPECT_EQ(panel->alert()->geometry().center(), launcher.rect().center());
}

TEST_F(PermissionCenterPanelTest, TheMessageAndTheRequestButtonFollowTheModel)
{
    open();
    EXPECT_FALSE(panel->requestButton()->isEnabled()) << "no application to probe yet";
    EXPECT_TRUE(panel->fullDiskAccessButton()->isEnabled());
    EXPECT_TRUE(panel->closeButton()->isEnabled());

    // One record is enough to allow a probe. The panel is read after settle(), since it need not
    // have followed the model by the time the setter returns.
    model().setRecords({{"/Applications/A.app", AppRecord("/Applications/A.app", "A", "a.id", QDateTime())}});
    counting->settle();
    EXPECT_TRUE(panel->requestButton()->isEnabled());

    model().setAppDataAccessStatus(AppDataAccessStatus::Checking);
    counting->settle();
    EXPECT_FALSE(panel->requestButton()->isEnabled());
    EXPECT_EQ(panel->messageLabel()->text(), kOpening + "正在检查…" + kClosing);

    model().setAppDataAccessStatus(AppDataAccessStatus::Denied);
    counting->settle();
    EXPECT_TRUE(panel->requestButton()->isEnabled());
    EXPECT_TRUE(panel->messageLabel()->text().contains(QStringLiteral("未获授权。")));
}

TEST_F(PermissionCenterPanelTest, EveryWayOutLeavesTheCentreClosed)
{
    open();
    clickButton(panel->closeButton());
    EXPECT_FALSE(model().showPermissionCenter());

    // Setting the flag is enough to open the centre again for the next way out; the same panel
    // serves all three.
    model().setShowPermissionCenter(true);
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(model().showPermissionCenter());

    model().setShowPermissionCenter(true);
    panel->fullDiskAccessButton()->setFocus();
    // The key goes to the button this time, so closing must also work when a child of the panel
    // has the focus and receives Escape first.
    QTest::keyClick(panel->fullDiskAccessButton(), Qt::Key_Escape);
    EXPECT_FALSE(model().showPermissionCenter()) << "Escape on a focused button";
}

TEST_F(PermissionCenterPanelTest, TheSettingsButtonOpensTheDesktopsSettingsClosesTheCentreAndHidesTheLauncher)
{
    open();
    int hides = 0;
    model().onHide = [&hides] { ++hides; };
    clickButton(panel->fullDiskAccessButton());
    EXPECT_FALSE(model().showPermissionCenter());
    EXPECT_EQ(*counting->settingsOpenings, 1);
    EXPECT_EQ(hides, 1);
}

TEST_F(PermissionCenterPanelTest, ADesktopWithoutPermissionSettingsIsOfferedNoSettingsButton)
{
    open({}, false);
    // The button still exists, and the panel still hands it out, but it is hidden and so drops out
    // of the shown texts.
    EXPECT_EQ(shownTexts(panel->alert()),
        (QStringList {"权限管理", kOpening + "尚未检查" + kClosing, "请求 / 检查权限", "关闭"}));
    EXPECT_FALSE(panel->fullDiskAccessButton()->isVisible());
}

TEST_F(PermissionCenterPanelTest, ClicksBesideTheAlertDoNotReachTheLauncher)
{
    open();
    // The click goes to the window and not to a widget, so Qt picks the receiver by position as it
    // does for a real click. The centre also stays open: a click outside the alert does not
    // dismiss it.
    QTest::mouseClick(launcher.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(launcher.presses, 0);
    EXPECT_TRUE(model().showPermissionCenter());
}

TEST_F(PermissionCenterPanelTest, Picture)
{
    open({{"/Applications/A.app", AppRecord("/Applications/A.app", "A", "a.id", QDateTime())}});
    // Without this the launcher would not be certain to paint its palette colour, and the exact
    // comparison at (20, 20) depends on it.
    launcher.setAutoFillBackground(true);
    QPalette backdrop = launcher.palette();
    backdrop.setColor(QPalette::Window, QColor(70, 100, 150));
    launcher.setPalette(backdrop);
    QCoreApplication::processEvents();
    const QImage image = launcher.grab().toImage();
    // The alert's material covers its middle; the launcher shows beside it undimmed.
    EXPECT_EQ(image.pixelColor(20, 20), QColor(70, 100, 150));
    EXPECT_NE(image.pixelColor(panel->alert()->geometry().topLeft() + QPoint(8, 40)), QColor(70, 100, 150));
    // The picture is written just when the variable names a folder; an ordinary run leaves no file
    // behind.
    const QString folder = qEnvironmentVariable("TILVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(QStringLiteral("permission-centre.png")));
}

// A system alert, not see-through glass: nothing of the page beneath (here a test pattern)
// shows through its plate, message or buttons, and it is light in the light scheme and dark
// in the dark one.
TEST_F(PermissionCenterPanelTest, CoversThePageBeneathInTheSchemeOfTheDesktop)
{
    for (const auto &scheme : schemetest::kSchemes) {
        SCOPED_TRACE(scheme.name);
        const schemetest::ScopedScheme scoped(scheme.dark);
        // Must come before open(), which destroys the model this panel refers to. In the first
        // pass the pointer is null and the delete does nothing. The scheme is set before both, so
        // the new panel is built in it.
        delete panel;
        open({{"/Applications/A.app", AppRecord("/Applications/A.app", "A", "a.id", QDateTime())}});
        // The pattern is a local child of the launcher: it is destroyed at the end of the pass and
        // detaches itself from its parent. Lowering it puts it beneath the panel, so any trace of
        // it within the box has come through the alert.
        schemetest::TestPattern pattern(&launcher);
        pattern.setGeometry(launcher.rect());
        pattern.lower();
        pattern.show();
        const QRect box = panel->alert()->geometry();
        EXPECT_EQ(schemetest::patternShowingThroughPlate(launcher, pattern, box, 13), 0);
        const QImage picture = launcher.grab().toImage();
        // Taken just below the top edge, so the sample is bare plate and not text; the message's
        // contrast is measured against the same colour.
        const QColor plate = picture.pixelColor(box.center().x(), box.top() + 4);
        EXPECT_EQ(panel->alert()->isDark(), scheme.dark);
        EXPECT_EQ(plate.lightness() < 128, scheme.dark);
        EXPECT_GE(
            schemetest::contrast(panel->messageLabel()->palette().color(QPalette::WindowText), plate), 7);
    }
}

} // namespace
