/*
 * Checks the page dots from plain arithmetic up to real mouse events. The first tests call the
 * size and label functions and drive the hover state by hand; the fixture then joins a
 * PageDotControl to that hover state and to a frame clock fed by a manual clock. Hover events
 * change the shared PageDotHover, controls built on it start their animations, and the presented
 * values move when a test advances the time and ticks. Tests that need pointer or click events
 * show a real window.
 */
#include "motion/FrameClock.h"
#include "motion/Spring.h"
#include "platform/Clock.h"
#include "support/Waiting.h"
#include "views/PageDotControl.h"
#include "views/PageDotHover.h"
#include "views/PageDotMetrics.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(PageDotMetrics, ControlSizeFollowsTheNumberOfDots)
{
    // From one dot on, the width is 20 * count + 6: two margins of 4, 18 for each dot and 2
    // between neighbours, so five dots take 8 + 90 + 8 = 106. With no dots, or a negative count,
    // only the margins remain, 8.
    const struct
    {
        int count;
        QSizeF size;
    } rows[] = {{0, {8, 24}}, {1, {26, 24}}, {2, {46, 24}}, {5, {106, 24}}, {-3, {8, 24}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(PageDotMetrics::controlSize(row.count), row.size);
    }
    EXPECT_EQ(PageDotMetrics::dotFrame(0), QRectF(4, 3, 18, 18));
    EXPECT_EQ(PageDotMetrics::dotFrame(2), QRectF(44, 3, 18, 18));
}

TEST(PageDotMetrics, LabelsNameThePageAfterThePrefix)
{
    EXPECT_EQ(PageDotMetrics::label(QString(), 0), QStringLiteral("第 1 页"));
    EXPECT_EQ(PageDotMetrics::label(QStringLiteral("工具 "), 11), QStringLiteral("工具 第 12 页"));
    EXPECT_EQ(PageDotMetrics::value(true), QStringLiteral("当前页"));
    EXPECT_EQ(PageDotMetrics::value(false), QString());
}

TEST(PageDotHover, ALeaveForgetsOnlyTheDotItLeaves)
{
    const struct
    {
        const char *name;
        std::function<void(PageDotHover &)> events;
        std::optional<int> hovered;
    } rows[] = {
        {"leave of the first, then enter of the second",
            [](PageDotHover &h) {
                h.enterDot(0);
                h.leaveDot(0);
                h.enterDot(1);
            },
            1},
        {"enter of the second, then the late leave of the first",
            [](PageDotHover &h) {
                h.enterDot(0);
                h.enterDot(1);
                // This leave names dot 0 while dot 1 is hovered, so it must change nothing;
                // clearing on every leave would lose the highlight as the pointer crosses from dot
                // to dot.
                h.leaveDot(0);
            },
            1},
        {"leaving the last dot",
            [](PageDotHover &h) {
                h.enterDot(2);
                h.leaveDot(2);
            },
            std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PageDotHover hover;
        row.events(hover);
        EXPECT_EQ(hover.hoveredDot(), row.hovered);
    }
}

// A control of three dots on a frame clock that moves only when the test ticks it.
class PageDotControlTest : public ::testing::Test
{
protected:
    PageDotControlTest()
    {
        control.setCount(3);
        control.setSelection(1);
    }

    // The time moves before the tick, so that the tick's frame is worked out for the new time.
    // However long the step, it is a single frame.
    void advance(double seconds)
    {
        clock.advance(seconds);
        frameClock.tick();
    }

    ManualClock clock;
    FrameClock frameClock {clock, 60};
    PageDotHover hover;
    PageDotControl control {hover, nullptr, &frameClock};
};

TEST_F(PageDotControlTest, EachDotCarriesItsLabelAndTheCurrentOneItsValue)
{
    EXPECT_EQ(control.size(), QSize(66, 24));
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(control.dot(index)->geometry(), PageDotMetrics::dotFrame(index).toRect());
        EXPECT_EQ(control.dot(index)->accessibleName(), PageDotMetrics::label(QString(), index));
        EXPECT_EQ(
            control.dot(index)->accessibleDescription(), index == 1 ? QStringLiteral("当前页") : QString());
    }
    control.setLabelPrefix(QStringLiteral("工具 "));
    control.setSelection(2);
    EXPECT_EQ(control.dot(0)->accessibleName(), QStringLiteral("工具 第 1 页"));
    EXPECT_EQ(control.dot(2)->accessibleDescription(), QStringLiteral("当前页"));
    EXPECT_EQ(control.dot(1)->accessibleDescription(), QString());

    control.setCount(0);
    EXPECT_EQ(control.size(), QSize(8, 24));
    EXPECT_EQ(control.dot(0), nullptr);

    // The prefix outlives a count of zero: the dot made afterwards carries it without being told
    // again.
    control.setCount(1);
    control.setSelection(0);
    EXPECT_EQ(control.dot(0)->accessibleName(), QStringLiteral("工具 第 1 页"));
    EXPECT_EQ(control.dot(0)->accessibleDescription(), QStringLiteral("当前页"));
}

TEST_F(PageDotControlTest, TheHoveredDotGrowsOnItsSpringAndShrinksBack)
{
    // Entering only starts the growth. No time has passed yet, so the scale still reads 1 though
    // the frame clock is already running.
    hover.enterDot(2);
    EXPECT_EQ(control.presentedScale(2), 1);
    EXPECT_TRUE(frameClock.isRunning());
    advance(0.05);
    const qreal early = control.presentedScale(2);
    EXPECT_GT(early, 1);
    EXPECT_LT(early, PageDotMetrics::kHoverScale);
    // The time this spring needs to come to rest. It is added to the 0.05 s already spent, so the
    // scale is at its target within 1e-9 and not somewhere in an overshoot.
    const double settle = Spring::withResponse(0.24, 0.68).settlingDuration();
    advance(settle);
    EXPECT_NEAR(control.presentedScale(2), PageDotMetrics::kHoverScale, 1e-9);
    EXPECT_EQ(control.presentedScale(1), 1);
    // Nothing moves: the clock stops.
    advance(0.02);
    EXPECT_FALSE(frameClock.isRunning());

    hover.leaveDot(2);
    advance(settle + 0.02);
    EXPECT_NEAR(control.presentedScale(2), 1, 1e-9);
}

TEST_F(PageDotControlTest, TheGlassFadesInWhileThePointerIsOverTheControl)
{
    EXPECT_EQ(control.presentedGlassOpacity(), 0);
    hover.setControlHovered(true);
    advance(0.08);
    const qreal halfway = control.presentedGlassOpacity();
    // Ease-out: past the middle at half the time.
    EXPECT_GT(halfway, 0.5);
    EXPECT_LT(halfway, 1);
    // This brings the total to 0.18 s. With 0.08 s being half the time, the fade ends at 0.16 s,
    // so the opacity is exactly 1.
    advance(0.1);
    EXPECT_EQ(control.presentedGlassOpacity(), 1);
    hover.setControlHovered(false);
    advance(0.2);
    EXPECT_EQ(control.presentedGlassOpacity(), 0);
}

TEST_F(PageDotControlTest, ControlsSharingTheHoverEnlargeTheSameDot)
{
    PageDotControl folderDots(hover, nullptr, &frameClock);
    folderDots.setCount(3);
    hover.enterDot(1);
    advance(1);
    EXPECT_NEAR(control.presentedScale(1), PageDotMetrics::kHoverScale, 1e-9);
    EXPECT_NEAR(folderDots.presentedScale(1), PageDotMetrics::kHoverScale, 1e-9);
}

TEST_F(PageDotControlTest, ThePointerMovingOverTheDotsSetsTheSharedHover)
{
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    QWindow *window = control.windowHandle();
    QTest::mouseMove(window, PageDotMetrics::dotFrame(0).center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hover.hoveredDot() == 0; }, TestWait::kDeadlineMs));
    EXPECT_TRUE(hover.controlHovered());
    QTest::mouseMove(window, PageDotMetrics::dotFrame(1).center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hover.hoveredDot() == 1; }, TestWait::kDeadlineMs));
    EXPECT_TRUE(hover.controlHovered());
    // The space between dots belongs to the control.
    QTest::mouseMove(window, QPoint(qRound(PageDotMetrics::dotFrame(1).right()) + 1, 12));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hover.hoveredDot() == std::nullopt; }, TestWait::kDeadlineMs));
    EXPECT_TRUE(hover.controlHovered());
    // A corner of the rectangle lies outside the capsule.
    // (A null point would mean the window's centre to QTest.)
    QTest::mouseMove(window, QPoint(1, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hover.controlHovered(); }, TestWait::kDeadlineMs));
}

