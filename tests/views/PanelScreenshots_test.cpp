/*
 * Builds a complete launcher view for a given saved state, puts one panel on show through the
 * model, and grabs the whole view as a picture. Each test follows the same order: makeView()
 * first, then the model calls that open the panel, then shoot(), and only then a look at the
 * layer's content, because shoot() waits until the pending synchronisation between model and view
 * is done. The checks on the grabbed result are few and concern sizes, positions and a sample
 * pixel; the picture itself is handed on for keeping.
 */
#include "ColouredBundles.h"
#include "PanelTestSupport.h"
#include "PictureFixtures.h"
#include "ViewTestSupport.h"
#include "motion/FrameClock.h"
#include "pages/FolderGridSurface.h"
#include "pages/IconPictureCache.h"
#include "pages/PagingSurface.h"
#include "support/Waiting.h"
#include "views/FolderPanel.h"
#include "views/LauncherView.h"
#include "views/ModelSync.h"
#include "views/OverlayLayer.h"
#include "views/PageOverview.h"
#include "views/PanelLayers.h"
#include "views/RenamePanel.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

// The panels as the launcher shows them: in the launcher view's layers over its wallpaper,
// column and dims, grabbed whole. With TILVANE_SCREENSHOTS naming a folder the pictures are
// written there, to be looked at (also under a real X server: QT_QPA_PLATFORM=xcb
// xvfb-run -a …).

namespace {

class PanelScreenshots : public ::testing::Test
{
protected:
    static constexpr QSize kScreen {1440, 900};

    PanelScreenshots()
    {
        const QStringList names {QStringLiteral("邮件"), QStringLiteral("备忘录"), QStringLiteral("地图"),
            QStringLiteral("音乐"), QStringLiteral("照片"), QStringLiteral("日历"), QStringLiteral("Safari"),
            QStringLiteral("终端"), QStringLiteral("计算器"), QStringLiteral("设置"), QStringLiteral("相机"),
            QStringLiteral("天气")};
        // Steps of 37 degrees give the twelve icons different hues: the first ten run from 0 to
        // 333, and the last two wrap round to 10 and 47. The saturation of 170 is what the folder
        // test relies on when it looks for a strongly coloured pixel.
        for (int i = 0; i < names.size(); ++i)
            ids << bundles.add(names[i], QColor::fromHsv((i * 37) % 360, 170, 230));
    }

    // A launcher view of `state` with the panels installed.
    void makeView(const SavedState &state)
    {
        // The objects are built in the order in which they depend on one another: the sync refers
        // to the model, the view to both. The model gets an empty persist operation, so these
        // tests hand it nothing that could store the state. The screen size, the wallpaper and the
        // view all use kScreen, and the positions checked later count on that.
        model = std::make_unique<LauncherModel>(state, false, LauncherModel::PersistOperation());
        model->setRecords(bundles.records());
        model->setScreenSize(QSizeF(kScreen));
        model->setWallpaper(PictureFixtures::desktopPicture(kScreen));
        sync = std::make_unique<ModelSync>(*model);
        view = std::make_unique<LauncherView>(*model, *sync, nullptr, &frames);
        view->resize(kScreen);
        PanelLayers::install(*view, &frames);
    }

    QWidget *content(LauncherLayer layer) const
    {
        // The layer asked for must be an OverlayLayer, since the result of the cast is used at
        // once. The content itself may have another type or be missing, which is why callers cast
        // it and check for null.
        return qobject_cast<OverlayLayer *>(view->layer(layer))->content();
    }

    // The checks in here are EXPECT and not ASSERT because the function returns a value, and a
    // fatal assertion can only be used in a function returning void. After a failed wait the
    // picture is therefore still taken and kept.
    QImage shoot(const QString &name)
    {
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sync->isPending(); }, TestWait::kDeadlineMs));
        QCoreApplication::processEvents();
        // The overview's miniatures show their icons once these are decoded.
        view->grab();
        // The grab above painted the miniatures once, and painting makes them request their
        // pictures; without it the pending count could be zero simply because nothing had been
        // asked for. An overview without a cache counts as ready. The second grab then shows the
        // icons.
        for (const PageOverview *overview : view->findChildren<PageOverview *>()) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !overview->pictures() || overview->pictures()->pendingCount() == 0; },
                TestWait::kDeadlineMs));
        }
        QCoreApplication::processEvents();
        const QImage shot = view->grab().toImage();
        viewtest::keepScreenshot(shot, name);
        return shot;
    }

    // Members are destroyed from the bottom up: the view goes before the sync and the model it
    // refers to, and the frame clock before the manual time it reads.
    ColouredBundles bundles;
    QStringList ids;
    ManualClock time;
    FrameClock frames {time, 60};
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<ModelSync> sync;
    std::unique_ptr<LauncherView> view;
};

