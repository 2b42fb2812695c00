#include "support/TestDesktop.h"

#include <QColor>
#include <QPoint>

#include <gtest/gtest.h>

namespace {

// The built program on an X server without a compositor, as a bare desktop has it.
class PageReorderGridSurfaceOnDisplay : public DesktopTest
{
protected:
    TestDesktop::Options desktopOptions() const override { return {QSize(1440, 900), 0}; }
};

// A page card dragged in the page overview shows the rounded card alone: the corners of its
// picture let the launcher show through instead of a light box.
TEST_F(PageReorderGridSurfaceOnDisplay, ADraggedPageCardShowsNoBoxAroundItsRoundedCorners)
{
    desktop().addApplication(QStringLiteral("Notes"));
    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    // The first tile's menu, its first entry "整理应用", then the editing bar's "整理页面";
    // on a 1440 × 900 screen the overview's one page card sits with its centre at (295, 222).
    const QPoint tile(197, 187);
    ASSERT_TRUE(desktop().waitForPixel(tile + QPoint(-8, 0), [](QColor c) { return c.lightness() > 60; }));
    ASSERT_TRUE(desktop().xdotool({QStringLiteral("mousemove"), QString::number(tile.x()),
        QString::number(tile.y()), QStringLiteral("click"), QStringLiteral("3")}));
    const QPoint firstEntry = tile + QPoint(28, 12);
    ASSERT_TRUE(
        desktop().waitForPixel(firstEntry + QPoint(60, 0), [](QColor c) { return c.lightness() > 150; }));
    ASSERT_TRUE(desktop().click(firstEntry));
    const QPoint organise(89, 58);
    ASSERT_TRUE(desktop().waitForPixel(organise, [](QColor c) { return c.lightness() > 20; }));
    ASSERT_TRUE(desktop().click(organise));
    const QPoint card(295, 222);
    // The current page's card wears a white ring: its top edge lies above the centre.
    ASSERT_TRUE(desktop().waitForPixel(QPoint(card.x(), 146), [](QColor c) { return c.lightness() > 180; }))
        << program->output().toStdString();

    const auto move = [&](QPoint to) {
        return desktop().xdotool(
            {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    };
    const auto light = [](QColor c) { return c.lightness() > 180; };
    const auto dark = [](QColor c) { return c.lightness() < 120; };
    ASSERT_TRUE(move(card));
    ASSERT_TRUE(desktop().xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // The drag has begun once the card has left its slot; the pointer moves on until it has.
    int moves = 0;
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        move(card + QPoint(8 + (++moves % 2) * 4, 8));
        return dark(desktop().screenshot().pixelColor(card.x(), 146));
    })) << program->output().toStdString();
    const QPoint to(700, 520);
    for (const QPoint step : {QPoint(400, 300), QPoint(550, 420), to})
        ASSERT_TRUE(move(step));
    // The picture follows the pointer, its white ring 76 points above it...
    const QPoint hotSpot = card - QPoint(173, 146);
    const bool ringShown = desktop().waitForPixel(QPoint(to.x(), to.y() - hotSpot.y()), light);
    // ...and its top left corner, outside the card's rounded corner, shows the launcher's
    // dark background, not the drag window's light fill.
    const bool cornerDark = desktop().waitForPixel(to - hotSpot + QPoint(2, 2), dark);
    desktop().keepScreenshot(QStringLiteral("page-card-drag"));
    desktop().xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(ringShown);
    EXPECT_TRUE(cornerDark);
    EXPECT_TRUE(program->isRunning());
}

} // namespace
