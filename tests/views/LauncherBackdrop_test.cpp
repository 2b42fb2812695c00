/*
 * Checks the strip that LauncherBackdrop paints at the height of the menu bar: its dims, its
 * picture, its clicks and its join with the launcher window below. Writes to the model only
 * schedule a ModelSync pass, and the widget takes over the new state when that pass runs, so tests
 * that grab or read it call settle() after writing. Clicks are judged by the model as it is at
 * that moment. Expected colours come from underBlack(), from the same wallpaper painted at full
 * screen size, or from the window itself.
 */
#include "ViewTestSupport.h"
#include "motion/FrameClock.h"
#include "platform/Clock.h"
#include "support/SchemeTesting.h"
#include "support/Waiting.h"
#include "uninstall/RemovalReport.h"
#include "views/LauncherBackdrop.h"
#include "views/LauncherDim.h"
#include "views/LauncherView.h"
#include "views/ModelSync.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using viewtest::describe;
using viewtest::near;
using viewtest::solid;
using viewtest::underBlack;

// A model on a small screen with a menu bar, the backdrop widget over its strip and the
// window's sync.
class LauncherBackdropTest : public ::testing::Test
{
protected:
    // The model is filled before the widget is built, so a first grab needs no settle(). The strip
    // is as wide as the 320-point screen and as high as its 24-point menu bar.
    LauncherBackdropTest()
    {
        model->setScreenSize(QSizeF(320, 240));
        model->setMenuBarHeight(24);
        model->setWallpaper(solid(QSize(64, 48), picture));
        backdrop = std::make_unique<LauncherBackdrop>(*model, sync);
        backdrop->resize(320, 24);
    }

    // Lets the sync pass of the writes so far run.
    void settle()
    {
        // qWaitFor keeps the event loop running, which lets the scheduled pass run, and gives up
        // at the deadline.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sync.isPending(); }, TestWait::kDeadlineMs));
    }

    // The order of these members matters: the sync is given the model and the backdrop is given
    // both, so they have to be destroyed in reverse. The picture colour is ready before the
    // constructor's body uses it.
    std::unique_ptr<LauncherModel> model = viewtest::quietModel();
    ModelSync sync {*model};
    std::unique_ptr<LauncherBackdrop> backdrop;
    const QColor picture {200, 160, 120};
};

