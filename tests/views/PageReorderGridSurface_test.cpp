/*
 * Tests a grid of page cards at three levels: the slot arithmetic as pure functions, the
 * conversion of a card's picture on plain images, and a live surface bound to a launcher model.
 * The fixture owns the model, a window and the surface, and counts saves and content requests.
 * Tests act by mouse, by hand-made drag events or through accessibility actions, then read the
 * order back from the model and the state from the cards. Where a test changes the model directly,
 * a refresh or configure call carries the change to the cards before their look is checked. Slides
 * and click intervals run on two separate manual clocks.
 */
#include "PanelTestSupport.h"
#include "ViewTestSupport.h"
#include "model/LauncherModelDragFixture.h"
#include "motion/FrameClock.h"
#include "motion/MotionPreferences.h"
#include "views/GlassMetrics.h"
#include "views/LauncherDim.h"
#include "views/PageReorderCard.h"
#include "views/PageReorderGridSurface.h"
#include "views/PageReorderSlots.h"
#include "views/SoftShadow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The expected positions below follow from this size: with gaps of 32 across and 30 down, the
// second column starts at 200 + 32 = 232 and the second row at 150 + 30 = 180.
const QSizeF kCard(200, 150);

// Slots fill row by row and are relative to the grid, so slot 0 starts at (0, 0). The room around
// the grid is added by the surface, not here.
TEST(PageReorderSlots, LayCardsOnAFixedGridWithGapsAndNoMargin)
{
    // Three pages and the add card on two columns.
    EXPECT_EQ(PageReorderSlots::slot(0, 2, kCard), QRectF(0, 0, 200, 150));
    EXPECT_EQ(PageReorderSlots::slot(1, 2, kCard), QRectF(232, 0, 200, 150));
    EXPECT_EQ(PageReorderSlots::slot(2, 2, kCard), QRectF(0, 180, 200, 150));
    EXPECT_EQ(PageReorderSlots::slot(3, 2, kCard), QRectF(232, 180, 200, 150));
}

