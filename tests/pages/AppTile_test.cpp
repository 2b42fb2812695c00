/*
 * Puts a tile on a window and checks the values it hands its icon, the pixels it paints and what
 * its callbacks do to the model. A test prepares the model, calls build() and, where it reads icon
 * colours, waits for the pictures, since these arrive only after the tile is configured. The
 * model, the context and the precheck counter come from the base fixture and carry over from step
 * to step within a test, so the order of the steps matters.
 */
#include "TileTestSupport.h"
#include "pages/AppTile.h"
#include "pages/IconSurface.h"
#include "support/Waiting.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

using fixtures::appID;
using fixtures::appItem;
using fixtures::folderItem;
using tiletest::colourFor;

// Samples the middle pixel only, away from rounded or smoothed edges. The pixmap must not be null,
// as an empty image has no pixel to read.
QRgb colourOf(const QPixmap &pixmap)
{
    return pixmap.toImage().pixel(pixmap.width() / 2, pixmap.height() / 2);
}

QRgb rgbFor(const QString &id)
{
    return colourFor(id).rgb();
}

// A tile on a shown window, built from a catalogue of twenty applications A0…A19.
class AppTileTest : public tiletest::TileFixture
{
protected:
    AppTileTest()
    {
        QStringList names;
        for (int i = 0; i < 20; ++i)
            names << QStringLiteral("A%1").arg(i);
        model->setRecords(fixtures::catalogue(names));
        window.resize(400, 300);
        // The window is the tile's parent and deletes it. As a member of this class, the window
        // goes before the base fixture's context and model, so the tile never outlives them.
        tile = new AppTile(context, &window);
    }

    // Configures the same tile again on each call, so a second build within a test checks an
    // update of a living tile, with whatever it kept from before.
    void build(const LayoutItem &item, bool selected = false, bool editing = false)
    {
        AppTile::Fields fields;
        fields.item = item;
        fields.iconSize = 90;
        fields.selected = selected;
        fields.editing = editing;
        tile->configure(fields);
        tile->setSlot(QRectF(100, 60, 140, 124));
    }

