/*
 * Replays scripted presses through an IconPressTracker and counts the holds, clicks and drags that
 * come out. The tracker gets its times as arguments, so nothing here waits for a real clock. The
 * caller asks it whether a hold is due, whether a move becomes a drag and whether a release is a
 * click, and reports back when a drag begins or ends. The last test reuses one tracker to show
 * that a new press drops the previous state.
 */
#include "pages/IconPressTracker.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

// One step of a press as the cell sees it. Before every step the cell runs a hold that is
// due, as its timer would have done.
struct Move
{
    QPointF to;
    double time;
};
struct Release
{
    double time;
};
// Has no branch of its own in run: its time alone lets a due hold fire.
struct Timer
{
    double time;
};
struct FinishDrag
{
    double time;
};
using Step = std::variant<Move, Release, Timer, FinishDrag>;

struct Outcome
{
    int holds = 0;
    int clicks = 0;
    int drags = 0;
    bool operator==(const Outcome &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    return out << "holds " << o.holds << ", clicks " << o.clicks << ", drags " << o.drags;
}

// Each press starts at (100, 100) at time 0, so step times are also the time since the press, and
// moves are measured from that point.
Outcome run(const std::vector<Step> &steps, bool windowVisible = true, bool hasImage = true)
{
    IconPressTracker press;
    Outcome outcome;
    press.press(QPointF(100, 100), 0);
    for (const Step &step : steps) {
        const double time = std::visit([](const auto &s) { return s.time; }, step);
        // Must come before the step itself. Otherwise a release at 0.6 with no timer step before
        // it would count as a click instead of a hold.
        if (press.fireHoldIfDue(time, windowVisible))
            ++outcome.holds;
        if (const auto *move = std::get_if<Move>(&step)) {
            if (press.movesIntoDrag(move->to, hasImage)) {
                // The question alone starts nothing; this call records the drag, after which
                // further moves and the release count for nothing.
                press.beginDrag();
                ++outcome.drags;
            }
        } else if (std::holds_alternative<Release>(step)) {
            if (press.release())
                ++outcome.clicks;
        } else if (std::holds_alternative<FinishDrag>(step)) {
            press.finishDrag();
        }
    }
    return outcome;
}

TEST(IconPressTrackerTest, PressBecomesClickHoldOrDrag)
{
    // Distance is measured in a straight line and must exceed 6 points: a move by (5, 4) is about
    // 6.4 and drags, though neither axis reaches 6. The rows at 0.5 and 0.55 enclose the hold
    // delay. A hold blocks the click but not a later drag.
    const struct
    {
        const char *name;
        std::vector<Step> steps;
        Outcome expected;
        bool windowVisible = true;
        bool hasImage = true;
    } rows[] = {
        {"released after 0.5 s clicks", {Release {0.5}}, {0, 1, 0}},
        {"released after 0.6 s holds once and does not click", {Timer {0.55}, Release {0.6}}, {1, 0, 0}},
        {"a late timer still holds before the release", {Release {0.6}}, {1, 0, 0}},
        {"moving exactly 6 points does not drag", {Move {{106, 100}, 0.1}, Release {0.2}}, {0, 1, 0}},
        {"moving 6.1 points drags and does not click", {Move {{106.1, 100}, 0.1}, Release {0.2}}, {0, 0, 1}},
        {"diagonal distance counts", {Move {{105, 104}, 0.1}}, {0, 0, 1}},
        {"a held press still drags", {Timer {0.6}, Move {{120, 100}, 0.7}, Release {0.8}}, {1, 0, 1}},
        {"no hold while the window is hidden; the release still clicks", {Timer {0.6}, Release {0.9}},
            {0, 1, 0}, false},
        {"the hold fires once", {Timer {0.6}, Timer {1.2}, Release {1.3}}, {1, 0, 0}},
        {"a drag stops the hold", {Move {{120, 100}, 0.1}, Timer {0.6}, Release {0.7}}, {0, 0, 1}},
        {"no drag without an image", {Move {{120, 100}, 0.1}, Release {0.2}}, {0, 1, 0}, true, false},
        {"no second drag before the first ends", {Move {{120, 100}, 0.1}, Move {{140, 100}, 0.2}}, {0, 0, 1}},
        {"a finished drag leaves nothing to click", {Move {{120, 100}, 0.1}, FinishDrag {0.2}, Release {0.3}},
            {0, 0, 1}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run(row.steps, row.windowVisible, row.hasImage), row.expected);
    }
}

TEST(IconPressTrackerTest, NextPressStartsAfresh)
{
    // The first press ends as a hold, so its release is no click. The second must clear that,
    // count its deadline from its own start at 1, and lose the deadline on release.
    IconPressTracker press;
    press.press(QPointF(0, 0), 0);
    ASSERT_TRUE(press.fireHoldIfDue(0.6, true));
    EXPECT_FALSE(press.release());
    press.press(QPointF(0, 0), 1);
    EXPECT_FALSE(press.isHeld());
    EXPECT_EQ(press.holdDeadline(), 1 + IconPressTracker::kHoldDelay);
    EXPECT_TRUE(press.release());
    EXPECT_FALSE(press.holdDeadline().has_value());
}

} // namespace