// A border belongs to the later card. The column gap runs from 200 to 232, so x = 216 already
// gives column 1; the row gap runs from 150 to 180, so y = 165 already gives row 1. Points outside
// the grid count for the nearest column and row.
TEST(PageReorderSlots, DropIndexBordersRunThroughTheMiddleOfTheGaps)
{
    const struct
    {
        const char *name;
        QPointF point;
        int expected;
    } rows[] = {
        {"just left of the column gap's middle", {215, 10}, 0},
        {"the column gap's middle", {216, 10}, 1},
        {"just above the row gap's middle", {10, 164.9}, 0},
        {"the row gap's middle", {10, 165}, 2},
        {"beyond the last column", {5000, 10}, 1},
        {"left of the first column", {-300, 10}, 0},
        {"above the first row", {300, -500}, 1},
        {"the add card's slot", {300, 250}, 2},
        {"far below the last card", {10, 1e12}, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The last argument counts the pages without the add card, so the largest result is 2: the
        // add card's slot, index 3, falls back to it. In the row with 1e12, dividing by the row
        // step of 180 gives over five billion, more than a 32-bit int holds, so the bound has to
        // apply before any narrowing.
        EXPECT_EQ(PageReorderSlots::dropIndex(row.point, 2, kCard, 3), row.expected);
    }
}

// A window with the surface of an overview over a small launcher: pages "A B", "C", "D"
// on a 2 × 2 grid, edit mode on and the overview open. Saves go to layout.json in a
// temporary folder, so that what lands on disk can be compared.
class SurfaceTest : public ::testing::Test
{
protected:
    SurfaceTest()
        : frames(time, 60)
    {
        setUp({QStringLiteral("A B"), QStringLiteral("C"), QStringLiteral("D")});
    }

    // Each string is one page and each word in it an application, whose name serves as item id and
    // record key alike. The page number goes into itemPages, which is what places an item on its
    // page.
    void setUp(const QStringList &pages)
    {
        SavedState state;
        QMap<QString, int> itemPages;
        QHash<QString, AppRecord> records;
        for (int page = 0; page < pages.size(); ++page) {
            for (const QString &name : pages[page].split(u' ', Qt::SkipEmptyParts)) {
                state.items.append(LayoutItem::app(name));
                itemPages.insert(name, page);
                records.insert(name, AppRecord(name, name, QString(), QDateTime()));
            }
        }
        state.itemPages = itemPages;
        state.preferences.columns = 2;
        state.preferences.rows = 2;
        model = std::make_unique<LauncherModel>(state, false, [this](const SavedState &saved) {
            ++saves;
            StateStore::saveIn(folder.path(), saved);
        });
        model->setRecords(records);
        model->setIsEditing(true);
        model->openPageOverview();
        // Counting starts here, so a save made by the steps above does not show in a test's count.
        saves = 0;

        window.resize(900, 800);
        surface = std::make_unique<PageReorderGridSurface>(frames, clock, &window);
        // At (0, 0) the surface shares its coordinates with the window, so slotCentre() serves
        // both. The width fits two columns exactly: 232 + 200 for the cards and 24 on either side
        // make 480.
        surface->setGeometry(0, 0, 480, 600);
        configure();
        surface->show();
    }

    // Tests call this again with the same arguments to bring a changed model to the cards, or with
    // another card size to lay out a new grid.
    void configure(QSizeF card = kCard)
    {
        surface->configure(
            *model, 2, card,
            [this](int index) {
                // This counts requests for a page's content, not paintings: the returned function
                // runs later, when a card is rendered, and renderCount() counts that. The hue, 40
                // times the page's index, lets a screenshot tell the pages apart.
                ++contentsMade;
                return [index](QPainter &painter, const QRectF &rect) {
                    painter.fillRect(rect, QColor::fromHsv(40 * index, 200, 200));
                };
            },
            [](QPainter &painter, const QRectF &rect) { painter.fillRect(rect, Qt::gray); });
    }

    // Has to run before click() and dragFrom(), which send their events to windowHandle(); that is
    // null until the window has been created natively. A failed assertion here leaves this helper,
    // not the calling test.
    void showWindow()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The centre of slot `index` in the window.
    static QPoint slotCentre(int index)
    {
        // The slot is relative to the grid, so the surface's bleed is added on both axes: slot 0
        // has its centre at (100, 75) plus the bleed.
        return (PageReorderSlots::slot(index, 2, kCard).center()
            + QPointF(PageReorderGridSurface::kBleed, PageReorderGridSurface::kBleed))
            .toPoint();
    }

    // The surface takes the time of a click from `clock`, so `at` decides whether two clicks
    // belong together, however fast the test itself runs. It must be set before the press.
    void click(QPoint point, double at)
    {
        clock.set(at);
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, point);
    }

    // Looks the page up by its place in the current order, so the answer changes as soon as pages
    // move. To follow one page through a move, keep its id in a variable first. An index out of
    // range gives a null id.
    QUuid page(int index) const { return model->overviewPageIDs().value(index); }

    // The pages' first items in page order, for comparing orders.
    QString order() const
    {
        // Every item of a page is listed, with spaces between items and bars between pages, and a
        // page without items reads "-". The fixture starts as "A B | C | D".
        QStringList words;
        for (int i = 0; i < model->overviewPageIDs().size(); ++i) {
            QStringList names;
            for (const LayoutItem &item : model->itemsOnPage(i))
                names << item.id;
            words << (names.isEmpty() ? QStringLiteral("-") : names.join(u' '));
        }
        return words.join(QStringLiteral(" | "));
    }

    // A file that is absent or cannot be opened gives an empty array. Two empty results compare
    // equal, so a comparison means something only once a save has written the file.
    QByteArray layoutFile() const
    {
        QFile file(folder.path() + QStringLiteral("/layout.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Sends a drag event of `type` carrying `data` at `point` of the surface; returns
    // whether the surface took it.
    bool sendDrag(QEvent::Type type, QPointF point, const QMimeData *data)
    {
        // Each kind of drag event needs its own event class, since handlers receive it as that
        // class. The events go straight to the surface, so `point` includes the bleed around the
        // grid. Enter and move round it to whole points; a drop keeps the fraction.
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(point.toPoint(), Qt::MoveAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(surface.get(), &event);
            return event.isAccepted();
        }
        QDropEvent event(point, Qt::MoveAction, data, Qt::LeftButton, {}, type);
        if (type == QEvent::DragMove) {
            QDragMoveEvent move(point.toPoint(), Qt::MoveAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(surface.get(), &move);
            return move.isAccepted();
        }
        QCoreApplication::sendEvent(surface.get(), &event);
        return event.isAccepted();
    }

    // Presses on slot `from` and moves far enough to start a page drag; `runner` then plays
    // the drag.
    void dragFrom(int from, PageReorderGridSurface::DragRunner runner)
    {
        // The runner must be in place before the pointer moves, because it is called from within
        // mouseMove() below. When dragFrom() returns, the drag is over and the surface has dealt
        // with the action the runner returned, so tests can check the outcome at once.
        surface->setDragRunner(std::move(runner));
        const QPoint start = slotCentre(from);
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, start);
        QTest::mouseMove(window.windowHandle(), start + QPoint(10, 0));
    }

    QTemporaryDir folder;
    // Drives the frame clock and with it the slides. It is declared before `frames`, which is
    // built from it.
    ManualClock time;
    FrameClock frames;
    // Times the clicks and nothing in the slides, so a test can space its clicks without moving an
    // animation on.
    ManualClock clock;
    std::unique_ptr<LauncherModel> model;
    int saves = 0;
    int contentsMade = 0;
    QWidget window;
    // Declared last so that it is destroyed first. The window is its Qt parent and would delete it
    // as a child, after which the pointer here would delete it a second time. The model also
    // outlives it this way.
    std::unique_ptr<PageReorderGridSurface> surface;
};

// A page card as the overview draws it: a rounded picture over a soft shadow. Its drag
// picture keeps the picture and drops the shadow, so that a drag window without a
// compositor, which shows every pixel that is not wholly transparent, shows no box.
TEST(PageReorderCard, TheDragPictureIsTheRoundedCardWithoutFaintPixels)
{
    QImage card(200, 140, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    // The margins around the picture leave room for the shadow, which is what gives the card the
    // faint pixels this test is about.
    const QRectF picture(20, 16, 160, 100);
    {
        QPainter painter(&card);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath rounded = GlassMetrics::roundedRect(picture, 12);
        SoftShadow::paint(painter, rounded, QColor::fromRgbF(0, 0, 0, 0.18f), 12, QPointF(0, 6));
        painter.fillPath(rounded, QColor(40, 90, 160));
    }
    const QImage solid = PageReorderCard::solidEdges(card, QColor(30, 36, 52));
    ASSERT_EQ(solid.size(), card.size());
    for (int y = 0; y < solid.height(); ++y)
        for (int x = 0; x < solid.width(); ++x) {
            const int alpha = qAlpha(solid.pixel(x, y));
            ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y << ": " << alpha;
        }
    // The picture covers x from 20 to 180 and y from 16 to 116, so at (10, 130) there can be
    // nothing but shadow.
    EXPECT_EQ(qAlpha(solid.pixel(10, 130)), 0) << "the shadow is gone";
    // This pixel lies inside the picture's rectangle but beyond its corner. The arc of radius 12
    // has its centre at (32, 28), and the pixel's middle, (21.5, 17.5), is about 14.8 away from
    // it.
    EXPECT_EQ(qAlpha(solid.pixel(21, 17)), 0) << "outside the rounded corner";
    EXPECT_EQ(solid.pixelColor(100, 66), QColor(40, 90, 160));

    // The shape the drag window takes: the card's pixels, in device-independent pixels.
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QPixmap carried = QPixmap::fromImage(solid);
        carried.setDevicePixelRatio(ratio);
        // The region is measured in points while the image has pixels. At ratio 2 the picture's
        // centre (100, 66) is therefore found at (50, 33), and its width of 160 shrinks to 80. The
        // tolerance of 2 allows for edge pixels and rounding.
        const QRegion shape = PageReorderCard::shape(carried);
        EXPECT_TRUE(shape.contains(QPoint(100, 66) / ratio));
        EXPECT_FALSE(shape.contains(QPoint(10, 130) / ratio));
        EXPECT_FALSE(shape.contains(QPoint(20, 16) / ratio));
        EXPECT_NEAR(shape.boundingRect().width(), 160 / ratio, 2);
        EXPECT_NEAR(shape.boundingRect().height(), 100 / ratio, 2);
    }
}

// Without a compositor the drag picture's rounded corners stay smooth: the edge pixels the
// card covers in part blend from the card toward the colour around it, in steps, and none
// is darker than both (no dark fringe of edge pixels made opaque over black).
TEST(PageReorderCard, TheDragPictureKeepsItsCornersSmoothOverTheColourAroundIt)
{
    // One card is lighter than its surroundings and the other darker, so both directions of
    // blending are tried.
    const struct
    {
        const char *name;
        QColor card;
        QColor around;
    } rows[] = {
        {"white ring over a dark wallpaper", QColor(245, 245, 245), QColor(28, 34, 50)},
        {"blue page over a light wallpaper", QColor(40, 90, 160), QColor(190, 196, 205)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QImage card(200, 140, QImage::Format_ARGB32_Premultiplied);
        card.fill(Qt::transparent);
        {
            QPainter painter(&card);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(GlassMetrics::roundedRect(QRectF(20, 16, 160, 100), 12), row.card);
        }
        const QImage solid = PageReorderCard::solidEdges(card, row.around);
        // Lightness is the mean of the largest and smallest channel. The first row gives the
        // smaller of 245 and 39, the second the smaller of 100 and about 197. A true blend stays
        // between the two colours, so anything more than 2 below the smaller one counts as fringe.
        const int darkest = std::min(row.card.lightness(), row.around.lightness());
        QSet<QRgb> blends;
        int fringe = 0;
        for (int y = 0; y < solid.height(); ++y)
            for (int x = 0; x < solid.width(); ++x) {
                const QColor pixel = solid.pixelColor(x, y);
                ASSERT_TRUE(pixel.alpha() == 0 || pixel.alpha() == 255) << x << "," << y;
                if (pixel.alpha() == 0)
                    continue;
                fringe += pixel.lightness() < darkest - 2;
                // Collects the distinct opaque colours that are not the card's own. These are the
                // blended edge pixels; a hard cut along the corners would leave the set empty.
                if (pixel.rgb() != row.card.rgb())
                    blends.insert(pixel.rgb());
            }
        EXPECT_EQ(fringe, 0) << "edge pixels darker than the card and its surroundings";
        // Many steps of coverage along the four corners' arcs, not a staircase of two.
        EXPECT_GE(blends.size(), 6);
        // The colour around a card is its wallpaper under the overview's dim.
        QImage page(40, 30, QImage::Format_ARGB32_Premultiplied);
        page.fill(row.around);
        // With a page of a single colour the expected result does not depend on how or where the
        // picture is sampled.
        EXPECT_TRUE(viewtest::near(PageReorderCard::surroundings(page),
            viewtest::underBlack(row.around, {LauncherDim::pageOverview})));
    }
}

TEST_F(SurfaceTest, PutsEveryPageCardAndTheAddCardInItsSlot)
{
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const PageReorderCard *card = surface->card(page(i));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->slot(), PageReorderSlots::slot(i, 2, kCard).translated(24, 24));
        // The widget's origin is the slot's corner without the bleed, while slot() includes it.
        // The widget thus begins 24 points to the left of and above the card it shows, which
        // leaves room for the shadow.
        EXPECT_EQ(card->pos(), PageReorderSlots::slot(i, 2, kCard).topLeft().toPoint());
    }
    EXPECT_EQ(surface->addCard()->slot(), PageReorderSlots::slot(3, 2, kCard).translated(24, 24));
    // One request for each page. The add card has a painter of its own and asks for no page
    // content.
    EXPECT_EQ(contentsMade, 3);
}

TEST_F(SurfaceTest, AClickMakesThePageCurrentADoubleClickClosesATripleClickDoesNot)
{
    showWindow();
    click(slotCentre(1), 0);
    EXPECT_EQ(model->page(), 1);
    EXPECT_TRUE(model->showPageOverview());

    // Pressed on one page, released over another without moving in between (a move would
    // start a drag): the pressed page counts.
    clock.set(5);
    // These go to the surface itself. Through the window handle, Qt would first deliver a move to
    // the release position, and that would start a drag.
    QTest::mousePress(surface.get(), Qt::LeftButton, {}, slotCentre(2));
    QTest::mouseRelease(surface.get(), Qt::LeftButton, {}, slotCentre(0));
    EXPECT_EQ(model->page(), 2);

    click(slotCentre(1), 10);
    // 0.1 after the previous click this counts as the second of a double click, while the clicks
    // at 20 and 21 further down, a whole unit apart, do not. The first click of the pair has
    // already made the page current.
    click(slotCentre(1), 10.1);
    EXPECT_FALSE(model->showPageOverview()) << "the second click closes the overview";
    EXPECT_EQ(model->page(), 1);
    EXPECT_TRUE(model->isEditing());

    // A third click of the same burst only makes its page current.
    model->openPageOverview();
    // The overview was reopened on the model directly, so the cards are brought up to date before
    // the next click. The burst of clicks is meant to survive this: 10.2 is again just 0.1 after
    // the last one.
    surface->refreshCards(false);
    click(slotCentre(2), 10.2);
    EXPECT_TRUE(model->showPageOverview());
    EXPECT_EQ(model->page(), 2);

    // Two clicks far apart in time are two single clicks.
    click(slotCentre(0), 20);
    click(slotCentre(0), 21);
    EXPECT_TRUE(model->showPageOverview());
    EXPECT_EQ(saves, 0);
}

TEST_F(SurfaceTest, ADragStartsAfterSixPointsOfMovement)
{
    showWindow();
    int drags = 0;
    // These checks run while the drag is under way, the one moment when the dragged page is set in
    // the model, its card is hidden and the add card is disabled. After the move that starts the
    // drag, all of this is undone again.
    surface->setDragRunner([&](QDrag &drag) {
        ++drags;
        EXPECT_EQ(model->overviewDraggingID(), page(0));
        EXPECT_EQ(model->page(), 0);
        EXPECT_TRUE(drag.mimeData()->hasFormat(PageReorderGridSurface::kPageOrderType));
        // The payload is the page's id in upper case without braces, as UTF-8. The surface
        // compares it with the page being dragged, so both sides have to write it the same way.
        EXPECT_EQ(drag.mimeData()->data(PageReorderGridSurface::kPageOrderType),
            page(0).toString(QUuid::WithoutBraces).toUpper().toUtf8());
        EXPECT_EQ(drag.pixmap().deviceIndependentSize(), kCard);
        EXPECT_FALSE(surface->card(page(0))->isVisible()) << "the dragged card leaves its slot empty";
        EXPECT_FALSE(surface->addCard()->isEnabled());
        return Qt::IgnoreAction;
    });
    // Another page than the dragged one is current beforehand, so that both the switch to page 0
    // during the drag and the return to page 2 afterwards can be seen.
    model->setPage(2);
    const QPoint start = slotCentre(0);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, start);
    // Test pointers move by whole points: 5 is the last distance below the threshold.
    QTest::mouseMove(window.windowHandle(), start + QPoint(3, 4));
    QTest::mouseMove(window.windowHandle(), start + QPoint(5, 0));
    // The move by (3, 4) has a length of 5 although its parts add up to 7, so the threshold is a
    // straight-line distance from the press. A sum of the parts would have started the drag here.
    EXPECT_EQ(drags, 0);
    QTest::mouseMove(window.windowHandle(), start + QPoint(0, 6));
    EXPECT_EQ(drags, 1);
    EXPECT_FALSE(model->overviewDraggingID().has_value());
    EXPECT_TRUE(surface->card(page(0))->isVisible());
    EXPECT_TRUE(surface->addCard()->isEnabled());
    EXPECT_EQ(model->page(), 2) << "a drag that ends nowhere restores the current page too";
}

TEST_F(SurfaceTest, ADragEndingOutsideRestoresTheOrderAndLeavesLayoutJsonByteIdentical)
{
    // Writes the file once, so that there is something to compare with after the drag.
    model->save();
    const QByteArray before = layoutFile();
    ASSERT_FALSE(before.isEmpty());
    saves = 0;
    showWindow();
    dragFrom(0, [&](QDrag &drag) {
        // The centre of slot 2, moved by the bleed because drag events carry surface coordinates.
        // Over it the dragged page takes index 2 and the other two move up.
        const QPointF overLast = PageReorderSlots::slot(2, 2, kCard).center() + QPointF(24, 24);
        EXPECT_TRUE(sendDrag(QEvent::DragEnter, overLast, drag.mimeData()));
        EXPECT_EQ(order(), QStringLiteral("C | D | A B")) << "the order follows the pointer live";
        EXPECT_EQ(saves, 0);
        return Qt::IgnoreAction;
    });
    EXPECT_EQ(order(), QStringLiteral("A B | C | D"));
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(layoutFile(), before);
    // Looked up after the drag, when the old order is back, so this is the page that was dragged.
    const QUuid first = page(0);
    EXPECT_EQ(surface->card(first)->slot(), PageReorderSlots::slot(0, 2, kCard).translated(24, 24));
}

TEST_F(SurfaceTest, APageDragStaysInsideTheLauncher)
{
    model->save();
    const QByteArray before = layoutFile();
    saves = 0;
    showWindow();
    // The page's format can still be asked for by name, as the test of the drag threshold does
    // with hasFormat(), but it is not listed. The surface thus recognises its own drag without
    // offering it to anyone else.
    dragFrom(0, [&](QDrag &drag) {
        // The window system offers other programs a drag's formats: there are none to take.
        EXPECT_TRUE(drag.mimeData()->formats().isEmpty());
        const QPointF overLast = PageReorderSlots::slot(2, 2, kCard).center() + QPointF(24, 24);
        EXPECT_TRUE(sendDrag(QEvent::DragEnter, overLast, drag.mimeData()));
        EXPECT_EQ(order(), QStringLiteral("C | D | A B"));
        // Dropped elsewhere, on something that answered with a move.
        return Qt::MoveAction;
    });
    // The returned action alone keeps nothing. The surface has received no drop event, so the
    // order goes back even though the drag reports a move.
    EXPECT_EQ(order(), QStringLiteral("A B | C | D"));
    EXPECT_FALSE(model->overviewDraggingID().has_value());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(layoutFile(), before);
}

TEST_F(SurfaceTest, ADropOnTheGridKeepsAndSavesTheOrderUnderThePointer)
{
    showWindow();
    const QPointF gridOrigin(24, 24);
    dragFrom(0, [&](QDrag &drag) {
        // In grid coordinates x = 300 is past the column border at 216 and y = 10 is in the first
        // row, so the dragged page takes index 1.
        EXPECT_TRUE(sendDrag(QEvent::DragEnter, gridOrigin + QPointF(300, 10), drag.mimeData()));
        EXPECT_EQ(order(), QStringLiteral("C | A B | D"));
        EXPECT_TRUE(sendDrag(QEvent::Drop, gridOrigin + QPointF(300, 10), drag.mimeData()));
        return Qt::MoveAction;
    });
    EXPECT_EQ(order(), QStringLiteral("C | A B | D"));
    // The live reordering on entering saved nothing; the drop saves once, for the whole drag.
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(model->overviewDraggingID().has_value());
    EXPECT_FALSE(surface->sessionPageID().has_value());
    EXPECT_EQ(model->page(), 1) << "the dragged page stays the current page";
}

TEST_F(SurfaceTest, RefusesDragsOfOtherContent)
{
    showWindow();
    dragFrom(0, [&](QDrag &drag) {
        // Two near misses: the right id as plain text, and the right format with the id of a page
        // that is not being dragged. Both the format and the id have to match, on a move and on a
        // drop alike.
        QMimeData text;
        text.setText(page(0).toString(QUuid::WithoutBraces).toUpper());
        QMimeData otherPage;
        otherPage.setData(
            PageReorderGridSurface::kPageOrderType, PageReorderGridSurface::pageOrderText(page(1)).toUtf8());
        const QPointF overLast = PageReorderSlots::slot(2, 2, kCard).center() + QPointF(24, 24);
        EXPECT_FALSE(sendDrag(QEvent::DragMove, overLast, &text));
        EXPECT_FALSE(sendDrag(QEvent::DragMove, overLast, &otherPage));
        EXPECT_FALSE(sendDrag(QEvent::Drop, overLast, &otherPage));
        EXPECT_EQ(order(), QStringLiteral("A B | C | D"));
        return drag.mimeData() ? Qt::IgnoreAction : Qt::MoveAction;
    });
    EXPECT_EQ(order(), QStringLiteral("A B | C | D"));
}

TEST_F(SurfaceTest, TheAddCardAddsOnAClickInsideItsSlotOnly)
{
    showWindow();
    const QPoint add = slotCentre(3);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, add);
    // The slot ends 75 points below its centre, so 200 points further down the release is well
    // outside and the press is abandoned.
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, add + QPoint(0, 200));
    EXPECT_EQ(model->overviewPageIDs().size(), 3);

    click(add, 5);
    EXPECT_EQ(model->overviewPageIDs().size(), 4);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(model->draftPages().contains(3));
    surface->refreshCards(false);
    // The new page has taken slot 3, which pushes the add card on to slot 4 once the cards are
    // refreshed.
    EXPECT_EQ(surface->addCard()->slot(), PageReorderSlots::slot(4, 2, kCard).translated(24, 24));

    // During a page drag the add card adds nothing.
    model->beginPageReorder(page(0));
    // Pressed through accessibility, without the mouse, so the refusal has to sit in the action
    // itself and not just in the handling of clicks.
    EXPECT_FALSE(surface->addCard()->accessibilityPress());
    EXPECT_EQ(model->overviewPageIDs().size(), 4);
}