    // The window drawn over black.
    QImage picture()
    {
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        // Drawing only the children leaves out the window's own background, so a pixel the tile
        // doesn't paint stays exactly black. The plate checks depend on that.
        window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    QWidget window;
    AppTile *tile;
};

TEST(AppTileFrameTest, FrameIsAtLeast120WideAndIconPlus34High)
{
    // An icon of 118 gives 130, which is 12 more; the same sum for 100 would be 112, so the
    // minimum of 120 holds. A second argument of 200 widens the frame but leaves the height at 60
    // + 34.
    EXPECT_EQ(GridPageMetrics::tileFrameSize(100), QSizeF(120, 134));
    EXPECT_EQ(GridPageMetrics::tileFrameSize(118), QSizeF(130, 152));
    EXPECT_EQ(GridPageMetrics::tileFrameSize(60, 200), QSizeF(200, 94));
}

TEST_F(AppTileTest, FolderShowsItsFirstNineShownMembers)
{
    model->setHidden({appID("A1"), appID("A5")});
    const QStringList members {
        "A0", "A1", "Gone", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11"};
    // Members are filtered before the cut to nine. The first twelve names lose A1, A5 and Gone,
    // which leaves exactly nine; with A11 there are ten, and the last is dropped. Cutting first
    // would leave only six.
    const struct
    {
        const char *name;
        QStringList members;
        QStringList shown;
    } rows[] = {
        {"twelve members, two hidden, one missing", members.mid(0, 12),
            {"A0", "A2", "A3", "A4", "A6", "A7", "A8", "A9", "A10"}},
        {"thirteen: the first nine of the remaining ten", members,
            {"A0", "A2", "A3", "A4", "A6", "A7", "A8", "A9", "A10"}},
        {"nothing shown", {"A1", "A5", "Gone"}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        build(folderItem(QStringLiteral("F"), QStringLiteral("Folder"), row.members));
        waitForPictures();
        const LauncherIcon &icon = tile->iconValues();
        EXPECT_TRUE(icon.isFolder);
        EXPECT_FALSE(icon.showRemoval);
        EXPECT_EQ(icon.title, QStringLiteral("Folder"));
        // Stops here on a mismatch, because the loop below indexes both lists by the same number.
        ASSERT_EQ(icon.folderImages.size(), row.shown.size());
        for (int i = 0; i < row.shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(colourOf(icon.folderImages[i]), rgbFor(appID(row.shown[i])));
        }
        // This holds for the row with nothing shown too, so the folder's own picture can't depend
        // on its having members.
        EXPECT_FALSE(icon.image.pixmap.isNull()) << "a folder can always be dragged";
    }
}

TEST_F(AppTileTest, PicturesArriveAfterTheFirstBuild)
{
    build(appItem("A3"));
    EXPECT_TRUE(tile->iconValues().image.pixmap.isNull()) << "nothing waits for a decode";
    EXPECT_EQ(tile->iconValues().title, QStringLiteral("A3"));
    waitForPictures();
    ASSERT_FALSE(tile->iconValues().image.pixmap.isNull());
    EXPECT_EQ(colourOf(tile->iconValues().image.pixmap), rgbFor(appID("A3")));
}

TEST_F(AppTileTest, RemovalBadgeFollowsThePrecheckAskedOncePerCatalogue)
{
    notRemovable << appID("A2");
    build(appItem("A1"), false, true);
    EXPECT_TRUE(tile->iconValues().showRemoval);
    build(appItem("A2"), false, true);
    EXPECT_FALSE(tile->iconValues().showRemoval);
    // One question for each of the two applications. The five further builds of A1 must be
    // answered from what was kept.
    EXPECT_EQ(prechecks, 2);
    for (int i = 0; i < 5; ++i)
        build(appItem("A1"), false, true);
    EXPECT_EQ(prechecks, 2) << "kept while the catalogue stands";
    // Removing A19, which the tile never showed, is enough to drop the kept answers: A1 is asked
    // about again and the count goes from 2 to 3.
    QHash<QString, AppRecord> changed = model->records();
    changed.remove(appID("A19"));
    model->setRecords(changed);
    build(appItem("A1"), false, true);
    EXPECT_EQ(prechecks, 3);
}

TEST_F(AppTileTest, AnApplicationFoundThroughALinkHandsTheLinkToItsCell)
{
    QHash<QString, AppRecord> records = model->records();
    const QString link = QStringLiteral("/home/u/Applications/A1.app");
    records[appID("A1")].listedPath = link;
    model->setRecords(records);
    build(appItem("A1"));
    EXPECT_EQ(tile->icon()->listedFile(), link);
    // The link stands in only as the file. The cell's identity stays the application's ID, which
    // the model looks items up by.
    EXPECT_EQ(tile->icon()->itemID(), appID("A1"));
    build(appItem("A2"));
    EXPECT_EQ(tile->icon()->listedFile(), appID("A2")) << "found as itself";
    build(folderItem(QStringLiteral("F"), QStringLiteral("Folder"), {"A1"}));
    EXPECT_EQ(tile->icon()->listedFile(), QStringLiteral("F")) << "a folder is no file";
}

TEST_F(AppTileTest, DraggedTileIsTransparentButKeepsItsSelectionPlate)
{
    window.show();
    build(appItem("A3"), true);
    waitForPictures();
    const QPoint iconCentre = tile->icon()->mapTo(&window, tile->icon()->iconRect().center().toPoint());
    // The second probe lies 20 in from the left and 14 above the bottom of the 124 high frame,
    // where the plate shows and the icon doesn't.
    const QPoint plateCorner = (tile->frame().topLeft() + QPointF(20, 110)).toPoint();
    QImage image = picture();
    EXPECT_EQ(image.pixel(iconCentre), rgbFor(appID("A3")));
    EXPECT_NE(image.pixel(plateCorner), qRgb(0, 0, 0)) << "the plate shows";

    model->beginDragging(appID("A3"));
    build(appItem("A3"), true);
    image = picture();
    EXPECT_NE(image.pixel(iconCentre), rgbFor(appID("A3")));
    // Comparing with the plate is stricter than the line above: a merely faded icon would differ
    // from its full colour but would still tint the plate.
    EXPECT_EQ(image.pixel(iconCentre), image.pixel(plateCorner)) << "only the plate is left";
    // The 120 wide frame is centred in the 140 wide slot, so its left edge is 100 + (140 - 120) /
    // 2 = 110.
    EXPECT_EQ(tile->frame(), QRectF(110, 60, 120, 124)) << "it keeps its place";

    build(appItem("A3"), false);
    EXPECT_EQ(picture().pixel(plateCorner), qRgb(0, 0, 0)) << "no plate without the selection";
}

TEST_F(AppTileTest, CallbacksActOnTheModel)
{
    window.show();
    QStringList uninstalls;
    // The tile was made from the context before this hook was set, and onRemove below must still
    // reach it.
    context.onRequestUninstall = [&](const QString &id) { uninstalls << id; };
    model->setItems({appItem("A0"), folderItem(QStringLiteral("F"), QStringLiteral("Folder"), {"A1", "A2"})});
    build(folderItem(QStringLiteral("F"), QStringLiteral("Folder"), {"A1", "A2"}));
    tile->iconValues().onClick();
    EXPECT_EQ(model->openFolderID(), QStringLiteral("F"));

    // Something has to be selected first, or the check that holding clears the selection would
    // pass without any work.
    model->setSelectedIndex(1);
    tile->iconValues().onHold();
    EXPECT_TRUE(model->isEditing());
    EXPECT_FALSE(model->selectedIndex());

    // The hold above left the model in edit mode, and that is what makes the next click launch
    // nothing.
    build(appItem("A0"), false, true);
    int launches = 0;
    model->onLaunchHide = [&] { ++launches; };
    tile->iconValues().onClick();
    EXPECT_EQ(launches, 0) << "a click in edit mode launches nothing";
    tile->iconValues().onRemove();
    EXPECT_EQ(uninstalls, QStringList {appID("A0")});
    tile->iconValues().onDragBegin();
    EXPECT_EQ(model->draggingID(), appID("A0"));
    tile->iconValues().onDragEnd(false);
    EXPECT_FALSE(model->draggingID());
}

// The tile's menu takes the pointer: the icon lets its hover go as the menu opens, since no
// leave reaches it when the menu closes with the pointer elsewhere (a second icon would then
// show grown beside the one the pointer rests on).
TEST_F(AppTileTest, TheMenuOfAHoveredIconEndsItsHover)
{
    build(appItem("A3"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QPoint icon = tile->icon()->mapTo(&window, tile->icon()->iconRect().center().toPoint());
    // Starting in the corner makes the next move cross into the icon, so that it gets an enter
    // event wherever the pointer was before.
    QTest::mouseMove(&window, QPoint(1, 1));
    QTest::mouseMove(&window, icon);
    ASSERT_TRUE(tile->icon()->isHovered());

    // The event carries the same point twice, in the tile's coordinates and on the screen.
    QContextMenuEvent menuEvent(
        QContextMenuEvent::Mouse, tile->mapFrom(&window, icon), window.mapToGlobal(icon));
    QApplication::sendEvent(tile, &menuEvent);
    QWidget *menu = nullptr;
    // The menu needn't be up when sendEvent returns, so this polls until a popup is visible. The
    // assertion also guards the use of the menu pointer below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            menu = QApplication::activePopupWidget();
            return menu && menu->isVisible();
        },
        TestWait::kDeadlineMs));
    EXPECT_FALSE(tile->icon()->isHovered());
    // An open popup would keep the pointer grabbed, so it is closed, and the pointer is parked
    // away from the icon.
    menu->close();
    QTest::mouseMove(&window, QPoint(1, 1));
}

TEST_F(AppTileTest, AccessibilityOffersOpenAndBeginEditing)
{
    window.show();
    model->setItems({folderItem(QStringLiteral("F"), QStringLiteral("Folder"), {"A1", "A2"}), appItem("A0")});
    build(folderItem(QStringLiteral("F"), QStringLiteral("Folder"), {"A1", "A2"}));
    // Fetched once and used to the end, so the same interface has to follow the tile when it is
    // rebuilt as another item in edit mode.
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(tile);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Folder"));
    EXPECT_EQ(element->childCount(), 0) << "children are left out outside edit mode";
    QAccessibleActionInterface *actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QStringLiteral("整理应用")));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->openFolderID(), QStringLiteral("F"));
    model->setSelectedIndex(0);
    actions->doAction(QStringLiteral("整理应用"));
    EXPECT_TRUE(model->isEditing());
    EXPECT_FALSE(model->selectedIndex());

    build(appItem("A0"), false, true);
    // No turn of the event loop runs between the build and the count, so the layout is settled by
    // hand before the badge is looked for.
    tile->icon()->layoutIfNeeded();
    EXPECT_EQ(element->childCount(), 1) << "the removal badge in edit mode";
}

} // namespace
