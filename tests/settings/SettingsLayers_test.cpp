/*
 * Checks how the settings panel and the permission centre behave as layers of the launcher view:
 * where they are placed, and which clicks close them or are swallowed. Each test opens a layer
 * through the model, settles, and then looks up the content the view made for it. A counter on the
 * model's hide callback tells a click that closed a layer from one that reached the launcher
 * behind.
 */
#include "SettingsTestSupport.h"
#include "settings/PermissionCenterPanel.h"
#include "settings/SettingsPanel.h"
#include "views/AlertBox.h"
#include "views/LauncherView.h"
#include "views/OverlayLayer.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The settings panel and the permission centre installed in the launcher's root view as the
// shell installs them, in a 1440 × 900 window.
class SettingsLayersTest : public ::testing::Test
{
protected:
    SettingsLayersTest()
    {
        LauncherModel &model = *counting.model;
        model.setScreenSize(QSizeF(1440, 900));
        // Counts requests to hide the launcher, so a test can prove that a click did not fall
        // through to it.
        model.onHide = [this] { ++hides; };
        view = std::make_unique<LauncherView>(model, *counting.sync);
        view->resize(1440, 900);
        view->setLayerContent(LauncherLayer::Settings,
            [&](QWidget *parent) { return new SettingsPanel(model, *counting.sync, parent); });
        view->setLayerContent(LauncherLayer::PermissionCenter,
            [&](QWidget *parent) { return new PermissionCenterPanel(model, *counting.sync, parent); });
        view->show();
        view->activateWindow();
        // EXPECT, because GoogleTest's ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    LauncherModel &model() { return *counting.model; }
    // Null while the layer has no content, as the last test expects after closing, so callers
    // check the result.
    QWidget *content(LauncherLayer layer)
    {
        return qobject_cast<OverlayLayer *>(view->layer(layer))->content();
    }

    void savePicture(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TILVANE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            view->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    // Declared before the view so that it is destroyed after it; the view and its panels refer to
    // this model.
    CountingModel counting;
    std::unique_ptr<LauncherView> view;
    int hides = 0;
};

TEST_F(SettingsLayersTest, TheSettingsPanelIsCentredAtItsSizeAndOpensOnItsFirstTabEachTime)
{
    model().setShowSettings(true);
    counting.settle();
    auto *panel = qobject_cast<SettingsPanel *>(content(LauncherLayer::Settings));
    ASSERT_NE(panel, nullptr);
    // Centred in the window: (1440 - 620) / 2 = 410 and (900 - 560) / 2 = 170.
    EXPECT_EQ(panel->geometry(), QRect(410, 170, 620, 560));
    savePicture(QStringLiteral("launcher-settings"));
    // Moves off the first tab, so that finding tab 0 after reopening proves a reset.
    panel->setTab(2);

    // A click on the dim closes it; the next opening shows the first tab.
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
    counting.settle();
    EXPECT_FALSE(model().showSettings());
    EXPECT_EQ(hides, 0);
    model().setShowSettings(true);
    counting.settle();
    // Fetched again, because the earlier pointer may not outlive the closing of the layer.
    panel = qobject_cast<SettingsPanel *>(content(LauncherLayer::Settings));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tab(), 0);
}

TEST_F(SettingsLayersTest, ThePermissionCentreKeepsClicksFromTheLauncherBehindIt)
{
    model().setShowPermissionCenter(true);
    counting.settle();
    auto *centre = qobject_cast<PermissionCenterPanel *>(content(LauncherLayer::PermissionCenter));
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->geometry(), view->rect());
    EXPECT_EQ(centre->alert()->geometry().center(), view->rect().center());
    savePicture(QStringLiteral("launcher-permission-centre"));

    // Empty space of the launcher would hide it; beside the alert nothing happens.
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, QPoint(100, 450));
    // The point (100, 450) lies left of the centred alert but inside the centre, which covers the
    // whole view and so has to absorb the click.
    counting.settle();
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(model().showPermissionCenter());
    clickButton(centre->closeButton());
    counting.settle();
    EXPECT_FALSE(model().showPermissionCenter());
    EXPECT_EQ(content(LauncherLayer::PermissionCenter), nullptr);
}

} // namespace