TEST_F(SurfaceTest, OnlyAnEmptyDraftPageAmongSeveralCanBeDeleted)
{
    showWindow();
    model->addPage(); // page 3: a draft, empty
    model->addPage(); // page 4: a draft ...
    model->mutateItemPages(
        [](QMap<QString, int> &pages) { pages[QStringLiteral("D")] = 4; }); // ... not empty
    surface->refreshCards(false);
    // Moving D to page 4 has left page 2 empty, so the rows cover each case: page 0 is neither a
    // draft nor empty, page 2 is empty but no draft, page 3 is both, and page 4 is a draft with an
    // item.
    const struct
    {
        int index;
        bool deletable;
    } rows[] = {{0, false}, {2, false}, {3, true}, {4, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.index);
        const PageReorderCard *card = surface->card(page(row.index));
        EXPECT_EQ(card->deleteButton()->isVisible(), row.deletable);
        QStringList actions;
        for (const auto &action : card->accessibilityActions())
            actions << action.name;
        // The delete button and the accessibility action have to agree, or one way of working
        // would offer what the other refuses.
        EXPECT_EQ(actions.contains(QStringLiteral("删除空白页")), row.deletable);
    }

    const QUuid draft = page(3);
    QAbstractButton *button = surface->card(draft)->deleteButton();
    // The event goes to the window, so the button's centre is mapped from the button's own
    // coordinates to the window's.
    QTest::mouseClick(
        window.windowHandle(), Qt::LeftButton, {}, button->mapTo(&window, button->rect().center()));
    EXPECT_FALSE(model->overviewPageIDs().contains(draft));
    // The card is gone as soon as the click is handled, without a refresh from the test. Any
    // pointer to it kept from before the click, such as `button`, must not be used from here on.
    EXPECT_EQ(surface->card(draft), nullptr);
    EXPECT_EQ(model->overviewPageIDs().size(), 4);
}

