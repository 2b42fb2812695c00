/*
 * Runs the launcher's settings on a real X server and clicks through them with xdotool, so input
 * arrives by the same route as a user's. The test starts a copy of itself on that display, builds
 * the launcher view over a counting model, and walks one path: choose a transition, switch tabs,
 * export, open and close the permission centre. Clicks take effect asynchronously, so most steps
 * wait on the model or panel before the next one. Later steps rely on earlier ones: the exported
 * file must hold the transition chosen at the start.
 */
#include "SettingsTestSupport.h"
#include "model/LayoutDocument.h"
#include "settings/AppearanceTab.h"
#include "settings/DataTab.h"
#include "settings/PermissionCenterPanel.h"
#include "settings/SettingsPanel.h"
#include "settings/SettingsTabButton.h"
#include "settings/TransitionCard.h"
#include "support/DisplayRerun.h"
#include "support/Waiting.h"
#include "views/LauncherView.h"
#include "views/OverlayLayer.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Set in the copy of this test that runs on the X server.
constexpr char kOnDisplay[] = "TILVANE_SETTINGS_ON_DISPLAY";

// Clicks through xdotool at the centre of `widget`, scrolled into view first.
bool click(QWidget *widget)
{
    // Only the nearest enclosing scroll area is moved. A widget without one, such as a tab button
    // outside the scrolled content, is clicked where it stands.
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(ancestor)) {
            scroll->ensureWidgetVisible(widget);
            break;
        }
    }
    // Lets pending layout and scrolling finish; otherwise the global position below could be the
    // one from before the scroll.
    QCoreApplication::processEvents();
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    if (QProcess::execute(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())})
        != 0)
        return false;
    // xdotool is another process, so its exit does not mean the pointer has arrived. Pressing
    // before the position matches could hit whatever lay under the old one.
    if (!QTest::qWaitFor([&] { return QCursor::pos() == at; }, TestWait::kDeadlineMs))
        return false;
    // True means only that xdotool sent the click. Callers still have to wait for its effect.
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}) == 0;
}

// The launcher's root view with the settings panel and the permission centre in their
// layers, on the X server, driven by the X server's own pointer.
TEST(SettingsEndToEnd, ChoosingExportingAndOpeningThePermissionCentreByPointer)
{
    // Without the marker this process only launches the copy and returns. The string repeats this
    // test's suite and name, so a rename has to change both.
    if (!DisplayRerun::isOnDisplay(kOnDisplay)) {
        DisplayRerun::run(kOnDisplay,
            QStringLiteral("SettingsEndToEnd.ChoosingExportingAndOpeningThePermissionCentreByPointer"));
        return;
    }
    // xdotool talks to the X server, so on another Qt platform its clicks would not reach this
    // window.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

    SavedState state;
    state.items = {LayoutItem::app(QStringLiteral("/Applications/Mail.app"))};
    state.hidden = {QStringLiteral("/Applications/Chess.app")};
    CountingModel counting(state);
    LauncherModel &model = *counting.model;
    model.setScreenSize(QSizeF(1280, 800));
    LauncherView view(model, *counting.sync);
    view.setGeometry(0, 0, 1280, 800);
    view.setLayerContent(LauncherLayer::Settings,
        [&](QWidget *parent) { return new SettingsPanel(model, *counting.sync, parent); });
    view.setLayerContent(LauncherLayer::PermissionCenter,
        [&](QWidget *parent) { return new PermissionCenterPanel(model, *counting.sync, parent); });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    model.setShowSettings(true);
    counting.settle();
    // Looks the content up afresh on each call. A layer without content gives null here, which the
    // ASSERT_NE after each cast catches.
    const auto content
        = [&view](LauncherLayer layer) { return qobject_cast<OverlayLayer *>(view.layer(layer))->content(); };
    auto *panel = qobject_cast<SettingsPanel *>(content(LauncherLayer::Settings));
    ASSERT_NE(panel, nullptr);
    const QString pictures = qEnvironmentVariable("TILVANE_SCREENSHOT_DIR");
    const auto picture = [&](const QString &name) {
        QCoreApplication::processEvents();
        if (!pictures.isEmpty())
            view.grab().save(QDir(pictures).filePath(name + QStringLiteral(".png")));
    };
    picture(QStringLiteral("xvfb-settings-appearance"));

    // A transition card: chosen and saved once.
    ASSERT_TRUE(click(panel->appearanceTab()->cards()[3]));
    // The fourth card is Flip. The wait comes before the save count, since click() can return
    // before Qt has handled the press.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.preferences().pageTransition == PageTransitionStyle::Flip; },
            TestWait::kDeadlineMs));
    EXPECT_EQ(counting.saves(), 1);

    // The applications tab, then the data tab.
    ASSERT_TRUE(click(panel->tabButtons()[1]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->tab() == 1; }, TestWait::kDeadlineMs));
    picture(QStringLiteral("xvfb-settings-applications"));
    ASSERT_TRUE(click(panel->tabButtons()[2]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->tab() == 2; }, TestWait::kDeadlineMs));
    picture(QStringLiteral("xvfb-settings-data"));

    // Export: the save panel is asked for; the chosen file receives the layout.
    ASSERT_TRUE(click(panel->dataTab()->exportButton()));
    ASSERT_TRUE(counting.panels->waitForPanel());
    QTemporaryDir chosen;
    const QString backup = chosen.filePath(QStringLiteral("Tilvane布局.json"));
    // Answers the panel with the chosen path. The file is opened right afterwards without a wait,
    // so the export must be on disk when this returns.
    counting.panels->close(QStringList {backup});
    QFile written(backup);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const SavedState exported = LayoutDocument::decodeOrThrow(written.readAll());
    EXPECT_EQ(exported.items, state.items);
    // Flip was chosen after `state` was made, so this shows that the export takes the model's
    // current preferences and not its initial ones.
    EXPECT_EQ(exported.preferences.pageTransition, PageTransitionStyle::Flip);

    // The permission centre takes the settings' place; its close button ends it.
    ASSERT_TRUE(click(panel->dataTab()->permissionButton()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.showPermissionCenter(); }, TestWait::kDeadlineMs));
    EXPECT_FALSE(model.showSettings());
    counting.settle();
    auto *centre = qobject_cast<PermissionCenterPanel *>(content(LauncherLayer::PermissionCenter));
    ASSERT_NE(centre, nullptr);
    picture(QStringLiteral("xvfb-permission-centre"));
    ASSERT_TRUE(click(centre->closeButton()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.showPermissionCenter(); }, TestWait::kDeadlineMs));
}

} // namespace
