/*
 * Checks the launcher's grid page from outside: where tiles stand, what clicks, holds, drags and
 * drops do, and which tile widgets are kept, handed on or deleted as content changes. The page
 * tests share a fixture that shows a real page in a window and counts hides and paging drags
 * through the model's callbacks. New items reach the page through configure, so a test edits the
 * item list first and then passes fresh content. Time is advanced by hand, with a clock tick where
 * a glide has to move on.
 */
#include "TileTestSupport.h"
#include "pages/AppTile.h"
#include "pages/GridPageMetrics.h"
#include "pages/IconSurface.h"
#include "pages/LauncherGridPage.h"
#include "pages/SettingsBackdropGrid.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using fixtures::appID;
using fixtures::appItem;
using fixtures::folderItem;

// Columns keep a fixed gap of 8 and are centred as a block, while rows share the height left over.
// A tile is the icon plus 34 high, so 114 for an icon of 80, and 57 leads from its top to its
// centre. The 24 taken off the height is 12 above and 12 below.
TEST(GridPageMetricsTest, ColumnsAreCentredAndRowsSpreadAtLeast12Apart)
{
    // 1000 wide, 7 columns of 120: a block of 888, so the first centre is at 56 + 60.
    EXPECT_DOUBLE_EQ(GridPageMetrics::tileCentre(0, {1000, 800}, 7, 5, 80, 120).x(), 116);
    EXPECT_DOUBLE_EQ(GridPageMetrics::tileCentre(8, {1000, 800}, 7, 5, 80, 120).x(), 116 + 128);
    // 600 high, 5 rows of 80-point icons: 576 / 5 − 114 = 1.2, raised to 12.
    EXPECT_DOUBLE_EQ(GridPageMetrics::rowGap(600, 5, 80), 12);
    // Index 7 starts the second row: 12 of margin, a pitch of 114 + 12 = 126 and half a tile make
    // 195.
    EXPECT_DOUBLE_EQ(GridPageMetrics::tileCentre(7, {1000, 600}, 7, 5, 80, 120).y(), 12 + 126 + 57);
    EXPECT_DOUBLE_EQ(GridPageMetrics::rowGap(800, 5, 80), (800 - 24) / 5.0 - 114);
    // A column count below 1 is taken as 1 rather than divided by.
    EXPECT_DOUBLE_EQ(GridPageMetrics::tileCentre(3, {400, 800}, 0, 0, 80, 120).y(),
        12 + 3 * (GridPageMetrics::rowGap(800, 1, 80) + 114) + 57);
}

// A page of Mail, Maps, Notes and a folder, 6 × 5, on a shown window.
class LauncherGridPageTest : public tiletest::TileFixture
{
protected:
    // The model gets its records before the items that name them, and the page is configured
    // before it is shown. With icons of 90 and tiles of 140 in 1000 by 700, the columns start at
    // 60 and are 148 apart; the row gap of 11.2 is raised to 12, for a pitch of 136.
    LauncherGridPageTest()
    {
        model->setRecords(fixtures::catalogue({"Mail", "Maps", "Notes", "Clock", "Chess"}));
        items = {appItem("Mail"), appItem("Maps"), appItem("Notes"),
            folderItem(QStringLiteral("TOOLS"), QStringLiteral("Tools"), {"Clock", "Chess"})};
        model->setItems(items);
        model->onHide = [this] { ++hides; };
        model->onPagingDrag
            = [this](qreal translation, bool ended) { pagingDrags << qMakePair(translation, ended); };
        page.resize(1000, 700);
        page.configure(content());
        page.show();
        page.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
    }

    // Reads the items and the edit mode afresh at each call, so a test that changes either must
    // configure the page again. The model's selection is not copied; a test that needs a selected
    // tile sets selectedIndex itself.
    LauncherGridPage::Content content() const
    {
        LauncherGridPage::Content c;
        c.iconSize = 90;
        c.tileWidth = 140;
        c.items = items;
        c.editing = model->isEditing();
        return c;
    }

    QWindow *window() { return page.windowHandle(); }

    QList<LayoutItem> items;
    int hides = 0;
    QList<QPair<qreal, bool>> pagingDrags;
    // Declared last so that it is destroyed first, while the inherited context and the counters
    // written by the callbacks still exist.
    LauncherGridPage page {context};
};