TEST(SurfaceSinglePage, TheOnlyPageCannotBeDeleted)
{
    auto model = fixtures::makeModel();
    model->setIsEditing(true);
    model->openPageOverview();
    model->addPage();
    PageReorderGridSurface surface;
    // This surface is never shown, so no card is rendered and an empty painter for the add card is
    // enough.
    surface.configure(*model, 2, kCard,
        [](int) { return PageReorderCard::Content([](QPainter &, const QRectF &) {}); }, {});
    const QUuid only = model->overviewPageIDs().first();
    // The added page is an empty draft and a second page exists, so deleting it succeeds. That
    // leaves a single page, and the same call on its card is refused.
    EXPECT_TRUE(surface.card(model->overviewPageIDs()[1])->onDelete());
    EXPECT_EQ(model->overviewPageIDs(), QList<QUuid> {only});
    EXPECT_FALSE(surface.card(only)->onDelete());
}

TEST_F(SurfaceTest, AccessibilityReadsEveryCardAndMovesPagesByOnePlace)
{
    model->setPage(1);
    surface->refreshCards(false);
    QAccessibleInterface *first = QAccessible::queryAccessibleInterface(surface->card(page(0)));
    QAccessibleInterface *second = QAccessible::queryAccessibleInterface(surface->card(page(1)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::Button);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("第 1 页，2 个图标"));
    EXPECT_EQ(first->text(QAccessible::Value), QString());
    EXPECT_EQ(second->text(QAccessible::Value), QStringLiteral("当前页"));
    EXPECT_EQ(first->childCount(), 0);
    // The order matters: accessibilityActions() leaves out the press, so its index 0 moves a page
    // one place earlier and index 1 one place later. Other tests rely on these indexes.
    EXPECT_EQ(first->actionInterface()->actionNames(),
        (QStringList {QAccessibleActionInterface::pressAction(), QStringLiteral("向前移动"),
            QStringLiteral("向后移动")}));

    const QUuid moved = page(0);
    EXPECT_FALSE(surface->card(moved)->accessibilityActions()[0].perform())
        << "the first page moves no earlier";
    // The interface fetched before the move still works, because a card belongs to its page and
    // moves along with it.
    first->actionInterface()->doAction(QStringLiteral("向后移动"));
    EXPECT_EQ(order(), QStringLiteral("C | A B | D"));
    EXPECT_EQ(page(1), moved);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(surface->card(page(2))->accessibilityActions()[1].perform())
        << "the last page moves no later";

    // The press opens the page and closes the overview.
    QAccessible::queryAccessibleInterface(surface->card(page(2)))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(model->showPageOverview());
    EXPECT_EQ(model->page(), 2);
}