TEST_F(LauncherBackdropTest, EachPanelAddsItsDimBackToFront)
{
    const QString folder = QStringLiteral("folder-id");
    const QString app = QStringLiteral("/Applications/Mail.app");
    const struct
    {
        const char *name;
        std::function<void(LauncherModel &)> setUp;
        QList<double> dims;
    } rows[] = {
        {"nothing open", [](LauncherModel &) {}, {}},
        {"page overview", [](LauncherModel &m) { m.setShowPageOverview(true); }, {LauncherDim::pageOverview}},
        {"folder", [&](LauncherModel &m) { m.setOpenFolderID(folder); }, {LauncherDim::folder}},
        // The alerts dim neither window.
        {"rename without a folder", [&](LauncherModel &m) { m.setRenameTarget(app); }, {}},
        {"rename of the open folder is done in place",
            [&](LauncherModel &m) {
                m.setOpenFolderID(folder);
                m.setRenameTarget(folder);
            },
            {LauncherDim::folder}},
        {"rename of another item over a folder",
            [&](LauncherModel &m) {
                m.setOpenFolderID(folder);
                m.setRenameTarget(app);
            },
            {LauncherDim::folder}},
        {"permission centre", [](LauncherModel &m) { m.setShowPermissionCenter(true); }, {}},
        {"every panel and alert",
            [&](LauncherModel &m) {
                // Written in the reverse of the stacking order, yet the list comes out back to
                // front, so it does not depend on the order of the writes. Eight writes give six
                // entries, as the rename and the permission centre add none.
                m.setUninstallReport(RemovalReport());
                m.setPendingUninstallID(app);
                m.setRenameTarget(app);
                m.setIconCropRequest(IconCropRequest());
                m.setShowPermissionCenter(true);
                m.setShowSettings(true);
                m.setOpenFolderID(folder);
                m.setShowPageOverview(true);
            },
            {0.12, 0.35, 0.52, 0.48, 0.4, 0.45}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // dimOpacities() reads the model it is given, so no widget, sync pass or settle() is
        // needed.
        auto fresh = viewtest::quietModel();
        row.setUp(*fresh);
        EXPECT_EQ(LauncherBackdrop::dimOpacities(*fresh), row.dims);
    }
}

TEST_F(LauncherBackdropTest, TheStripShowsThePictureUnderTheVeilAndTheDims)
{
    const auto pixel = [&] { return backdrop->grab().toImage().pixelColor(160, 12); };
    // The veil of 0.33 leaves 0.67 of each channel, so (200, 160, 120) becomes about (134, 107,
    // 80).
    QColor expected = underBlack(picture, {0.33});
    EXPECT_TRUE(near(pixel(), expected)) << describe(pixel()) << " instead of " << describe(expected);

    model->setShowSettings(true);
    model->setShowPageOverview(true);
    settle();
    // Each layer of black multiplies what is left by one minus its opacity, so this colour cannot
    // tell the order of the dims; the table test above does that.
    expected = underBlack(picture, {0.33, LauncherDim::pageOverview, LauncherDim::settings});
    EXPECT_TRUE(near(pixel(), expected)) << describe(pixel()) << " instead of " << describe(expected);

    // With the dims gone, only the gradient and its own veil of 0.18 are left to check.
    model->setShowSettings(false);
    model->setShowPageOverview(false);
    model->mutatePreferences([](Preferences &preferences) { preferences.useWallpaper = false; });
    settle();
    // The gradient's first colour sits in the screen's top-leading corner, which the
    // strip shows.
    const QColor corner = backdrop->grab().toImage().pixelColor(0, 0);
    expected = underBlack(LauncherWallpaper::gradientColours()[0], {0.18});
    EXPECT_TRUE(near(corner, expected, 4)) << describe(corner) << " instead of " << describe(expected);
}

TEST_F(LauncherBackdropTest, TheStripIsTheTopOfTheSameScreenSizedPicture)
{
    // A picture narrower than the screen with a colour for every row and column, so that
    // any other scale, offset or anchor shows.
    QImage gradient(160, 240, QImage::Format_RGB32);
    // The picture has half the screen's width and its full height. Columns stay below 160 and rows
    // below 240, so each number fits a colour channel.
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x, y, 255 - y));
    model->setWallpaper(gradient);
    settle();

    QImage screen(320, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&screen);
    // The reference is the wallpaper painted by its own class over the whole screen. No panel is
    // up, so the strip has no dims to add to it.
    LauncherWallpaper(gradient, true).paint(painter, QRectF(0, 0, 320, 240));
    painter.end();
    // The comparison below is exact, without a tolerance, so both images have to be in the same
    // format.
    const QImage strip = backdrop->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(strip.size(), QSize(320, 24));
    EXPECT_EQ(strip, screen.copy(0, 0, 320, 24));
}

TEST_F(LauncherBackdropTest, FollowsTheModelOnceTheSyncPassRuns)
{
    // The model changes at once, but the backdrop's state keeps its old values until settle() has
    // let the pass run.
    model->setOpenFolderID(QStringLiteral("folder-id"));
    model->setMenuBarHeight(30);
    // Nothing is read inside the announcement or before the pass.
    EXPECT_TRUE(backdrop->state().dims.isEmpty());
    settle();
    EXPECT_EQ(backdrop->state().dims, QList<double> {LauncherDim::folder});
    EXPECT_EQ(backdrop->state().menuBarHeight, 30);
    EXPECT_EQ(backdrop->sizeHint(), QSize(320, 30));

    const QImage newPicture = solid(QSize(8, 8), Qt::blue);
    model->setWallpaper(newPicture);
    settle();
    EXPECT_EQ(backdrop->state().wallpaper, LauncherWallpaper(newPicture, true));
}

