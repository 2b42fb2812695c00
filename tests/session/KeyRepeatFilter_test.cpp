/*
 * Feeds written-out sequences of key events to the repeat filter and compares its answers to the
 * presses. Times are arguments, so neither a keyboard nor a clock is needed, and each sequence
 * gets its own filter because the filter remembers earlier events.
 */
#include "session/KeyRepeatFilter.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

struct KeyEvent
{
    bool press;
    quint32 keycode;
    quint32 time;
};

// The answers of the filter to the presses of `events`, in order.
QList<bool> pressAnswers(const QList<KeyEvent> &events)
{
    KeyRepeatFilter filter;
    QList<bool> answers;
    // Releases change the filter but give no answer, so an expected list has one entry per press.
    for (const KeyEvent &event : events) {
        if (event.press)
            answers.append(filter.press(event.keycode, event.time));
        else
            filter.release(event.keycode, event.time);
    }
    return answers;
}

TEST(KeyRepeatFilter, OnlyTheFirstPressOfAHeldKeyCounts)
{
    struct Row
    {
        const char *name;
        QList<KeyEvent> events;
        QList<bool> expected;
    };
    // A release and a press of one key at the same time are a repeat: released at 760 and pressed
    // at 760 gives false, while released at 180 and pressed at 400 gives true.
    const Row rows[] = {
        {"separate presses", {{true, 65, 100}, {false, 65, 180}, {true, 65, 400}, {false, 65, 470}},
            {true, true}},
        {"repeat as release/press pairs at one time",
            {{true, 65, 100}, {false, 65, 760}, {true, 65, 760}, {false, 65, 800}, {true, 65, 800},
                {false, 65, 900}},
            {true, false, false}},
        {"repeat as presses without release",
            {{true, 65, 100}, {true, 65, 760}, {true, 65, 800}, {false, 65, 900}}, {true, false, false}},
        {"a new press after the repeats ended",
            {{true, 65, 100}, {true, 65, 760}, {false, 65, 900}, {true, 65, 1300}}, {true, false, true}},
        {"another key released at the same time",
            {{true, 65, 100}, {false, 66, 300}, {false, 65, 300}, {true, 66, 300}}, {true, true}},
        {"a release/press pair of another key", {{true, 65, 100}, {false, 65, 300}, {true, 66, 300}},
            {true, true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pressAnswers(row.events), row.expected);
    }
}

TEST(KeyRepeatFilter, ResetForgetsAHeldKey)
{
    KeyRepeatFilter filter;
    ASSERT_TRUE(filter.press(65, 100));
    filter.reset();

    // Without the reset this would be a second press with no release between, which the table
    // above answers with false.
    EXPECT_TRUE(filter.press(65, 900));
}

} // namespace