TEST_F(SurfaceTest, CardsSlideToTheirNewSlotsIn022Seconds)
{
    const QUuid moved = page(0);
    const QUuid other = page(1);
    PageReorderCard *card = surface->card(other);
    const QRectF from = card->slot();
    // Moving the first page later sends the other page's card from slot 1 to slot 0. slot()
    // reports the target at once, while presentedSlot() tells where the card shows at a given
    // time.
    surface->card(moved)->accessibilityActions()[1].perform();
    const QRectF to = card->slot();
    ASSERT_NE(from, to);
    EXPECT_EQ(card->presentedSlot(time.now()), from);
    EXPECT_TRUE(frames.isRunning());

    time.advance(0.11);
    frames.tick();
    const QPointF halfway = card->presentedSlot(time.now()).topLeft();
    // Half the duration need not be half the way, since the motion may be eased. The test
    // therefore asks just that the card has left its start and is still more than a point from its
    // target.
    EXPECT_GT(QLineF(halfway, to.topLeft()).length(), 1);
    EXPECT_LT(QLineF(halfway, to.topLeft()).length(), QLineF(from.topLeft(), to.topLeft()).length());
    EXPECT_EQ(card->pos(), (halfway - QPointF(24, 24)).toPoint());

    // Moved back before it arrived: it turns around where it shows.
    surface->card(moved)->accessibilityActions()[0].perform();
    EXPECT_EQ(card->presentedSlot(time.now()).topLeft(), halfway);

    // The way back takes the full 0.22 again, counted from the moment it turned round, although it
    // is shorter.
    time.advance(0.22);
    frames.tick();
    EXPECT_EQ(card->presentedSlot(time.now()), from);
    EXPECT_EQ(card->pos(), (from.topLeft() - QPointF(24, 24)).toPoint());
    // Once no card is sliding the frame clock stops, so a still overview causes no frames.
    EXPECT_FALSE(frames.isRunning());
}