TEST_F(LauncherBackdropTest, AClickOnTheStripHidesUnlessThePermissionCentreIsUp)
{
    // No hide installed yet: nothing happens.
    QTest::mouseClick(backdrop.get(), Qt::LeftButton, {}, QPoint(100, 10));

    int hides = 0;
    // The callback holds a reference to a local while the model belongs to the fixture, so it must
    // not be called once this test's body has ended.
    model->onHide = [&] { ++hides; };
    QTest::mouseClick(backdrop.get(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(hides, 1);
    QTest::mouseClick(backdrop.get(), Qt::RightButton, {}, QPoint(100, 10));
    EXPECT_EQ(hides, 1);

    // No settle() here: the click has to respect the model's value even before the pass.
    model->setShowPermissionCenter(true);
    QTest::mouseClick(backdrop.get(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(hides, 1);
    model->setShowPermissionCenter(false);

    // Below the strip, in a widget taller than it, is no part of the backdrop.
    backdrop->resize(320, 60);
    QTest::mouseClick(backdrop.get(), Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(hides, 1);
    // The last pixel that still counts: the strip covers x from 0 to 319 and y from 0 to 23.
    QTest::mouseClick(backdrop.get(), Qt::LeftButton, {}, QPoint(319, 23));
    EXPECT_EQ(hides, 2);
}

// Nothing marks where the strip meets the launcher window below it: whatever panels and
// alerts are up, in either scheme, the strip's lowest row has the colour of the window's top
// row.
TEST_F(LauncherBackdropTest, TheStripMeetsTheLauncherWindowWithoutABand)
{
    ManualClock clock;
    FrameClock frames {clock, 60};
    // The window shares the model and the sync with the backdrop, so one settle() brings both up
    // to date. It is given the frame clock, which is given the manual clock, so those two are
    // declared first and outlive it.
    LauncherView view(*model, sync, nullptr, &frames);
    view.resize(320, 240);
    const QString app = QStringLiteral("/Applications/Mail.app");
    const LayoutItem folderItem = LayoutItem::folder({app});
    const QString folder = folderItem.id;
    model->setItems({folderItem, LayoutItem::app(QStringLiteral("/Applications/Notes.app"))});
    const struct
    {
        const char *name;
        std::function<void(LauncherModel &)> setUp;
    } rows[] = {
        {"nothing open", [](LauncherModel &) {}},
        {"rename alert", [&](LauncherModel &m) { m.setRenameTarget(app); }},
        {"permission centre", [](LauncherModel &m) { m.setShowPermissionCenter(true); }},
        {"rename alert over a folder",
            [&](LauncherModel &m) {
                m.setOpenFolderID(folder);
                m.setRenameTarget(app);
            }},
        {"permission centre over the settings",
            [](LauncherModel &m) {
                m.setShowSettings(true);
                m.setShowPermissionCenter(true);
            }},
        {"folder", [&](LauncherModel &m) { m.setOpenFolderID(folder); }},
        {"rename alert over a folder, for an application outside it",
            [&](LauncherModel &m) {
                m.setOpenFolderID(folder);
                m.setRenameTarget(QStringLiteral("/Applications/Notes.app"));
            }},
        {"page overview", [](LauncherModel &m) { m.setShowPageOverview(true); }},
        {"icon crop", [](LauncherModel &m) { m.setIconCropRequest(IconCropRequest()); }},
        {"uninstall panel and result",
            [&](LauncherModel &m) {
                m.setPendingUninstallID(app);
                m.setUninstallReport(RemovalReport());
            }},
    };
    // One model serves every row here, because both widgets are tied to it. Whatever a row raises
    // has to be cleared in this list, or it would carry over into the rows after it and into the
    // next scheme.
    const auto reset = [](LauncherModel &m) {
        m.setRenameTarget(std::nullopt);
        m.setShowPermissionCenter(false);
        m.setShowSettings(false);
        m.setOpenFolderID(std::nullopt);
        m.setShowPageOverview(false);
        m.setIconCropRequest(std::nullopt);
        m.setPendingUninstallID(std::nullopt);
        m.setUninstallReport(std::nullopt);
    };
    for (const auto &scheme : schemetest::kSchemes) {
        const schemetest::ScopedScheme scoped(scheme.dark);
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(scheme.name) + ", " + row.name);
            reset(*model);
            row.setUp(*model);
            settle();
            const QImage strip = backdrop->grab().toImage();
            const QImage window = view.grab().toImage();
            // Near both ends and in the middle of the 320-wide strip. Row 23 is the strip's last
            // and row 0 the window's first; a difference of 1 is left for rounding.
            for (const int x : {2, 160, 317}) {
                const QColor above = strip.pixelColor(x, 23);
                const QColor below = window.pixelColor(x, 0);
                EXPECT_TRUE(near(above, below, 1))
                    << x << ": strip " << describe(above) << ", window " << describe(below);
            }
        }
    }
}

} // namespace