TEST(PageDotControlInAWindow, DotsAddedAtOnceShowWhereverThePointerIs)
{
    struct Row
    {
        const char *name;
        bool onADot;
    };
    for (const Row &row : {Row {"pointer on a dot", true}, Row {"pointer elsewhere", false}}) {
        SCOPED_TRACE(row.name);
        ManualClock clock;
        FrameClock frameClock {clock, 60};
        PageDotHover hover;
        QWidget window;
        window.resize(400, 100);
        PageDotControl control {hover, &window, &frameClock};
        control.setCount(3);
        control.move(10, 10);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPoint dot = control.mapTo(&window, PageDotMetrics::dotFrame(1).center().toPoint());
        QTest::mouseMove(window.windowHandle(), row.onADot ? dot : QPoint(390, 90));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return hover.hoveredDot() == (row.onADot ? std::optional(1) : std::nullopt); },
            TestWait::kDeadlineMs));
        // Both animations run to their end before dots are added, so a restart would show up in
        // the values read below.
        clock.advance(1);
        frameClock.tick();

        // Forty dots make the control 806 wide, past the window's edge. Children added to a widget
        // already on screen stay hidden in Qt until they are shown, which the loop below checks
        // for each dot.
        control.setCount(40);
        QCoreApplication::processEvents();
        EXPECT_TRUE(control.isVisible());
        EXPECT_EQ(control.size(), control.sizeHint());
        for (int index = 0; index < 40; ++index)
            ASSERT_TRUE(control.dot(index)->isVisible()) << index;
        if (!row.onADot)
            continue;
        // The hovered dot and the glass stay as they were.
        EXPECT_EQ(hover.hoveredDot(), 1);
        // 0.05 s is less than the fade or the growth takes, so a glass or dot that had started
        // over would still be short of its end here.
        clock.advance(0.05);
        frameClock.tick();
        EXPECT_EQ(control.presentedGlassOpacity(), 1);
        EXPECT_NEAR(control.presentedScale(1), PageDotMetrics::kHoverScale, 1e-9);
    }
}

TEST_F(PageDotControlTest, AClickOnADotReportsItsIndex)
{
    // The spy must listen before the clicks. Dot 1 is clicked before dot 0 so that an index cannot
    // be mistaken for the order of clicks.
    QSignalSpy clicks(&control, &PageDotControl::dotClicked);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    QTest::mouseClick(control.dot(1), Qt::LeftButton);
    QTest::mouseClick(control.dot(0), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 0);
}

} // namespace