TEST_F(SurfaceTest, CardsJumpWithReducedMotionOrANewGrid)
{
    PageReorderCard *card = surface->card(page(1));
    // The setting is shared by the whole process, so it is put back right after the move; left on,
    // it would stop the slides in tests that run later.
    MotionPreferences::shared().setSystemReduceMotion(true);
    surface->card(page(0))->accessibilityActions()[1].perform();
    MotionPreferences::shared().setSystemReduceMotion(false);
    EXPECT_EQ(card->presentedSlot(time.now()), card->slot());
    EXPECT_FALSE(card->isSliding(time.now()));

    configure(QSizeF(180, 120));
    // The first page was moved later above, so this card is now in slot 0, measured with the new
    // card size.
    EXPECT_EQ(card->slot(), PageReorderSlots::slot(0, 2, QSizeF(180, 120)).translated(24, 24));
    EXPECT_FALSE(card->isSliding(time.now()));
}

TEST_F(SurfaceTest, CardsArePaintedAgainOnlyWhenWhatTheyShowChanges)
{
    const QImage picture = viewtest::solid(QSize(16, 9), Qt::blue);
    model->setWallpaper(picture);
    model->setPage(1);
    configure();
    // A card renders its content when a frame shows it.
    window.grab();
    const int painted = surface->card(page(0))->renderCount();
    const int addPainted = surface->addCard()->renderCount();

    // Each row builds on the state the rows before it left. A new image repaints the card even
    // with equal pixels, so wallpapers are compared by identity, not content. Which other page is
    // current does not concern this card; whether it is current itself does.
    const struct
    {
        const char *name;
        std::function<void()> change;
        bool repaints;
    } rows[] = {
        {"the same picture object again", [&] { model->setWallpaper(picture); }, false},
        {"a newly rendered picture with the same pixels", [&] { model->setWallpaper(picture.copy()); }, true},
        {"another page made current", [&] { model->setPage(2); }, false},
        {"its page made current", [&] { model->setPage(0); }, true},
        {"the picture switched off",
            [&] { model->mutatePreferences([](Preferences &p) { p.useWallpaper = false; }); }, true},
        {"an item added to another page",
            [&] {
                model->mutateItemPages([](QMap<QString, int> &pages) { pages[QStringLiteral("D")] = 1; });
            },
            false},
        {"an item added to its page",
            [&] {
                model->mutateItemPages([](QMap<QString, int> &pages) { pages[QStringLiteral("C")] = 0; });
            },
            true},
    };
    int expected = painted;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        // Brings the change to the cards and marks those whose content differs; the grab after it
        // is what renders them, so the count can be read only then.
        configure();
        window.grab();
        expected += row.repaints ? 1 : 0;
        EXPECT_EQ(surface->card(page(0))->renderCount(), expected);
        EXPECT_EQ(surface->addCard()->renderCount(), addPainted) << "the add card shows nothing of the model";
    }
}

