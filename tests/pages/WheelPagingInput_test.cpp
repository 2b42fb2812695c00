#include "pages/WheelPagingInput.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using Phase = PagingEngine::Phase;

// The sample of a wheel event with these deltas, phase, inversion flag and timestamp (ms).
PagingEngine::Input sampleOf(QPoint pixels, QPoint angle, Qt::ScrollPhase phase = Qt::NoScrollPhase,
    bool inverted = false, quint64 timestamp = 0)
{
    QWheelEvent event(
        QPointF(10, 10), QPointF(10, 10), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, inverted);
    event.setTimestamp(timestamp);
    return WheelPagingInput::fromEvent(event);
}

struct SampleRow
{
    const char *label;
    QPoint pixels;
    QPoint angle;
    Qt::ScrollPhase phase;
    PagingEngine::Input input;
};

TEST(WheelPagingInput, TurnsWheelEventsIntoScrollSamples)
{
    const SampleRow rows[] = {
        {"pixel delta is precise", {0, -24}, {0, -72}, Qt::NoScrollPhase,
            {0, -24, 0, Phase::None, false, true}},
        {"angle delta in notches", {}, {0, -120}, Qt::NoScrollPhase, {0, -1, 0, Phase::None, false, false}},
        {"half a notch to the side", {}, {60, 0}, Qt::NoScrollPhase, {0.5, 0, 0, Phase::None, false, false}},
        {"begin", {-3, 0}, {}, Qt::ScrollBegin, {-3, 0, 0, Phase::Began, false, true}},
        {"update", {-7, 1}, {}, Qt::ScrollUpdate, {-7, 1, 0, Phase::Changed, false, true}},
        {"end", {}, {}, Qt::ScrollEnd, {0, 0, 0, Phase::Ended, false, false}},
        {"momentum", {-12, 0}, {}, Qt::ScrollMomentum, {-12, 0, 0, Phase::None, true, true}},
    };
    for (const SampleRow &row : rows) {
        SCOPED_TRACE(row.label);
        const PagingEngine::Input input = sampleOf(row.pixels, row.angle, row.phase);
        EXPECT_EQ(input.x, row.input.x);
        EXPECT_EQ(input.y, row.input.y);
        EXPECT_EQ(input.phase, row.input.phase);
        EXPECT_EQ(input.momentum, row.input.momentum);
        EXPECT_EQ(input.precise, row.input.precise);
    }
}

TEST(WheelPagingInput, TimestampsAreSeconds)
{
    EXPECT_DOUBLE_EQ(sampleOf({}, {0, 120}, Qt::NoScrollPhase, false, 12345).time, 12.345);
}

// Qt delivers the deltas with the user's scroll direction already applied and only flags it:
// turning them back would make natural scrolling page the wrong way.
TEST(WheelPagingInput, KeepsDeltasThatQtFlagsAsInverted)
{
    const PagingEngine::Input input = sampleOf({0, 30}, {0, 90}, Qt::ScrollUpdate, true);
    EXPECT_EQ(input.y, 30);
}

TEST(WheelPagingInput, ANotchForwardShowsThePreviousPageAndAFastSpinOnlyTheNext)
{
    PagingEngine engine;
    engine.configure(2, 5, 1000);
    // Wheel turned away from the user: the content moves down, to the previous page.
    engine.scroll(sampleOf({}, {0, 120}, Qt::NoScrollPhase, false, 1000), 0);
    EXPECT_EQ(engine.page(), 1);
    for (quint64 ms = 2000; ms < 3000; ms += 50)
        engine.scroll(sampleOf({}, {0, -120}, Qt::NoScrollPhase, false, ms), 0);
    EXPECT_EQ(engine.page(), 2);
}

} // namespace