TEST_F(LauncherGridPageTest, TilesSitOnTheGrid)
{
    const QList<AppTile *> tiles = page.tiles();
    ASSERT_EQ(tiles.size(), 4);
    for (int i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i]->slot(), GridPageMetrics::slot(i, {1000, 700}, 6, 5, 90, 140));
        EXPECT_EQ(tiles[i]->fields().item, items[i]);
    }
}

TEST_F(LauncherGridPageTest, ClickOnEmptySpaceHidesOrEndsEditMode)
{
    // The four tiles fill only the first row. The fifth starts at 12 + 4 · 136 = 556, so y 600
    // lies in a row without tiles.
    const QPoint empty(500, 600);
    QTest::mouseClick(window(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(hides, 1);
    model->beginEditing();
    QTest::mouseClick(window(), Qt::LeftButton, {}, empty);
    EXPECT_FALSE(model->isEditing());
    EXPECT_EQ(hides, 1);
    // Between an icon and its caption is empty space too.
    AppTile *mail = page.tile(appID("Mail"));
    const QRectF icon = mail->icon()->iconRect();
    // Five points left of the drawn icon is still within the 140 wide tile, so this shows that a
    // tile does not take clicks over its whole width.
    const QPoint beside = mail->icon()->mapTo(&page, QPointF(icon.left() - 5, icon.center().y()).toPoint());
    QTest::mouseClick(window(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(hides, 2);
    EXPECT_TRUE(pagingDrags.isEmpty());
}

// Distance is counted from the press, not from where the drag was recognised, so the first report
// is already −12. Only the horizontal part is reported; the 3 points down leave no trace.
TEST_F(LauncherGridPageTest, DragOf12PointsPagesAndShorterOnesClick)
{
    const QPoint start(500, 600);
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    QTest::mouseMove(window(), start + QPoint(-11, 0));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, start + QPoint(-11, 0));
    EXPECT_TRUE(pagingDrags.isEmpty());
    EXPECT_EQ(hides, 1);

    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    QTest::mouseMove(window(), start + QPoint(-11, 0));
    QTest::mouseMove(window(), start + QPoint(-12, 0));
    QTest::mouseMove(window(), start + QPoint(-40, 3));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, start + QPoint(-60, 3));
    // The release at a new place reports that place as a move first.
    const QList<QPair<qreal, bool>> expected {{-12, false}, {-40, false}, {-60, false}, {-60, true}};
    EXPECT_EQ(pagingDrags, expected);
    EXPECT_EQ(hides, 1) << "a paging drag is no click";
}

// The hold lasts 0.6 seconds on the test's own clock. The release after it must not count as a
// click on the page, so hides stays 0.
TEST_F(LauncherGridPageTest, HoldingATileTurnsEditModeOnThroughThePage)
{
    AppTile *maps = page.tile(appID("Maps"));
    const QPoint icon = maps->icon()->mapTo(&page, maps->icon()->iconRect().center().toPoint());
    // Set beforehand so that the check below proves that entering edit mode clears the selection.
    model->setSelectedIndex(2);
    QTest::mousePress(window(), Qt::LeftButton, {}, icon);
    time.advance(0.6);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, icon);
    EXPECT_TRUE(model->isEditing());
    EXPECT_FALSE(model->selectedIndex());
    EXPECT_EQ(hides, 0);

    // The page, rebuilt in edit mode, wiggles its cells.
    page.configure(content());
    maps->icon()->layoutIfNeeded();
    EXPECT_TRUE(maps->icon()->isWiggling());
}

TEST_F(LauncherGridPageTest, SelectionPlateOnlyOnTheSelectedItem)
{
    LauncherGridPage::Content c = content();
    c.selectedIndex = 2;
    page.configure(c);
    for (AppTile *tile : page.tiles()) {
        SCOPED_TRACE(tile->fields().item.id.toStdString());
        EXPECT_EQ(tile->fields().selected, tile->fields().item.id == appID("Notes"));
    }
}

// A tile belongs to its item, not to its place: when Mail and Notes swap, each keeps its widget
// and the widget travels.
TEST_F(LauncherGridPageTest, TilesKeepTheirIdentityAndGlideToNewPlaces)
{
    AppTile *mail = page.tile(appID("Mail"));
    AppTile *notes = page.tile(appID("Notes"));
    const QRectF mailBefore = mail->slot();
    const QRectF notesBefore = notes->slot();
    // The folder is read from items while the new list is being built, before the assignment
    // replaces the old one.
    items = {appItem("Notes"), appItem("Maps"), appItem("Mail"), items[3]};
    page.configure(content());
    EXPECT_EQ(page.tile(appID("Mail")), mail);
    EXPECT_EQ(mail->slot(), mailBefore) << "starts from where it was";
    // At 0.09 seconds Mail must lie strictly between the first and third slots; at 0.19 both tiles
    // must stand exactly on their targets. A longer glide would need other times here.
    time.advance(0.09);
    clock.tick();
    EXPECT_GT(mail->slot().x(), mailBefore.x());
    EXPECT_LT(mail->slot().x(), notesBefore.x());
    time.advance(0.1);
    clock.tick();
    EXPECT_EQ(mail->slot(), notesBefore);
    EXPECT_EQ(notes->slot(), mailBefore);

    // An item that leaves takes its tile; a new one appears in place.
    items = {appItem("Notes"), appItem("Mail")};
    page.configure(content());
    EXPECT_EQ(page.tiles().size(), 2);
    EXPECT_EQ(page.tile(appID("Maps")), nullptr);
}

// Tiles of leaving applications are reused for arriving ones, so a change builds no widget it can
// avoid. A reused tile must drop all it showed before: item, icon, caption and accessible name.
// Here Notes keeps its own tile, Clock and Chess take those of Mail and Maps, and the folder's
// tile serves no application.
TEST_F(LauncherGridPageTest, TilesOfItemsThatLeaveShowTheItemsThatComeInTheirOwnPlaces)
{
    const QList<AppTile *> before = page.findChildren<AppTile *>();
    AppTile *notes = page.tile(appID("Notes"));
    // As a keystroke does: Mail, Maps and the folder leave, Notes stays, Clock and Chess come.
    items = {appItem("Clock"), appItem("Notes"), appItem("Chess")};
    page.configure(content());

    const QList<AppTile *> tiles = page.tiles();
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(page.findChildren<AppTile *>().size(), 3) << "the folder's tile went";
    EXPECT_EQ(tiles[1], notes);
    const QStringList titles {QStringLiteral("Clock"), QStringLiteral("Notes"), QStringLiteral("Chess")};
    for (int index = 0; index < tiles.size(); ++index) {
        SCOPED_TRACE(index);
        AppTile *tile = tiles[index];
        EXPECT_TRUE(before.contains(tile)) << "no tile made anew";
        EXPECT_NE(tile->fields().item.isFolder(), true);
        EXPECT_EQ(tile->fields().item.id, items[index].id);
        EXPECT_EQ(tile->icon()->itemID(), items[index].id);
        EXPECT_EQ(tile->icon()->caption(), titles[index]);
        EXPECT_EQ(tile->accessibleName(), titles[index]);
        EXPECT_TRUE(tile->isVisible());
        if (tile == notes)
            continue; // it glides from its old place
        // A tile that shows another item stands where that item belongs at once.
        const QRectF slot = GridPageMetrics::slot(index, {1000, 700}, 6, 5, 90, 140);
        EXPECT_EQ(tile->slot(), slot);
        // Early enough that a glide would still be under way, so a reused tile that glided would
        // be caught off its slot.
        time.advance(0.05);
        clock.tick();
        EXPECT_EQ(tile->slot(), slot) << "it does not glide";
    }
}

// Mail's is the one application tile set free when Clock arrives, so Clock would take it if the
// pointer were not on it. Keeping it out of reuse prevents a press begun on Mail from ending on
// Clock.
TEST_F(LauncherGridPageTest, ATileThePointerRestsOnOrPressesKeepsItsItem)
{
    struct Row
    {
        const char *name;
        std::function<void(QWindow *, QPoint)> touch;
    };
    const QList<Row> rows {
        {"hovered", [](QWindow *window, QPoint at) { QTest::mouseMove(window, at); }},
        {"pressed", [](QWindow *window, QPoint at) { QTest::mousePress(window, Qt::LeftButton, {}, at); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        items = {appItem("Mail"), appItem("Maps"), appItem("Notes")};
        page.configure(content());
        AppTile *mail = page.tile(appID("Mail"));
        ASSERT_NE(mail, nullptr);
        const QPoint centre = mail->icon()->mapTo(&page, mail->icon()->rect().center());
        row.touch(window(), centre);
        // A touch that missed the icon would leave the tile free for reuse, and the check below
        // would then test the wrong case.
        ASSERT_TRUE(mail->icon()->isHovered() || mail->icon()->isPressed());

        items = {appItem("Clock"), appItem("Maps"), appItem("Notes")};
        page.configure(content());
        EXPECT_NE(page.tile(appID("Clock")), mail) << "another item under the pointer gets a tile of its own";
        // Ends the press and the hover before the next row. The columns end at 60 + 880 = 940, so
        // x 990 is clear of them.
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(990, 690));
        QTest::mouseMove(window(), QPoint(990, 690));
    }
}

TEST_F(LauncherGridPageTest, APageThatIsNotLiveKeepsItsContentAndBuildsTilesWhenLiveAgain)
{
    page.setLive(false);
    EXPECT_TRUE(page.tiles().isEmpty());
    EXPECT_TRUE(page.findChildren<AppTile *>().isEmpty());

    // A new content while far away builds nothing, and is what shows once live.
    items = {appItem("Notes"), appItem("Mail")};
    page.configure(content());
    EXPECT_TRUE(page.findChildren<AppTile *>().isEmpty());
    EXPECT_EQ(page.content().items, items);

    // Tiles are built from the content stored last, not from what the page showed when it was put
    // away, and stand in their slots without any time passing.
    page.setLive(true);
    const QList<AppTile *> tiles = page.tiles();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->fields().item.id, appID("Notes"));
    EXPECT_EQ(tiles[1]->fields().item.id, appID("Mail"));
    EXPECT_EQ(tiles[1]->slot(), GridPageMetrics::slot(1, {1000, 700}, 6, 5, 90, 140));
    EXPECT_TRUE(tiles[0]->isVisible());
    // Live again without a change: the same tiles.
    page.setLive(true);
    EXPECT_EQ(page.tiles(), tiles);
}

// Kept tiles wait inside the window of their pages, so that keeping and taking them moves no
// widget between windows; the window may go first and takes them along.
TEST_F(LauncherGridPageTest, KeptTilesStayInTheWindowOfTheirPagesAndGoWithIt)
{
    // The inner page belongs to this window and is destroyed with it, so inner must not be used
    // after the reset below.
    auto window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    auto *inner = new LauncherGridPage(context, window.get());
    inner->resize(1000, 700);
    inner->configure(content());
    window->show();
    const QPointer<AppTile> mail(inner->tile(appID("Mail")));
    ASSERT_TRUE(mail);
    inner->setLive(false);
    ASSERT_EQ(context.spareTiles().count(), 4);
    EXPECT_EQ(mail->window(), window.get());
    EXPECT_FALSE(mail->isVisible());
    EXPECT_TRUE(inner->findChildren<AppTile *>().isEmpty());

    // The store must notice that its tiles were deleted along with the window; emptying it
    // afterwards finds nothing left to delete and must not reach for them.
    window.reset();
    EXPECT_FALSE(mail);
    EXPECT_EQ(context.spareTiles().count(), 0);
    context.spareTiles().empty();
    // Kept again later, tiles find a place of their own.
    QPointer<AppTile> notes(page.tile(appID("Notes")));
    page.setLive(false);
    EXPECT_EQ(context.spareTiles().count(), 4);
    EXPECT_TRUE(notes);
}

// Spare tiles belong to the context, so the widgets of one page can serve another. Of the four
// kept, Clock and Chess take two and two remain, one of them the folder's.
TEST_F(LauncherGridPageTest, TheTilesOfAPageLetGoShowTheItemsOfThePageBuiltNext)
{
    const QList<AppTile *> applications {
        page.tile(appID("Mail")), page.tile(appID("Maps")), page.tile(appID("Notes"))};
    // The pictures must have arrived first, or their absence after the clean-up below would prove
    // nothing.
    waitForPictures();
    page.setLive(false);
    ASSERT_EQ(context.spareTiles().count(), 4);
    EXPECT_TRUE(page.findChildren<AppTile *>().isEmpty());
    // Kept aside, tiles watch no pictures: those of the page let go can go.
    context.keepOnlyWatchedPictures();
    EXPECT_FALSE(context.pictures().picture(appID("Mail"), 1).has_value());

    // Another page takes the kept tiles for its applications (a folder never takes one) and
    // shows its own items in their places, as new tiles would.
    LauncherGridPage next(context, &page);
    next.resize(1000, 700);
    LauncherGridPage::Content shown = content();
    shown.items = {appItem("Clock"), folderItem(QStringLiteral("GAMES"), QStringLiteral("Games"), {"Chess"}),
        appItem("Chess")};
    next.configure(shown);
    next.show();
    const QList<AppTile *> tiles = next.tiles();
    ASSERT_EQ(tiles.size(), 3);
    const QStringList titles {QStringLiteral("Clock"), QStringLiteral("Games"), QStringLiteral("Chess")};
    for (int index = 0; index < tiles.size(); ++index) {
        SCOPED_TRACE(index);
        AppTile *tile = tiles[index];
        EXPECT_EQ(applications.contains(tile), index != 1);
        EXPECT_EQ(tile->parentWidget(), &next);
        EXPECT_EQ(tile->fields().item.id, shown.items[index].id);
        EXPECT_EQ(tile->icon()->caption(), titles[index]);
        EXPECT_EQ(tile->accessibleName(), titles[index]);
        EXPECT_TRUE(tile->isVisible());
        EXPECT_EQ(tile->slot(), GridPageMetrics::slot(index, {1000, 700}, 6, 5, 90, 140));
    }
    EXPECT_EQ(context.spareTiles().count(), 2);

    // Letting them go deletes them.
    QPointer<AppTile> kept(context.spareTiles().take(appItem("Maps"), &page));
    ASSERT_TRUE(kept);
    context.spareTiles().keep(kept);
    context.spareTiles().empty();
    EXPECT_EQ(context.spareTiles().count(), 0);
    EXPECT_FALSE(kept);
}

// The events are made by hand and sent straight to the page, so no drag of the window system is
// needed. The same text is offered twice: what decides is whether the model has a drag running.
TEST_F(LauncherGridPageTest, DropsOnTheBackgroundCommitARunningDragOnly)
{
    QMimeData data;
    data.setText(appID("Mail"));
    const QPointF empty(500, 600);
    QDragEnterEvent enter(empty.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&page, &enter);
    EXPECT_FALSE(enter.isAccepted()) << "no drag of the model runs";

    model->beginDragging(appID("Mail"));
    // Reset after the drag has begun, so that the count covers the drop alone.
    saves = 0;
    QDragEnterEvent accepted(empty.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&page, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    EXPECT_EQ(accepted.dropAction(), Qt::CopyAction) << "taken as a move";
    QDropEvent drop(empty, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&page, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(model->draggingID());
    EXPECT_EQ(saves, 1);
}

TEST_F(LauncherGridPageTest, DragsBesideATilesSlotBelongToThePage)
{
    // The tile's widget keeps room around its slot for motion; a drag there is the page's.
    AppTile *mail = page.tile(appID("Mail"));
    // Slots are in the page's coordinates and events in the tile's, hence the subtraction. The
    // assertion below makes sure that the point, though 3 left of the slot, is still on the tile's
    // widget.
    const QPointF beside = QPointF(mail->slot().left() - 3, mail->slot().center().y()) - QPointF(mail->pos());
    ASSERT_TRUE(mail->rect().contains(beside.toPoint()));
    model->beginDragging(appID("Maps"));
    QMimeData data;
    data.setText(appID("Maps"));
    QDragEnterEvent enter(beside.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    // Qt offers an enter that a widget leaves unaccepted to its parent, which is how the page can
    // get an event sent to the tile.
    QCoreApplication::sendEvent(mail, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(beside, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(mail, &drop);
    EXPECT_FALSE(model->draggingID()) << "the page's background ended the drag";
    EXPECT_EQ(fixtures::names(model->items()), (QStringList {"Mail", "Maps", "Notes", "TOOLS"}));
}

TEST_F(LauncherGridPageTest, TileDropsReadTheTextAndIgnoreStrangers)
{
    AppTile *notes = page.tile(appID("Notes"));
    // 40 right of the middle of Notes, so the dropped item goes after it: Mail leaves the first
    // place and the order becomes Maps, Notes, Mail, TOOLS. No drag of the model is begun; the
    // text alone is enough.
    const QPointF onNotes = notes->slot().center() - QPointF(notes->pos()) + QPointF(40, 0);
    const auto dropOnNotes = [&](const QString &text) {
        QMimeData data;
        data.setText(text);
        // A drop goes to the widget that accepted the drag's entry.
        QDragEnterEvent enter(onNotes.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(notes, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(onNotes, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(notes, &drop);
        return drop.isAccepted();
    };
    saves = 0;
    EXPECT_FALSE(dropOnNotes(QStringLiteral("/etc/passwd")));
    // Clock is a known application but sits in the folder, not among the page's own items, so it
    // is refused like a text that names nothing.
    EXPECT_FALSE(dropOnNotes(appID("Clock")));
    EXPECT_FALSE(dropOnNotes(QString(5000, u'x')));
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(model->items(), items);
    EXPECT_TRUE(dropOnNotes(appID("Mail")));
    EXPECT_EQ(fixtures::names(model->items()), (QStringList {"Maps", "Notes", "Mail", "TOOLS"}));
    EXPECT_EQ(saves, 1);
}

// The backdrop gets the page's size and metrics, so a point found on a live tile can be looked up
// unchanged in the backdrop's picture.
TEST_F(LauncherGridPageTest, SettingsBackdropLinesUpWithTheLivePage)
{
    waitForPictures();
    SettingsBackdropGrid backdrop(context);
    backdrop.resize(page.size());
    backdrop.setMetrics(90, 140);
    // Only the children are drawn, over a black ground, so the translucent plate of a folder comes
    // out as one fixed colour that can be compared.
    const auto picture = [&] {
        QImage image(backdrop.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        backdrop.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    QImage image = picture();
    for (const QString &name : {QStringLiteral("Mail"), QStringLiteral("Notes")}) {
        SCOPED_TRACE(name.toStdString());
        AppTile *tile = page.tile(appID(name));
        const QPoint centre = tile->icon()->mapTo(&page, tile->icon()->iconRect().center().toPoint());
        EXPECT_EQ(image.pixel(centre), tiletest::colourFor(appID(name)).rgb());
    }
    // A folder sits on its translucent plate, its members on the tile's grid.
    AppTile *tools = page.tile(QStringLiteral("TOOLS"));
    const QRectF icon = tools->icon()->iconRect().translated(QPointF(tools->icon()->mapTo(&page, QPoint())));
    const QPoint plate = (icon.topLeft() + QPointF(icon.width() / 2, 4)).toPoint();
    EXPECT_EQ(image.pixel(plate), QColor::fromRgbF(0.12f, 0.12f, 0.12f).rgb());
    // For an icon 90 wide, 26 · 90 / 128 = 18.3 points in from the corner lies on the folder's
    // first member.
    const QPoint firstMember = (icon.topLeft() + QPointF(26, 26) * icon.width() / 128).toPoint();
    EXPECT_EQ(image.pixel(firstMember), tiletest::colourFor(appID("Clock")).rgb());

    // Titles below the icons only while names are shown.
    const QRect title
        = tools->icon()->captionRect().translated(QPointF(tools->icon()->mapTo(&page, QPoint()))).toRect();
    // Counts pixels brighter than middle grey; the ground and the plate are far darker, so these
    // come from the caption.
    const auto lightPixels = [&](const QImage &shot) {
        int light = 0;
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x)
                light += qGray(shot.pixel(x, y)) > 128;
        return light;
    };
    EXPECT_GT(lightPixels(image), 10);
    // The title's rectangle was measured while names were shown and is searched again. A new
    // picture is needed, as image still holds the earlier state.
    model->mutatePreferences([](Preferences &p) { p.showNames = false; });
    EXPECT_EQ(lightPixels(picture()), 0);
}

} // namespace