TEST_F(SurfaceTest, ACardIsRenderedWhenAFrameFirstShowsIt)
{
    const QList<PageReorderCard *> firstRow {surface->card(page(0)), surface->card(page(1))};
    const QList<PageReorderCard *> secondRow {surface->card(page(2)), surface->addCard()};
    for (const PageReorderCard *card : firstRow + secondRow)
        EXPECT_EQ(card->renderCount(), 0) << "nothing is rendered before a frame shows the card";

    // A frame that shows the first row only, as a scrolled area shows a part of a long grid.
    window.grab(QRect(0, 0, 900, 170));
    // The frame ends at y = 170, and the widgets of the second row begin at y = 180, so the frame
    // does not touch them.
    for (const PageReorderCard *card : firstRow)
        EXPECT_EQ(card->renderCount(), 1);
    for (const PageReorderCard *card : secondRow)
        EXPECT_EQ(card->renderCount(), 0) << "a card beyond the frame waits until it shows";

    // The cards shown before are copied; the others are rendered now that they show.
    const QImage shot = window.grab().toImage();
    for (const PageReorderCard *card : firstRow + secondRow)
        EXPECT_EQ(card->renderCount(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shot.pixel(slotCentre(i)), QColor::fromHsv(40 * i, 200, 200).rgb()) << i;
    EXPECT_EQ(shot.pixel(slotCentre(3)), QColor(Qt::gray).rgb());
}

// The cards' paintings share memory set aside for one painting of each card and a few more;
// cards painted again and again beyond it take ordinary memory and show the same.
TEST_F(SurfaceTest, CardsPaintedAgainAndAgainShowTheirContentAndNothingAround)
{
    // With a bleed of 24 this is x = 124 - 112 = 12, halfway between the surface's left edge and
    // the first card, in the room kept for its shadow.
    const QPoint besideFirstCard
        = slotCentre(0) - QPoint(int(kCard.width() / 2 + PageReorderGridSurface::kBleed / 2), 0);
    const QRgb background = window.grab().toImage().pixel(besideFirstCard);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        model->setPage(round % 3);
        configure();
        const QImage shot = window.grab().toImage();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shot.pixel(slotCentre(i)), QColor::fromHsv(40 * i, 200, 200).rgb()) << i;
        EXPECT_EQ(shot.pixel(besideFirstCard), background) << "the room for the shadow stays clear";
    }
    // The first card gains or loses its current mark in rounds 1, 3, 4, 6, 7, 9 and 10. With the
    // painting of the first grab that makes 8.
    EXPECT_GE(surface->card(page(0))->renderCount(), 8);
}