TEST_F(PanelScreenshots, PageOverviewWithFourCards)
{
    SavedState state;
    QMap<QString, int> pages;
    // The first ten of the twelve applications are spread over three pages as 5, 3 and 2. The
    // items form one flat list, and itemPages assigns each identifier its page, counted from 0.
    const int perPage[] = {5, 3, 2};
    int next = 0;
    for (int page = 0; page < 3; ++page) {
        for (int i = 0; i < perPage[page]; ++i, ++next) {
            state.items.append(LayoutItem::app(ids[next]));
            pages.insert(ids[next], page);
        }
    }
    state.itemPages = pages;
    makeView(state);
    model->setIsEditing(true);
    model->openPageOverview();
    model->addPage(); // the fourth card: an empty page added here, deletable
    model->setPage(1);

    const QImage shot = shoot(QStringLiteral("page-overview"));
    auto *overview = qobject_cast<PageOverview *>(content(LauncherLayer::PageOverview));
    ASSERT_NE(overview, nullptr);
    ASSERT_EQ(model->overviewPageIDs().size(), 4);
    EXPECT_EQ(overview->metrics().columns, 4);
    EXPECT_DOUBLE_EQ(overview->metrics().cardSize.width(), 251);
    // A grab is measured in device pixels, so this equality holds at a device pixel ratio of 1.
    EXPECT_EQ(shot.size(), kScreen);
}

TEST_F(PanelScreenshots, OpenFolderWithTwoPages)
{
    const QString folderID = QStringLiteral("5D0C2B7A-1E3F-4A6B-9C8D-7E6F5A4B3C21");
    SavedState state;
    // Eleven applications go into the folder, enough to need a second page and with it the page
    // dots; the twelfth stays beside the folder on the page.
    state.items
        = {LayoutItem {folderID, LayoutItem::Kind::Folder, QStringLiteral("效率工具"), ids.mid(0, 11)},
            LayoutItem::app(ids[11])};
    makeView(state);
    model->setOpenFolderID(folderID);

    const QImage shot = shoot(QStringLiteral("open-folder"));
    auto *panel = qobject_cast<FolderPanel *>(content(LauncherLayer::OpenFolder));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->metrics().pageCount, 2);
    EXPECT_EQ(panel->size(), QSize(632, 632));
    EXPECT_NE(panel->pageDots(), nullptr);
    // The first icon shows at its cell, left of the sample icon's light centre.
    const QPointF inIcon = FolderPanelMetrics::cellCentre(0, 632, 116) + QPointF(-40, -17);
    // The cell's centre is given in the grid's coordinates, whereas the picture covers the whole
    // view, so the point has to be mapped before the pixel is read.
    const QPoint point = panel->grid()->mapTo(view.get(), inIcon.toPoint());
    EXPECT_GT(shot.pixelColor(point).saturation(), 100) << viewtest::describe(shot.pixelColor(point));
}

TEST_F(PanelScreenshots, RenameAlert)
{
    SavedState state;
    state.items = {LayoutItem::app(ids[0]), LayoutItem::app(ids[1])};
    makeView(state);
    model->setRenameTarget(ids[1]);

    shoot(QStringLiteral("rename-alert"));
    auto *alert = qobject_cast<RenamePanel *>(content(LauncherLayer::RenameAlert));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->name(), QStringLiteral("备忘录"));
    // As a QRectF the box has an exact centre, where QRect would round it to whole pixels. The
    // tolerance of half a pixel around (720, 450) allows for a box with an odd width or height.
    const QRectF box = alert->boxGeometry();
    EXPECT_NEAR(box.center().x(), kScreen.width() / 2, 0.5);
    EXPECT_NEAR(box.center().y(), kScreen.height() / 2, 0.5);
}

} // namespace