// Cards showing pictures that arrived are painted again from the host's current painting,
// when a frame next shows them; the others keep theirs.
TEST_F(SurfaceTest, OnlyCardsShowingArrivedPicturesArePaintedAgain)
{
    const LayoutItem folder = LayoutItem::folder({QStringLiteral("E"), QStringLiteral("F")});
    model->mutateRecords([](QHash<QString, AppRecord> &records) {
        for (const QString &name : {QStringLiteral("E"), QStringLiteral("F")})
            records.insert(name, AppRecord(name, name, QString(), QDateTime()));
    });
    model->mutateItems([&](QList<LayoutItem> &items) { items.append(folder); });
    model->mutateItemPages([&](QMap<QString, int> &pages) { pages[folder.id] = 2; });
    // The paintings of the first generation look like the fixture's.
    int generation = 0;
    // Each generation is 20 darker, from 200 down to 100 after the five rows, so a pixel tells
    // both the page and the generation it was painted in.
    const auto colour
        = [](int index, int generation) { return QColor::fromHsv(40 * index, 200, 200 - 20 * generation); };
    surface->configure(
        *model, 2, kCard,
        [&](int index) {
            // The generation is copied when the surface asks for the content. A function handed
            // out earlier goes on painting its old generation, so a renewed card has to ask the
            // host again to show the new one.
            return [index, generation, colour](QPainter &painter, const QRectF &rect) {
                painter.fillRect(rect, colour(index, generation));
            };
        },
        [](QPainter &painter, const QRectF &rect) { painter.fillRect(rect, Qt::gray); });
    // Checks that the folder really arrived on the third page; otherwise the row about a folder's
    // member would test nothing.
    ASSERT_TRUE(std::any_of(surface->card(page(2))->contentKey()->items.cbegin(),
        surface->card(page(2))->contentKey()->items.cend(),
        [](const LayoutItem &item) { return item.isFolder(); }));
    window.grab();

    const struct
    {
        const char *name;
        QSet<QString> ids;
        QList<bool> renewed; // per page
    } rows[] = {
        {"an application of the first page", {QStringLiteral("B")}, {true, false, false}},
        {"applications of two pages", {QStringLiteral("A"), QStringLiteral("C")}, {true, true, false}},
        {"a member of a folder", {QStringLiteral("F")}, {false, false, true}},
        {"an application on no page", {QStringLiteral("Z")}, {false, false, false}},
        {"nothing", {}, {false, false, false}},
    };
    // The generation each page was last painted in. It runs {1, 0, 0}, {2, 2, 0}, {2, 2, 3} and
    // then stays, as the last two rows renew no card although the generation still rises.
    QList<int> shownGeneration {0, 0, 0};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ++generation;
        QList<int> counts;
        for (int i = 0; i < 3; ++i)
            counts.append(surface->card(page(i))->renderCount());
        const int addCount = surface->addCard()->renderCount();
        // Marks the cards for painting and paints nothing yet, so pictures arriving in several
        // batches before a frame cost one painting.
        surface->renewCardsShowing(row.ids);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(surface->card(page(i))->renderCount(), counts[i]) << "painted when a frame shows it";

        const QImage shot = window.grab().toImage();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(surface->card(page(i))->renderCount(), counts[i] + (row.renewed[i] ? 1 : 0)) << i;
            if (row.renewed[i])
                shownGeneration[i] = generation;
            EXPECT_EQ(shot.pixel(slotCentre(i)), colour(i, shownGeneration[i]).rgb()) << i;
        }
        EXPECT_EQ(surface->addCard()->renderCount(), addCount);
    }
}

TEST_F(SurfaceTest, AGoneModelMakesEveryActionDoNothing)
{
    // The cards are fetched while the model still exists, since page() reads from it and could not
    // be called after the reset.
    PageReorderCard *card = surface->card(page(0));
    PageReorderCard *add = surface->addCard();
    model.reset();
    EXPECT_FALSE(card->accessibilityPress());
    EXPECT_FALSE(card->accessibilityActions()[1].perform());
    EXPECT_FALSE(card->onDelete());
    EXPECT_FALSE(add->accessibilityPress());
    // There is nothing to compare afterwards: it is enough that refreshing without a model
    // returns.
    surface->refreshCards(true);
}

} // namespace
