/*
 * Checks when a pointer resting in a screen corner makes the launcher toggle, on a clock set by
 * hand so that no test waits. A scenario is a list of polls carrying their wanted answers: run()
 * feeds them in order to one HotCornerDwell and expected() collects the wanted ones, so whole
 * visits are compared as lists. The order of polls matters, since an answer depends on the polls
 * before it.
 */
#include "shell/HotCornerDwell.h"

#include <gtest/gtest.h>

namespace {

const QRect kMain(0, 0, 1920, 1080);
const QRect kSecond(1920, 0, 1280, 1024);

// One question to the corner, with the wanted answer in `toggles`. The last two fields have
// defaults, so a row names them only where they matter.
struct Poll
{
    double time;
    QPoint pointer;
    bool toggles;
    QString corner = QStringLiteral("topRight");
    bool permissionCenterShown = false;
};

// The corner's answers to `polls` made at their times.
QList<bool> run(const QList<Poll> &polls, const QList<QRect> &screens = {kMain})
{
    // A new clock and corner for each call keep one row's visit out of the next.
    ManualClock clock;
    HotCornerDwell corner(clock);
    QList<bool> answers;
    for (const Poll &poll : polls) {
        clock.set(poll.time);
        answers.append(corner.check({poll.corner, poll.permissionCenterShown, poll.pointer, screens}));
    }
    return answers;
}

QList<bool> expected(const QList<Poll> &polls)
{
    QList<bool> result;
    for (const Poll &poll : polls)
        result.append(poll.toggles);
    return result;
}

// The top right corner point of kMain is (1920, 0), so this lies 2 to the left and 1 below.
const QPoint kInCorner(1918, 1);
const QPoint kAway(1000, 500);

TEST(HotCornerDwell, TogglesOncePerVisitAfterMoreThanTheDwell)
{
    struct Row
    {
        const char *name;
        QList<Poll> polls;
    };
    // A visit begun at 0.0 gives nothing at 0.45, toggles at 0.60 and stays silent even at 5.0.
    // After a return at 0.9 the count starts anew: 1.3 is too early, 1.5 is enough. A forgotten
    // visit likewise starts over at the next poll in the corner.
    const QList<Row> rows = {
        {"resting in the corner",
            {{0.0, kInCorner, false}, {0.15, kInCorner, false}, {0.30, kInCorner, false},
                {0.45, kInCorner, false}, {0.60, kInCorner, true}, {0.75, kInCorner, false},
                {5.0, kInCorner, false}}},
        {"leaving and coming back",
            {{0.0, kInCorner, false}, {0.6, kInCorner, true}, {0.75, kAway, false}, {0.9, kInCorner, false},
                {1.3, kInCorner, false}, {1.5, kInCorner, true}}},
        {"leaving before the dwell",
            {{0.0, kInCorner, false}, {0.3, kInCorner, false}, {0.45, kAway, false}, {0.6, kInCorner, false},
                {0.9, kInCorner, false}, {1.2, kInCorner, true}}},
        {"a pointer on no screen leaves the visit as it is",
            {{0.0, kInCorner, false}, {0.3, QPoint(5000, 5000), false}, {0.6, kInCorner, true},
                {0.9, QPoint(-1, 0), false}, {1.2, kInCorner, false}}},
        {"the permission centre forgets the visit",
            {{0.0, kInCorner, false}, {0.3, kInCorner, false, QStringLiteral("topRight"), true},
                {0.6, kInCorner, false}, {0.9, kInCorner, false}, {1.2, kInCorner, true}}},
        {"the corner switched off forgets the visit",
            {{0.0, kInCorner, false}, {0.6, kInCorner, true},
                {0.75, kInCorner, false, QStringLiteral("none")}, {0.9, kInCorner, false},
                {1.5, kInCorner, true}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run(row.polls), expected(row.polls));
    }
}

TEST(HotCornerDwell, ThePointerMustBeNearerThanFivePointsInBothDirections)
{
    struct Row
    {
        const char *corner;
        QPoint pointer;
        bool inCorner;
    };
    // Distance runs to the screen's edge, not to its last pixel: with the right edge at 1920, x =
    // 1916 is 4 away and counts, while 1915 is 5 away and does not.
    const Row rows[] = {
        {"topLeft", {0, 0}, true},
        {"topLeft", {4, 4}, true},
        {"topLeft", {5, 0}, false},
        {"topLeft", {0, 5}, false},
        {"topRight", {1919, 0}, true},
        {"topRight", {1916, 4}, true},
        {"topRight", {1915, 0}, false},
        {"bottomLeft", {0, 1079}, true},
        {"bottomLeft", {4, 1076}, true},
        {"bottomLeft", {0, 1075}, false},
        {"bottomRight", {1919, 1079}, true},
        {"bottomRight", {1915, 1079}, false},
        {"bottomRight", {0, 0}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.corner);
        SCOPED_TRACE(testing::Message() << row.pointer.x() << "," << row.pointer.y());
        const QString corner = QString::fromLatin1(row.corner);
        const QList<Poll> polls
            = {{0.0, row.pointer, false, corner}, {0.5, row.pointer, row.inCorner, corner}};
        EXPECT_EQ(run(polls), expected(polls));
    }
}

TEST(HotCornerDwell, TheCornerOfTheScreenUnderThePointerCounts)
{
    const QPoint secondTopLeft(1922, 2);
    const QPoint secondBottomRight(3199, 1023);
    // These polls share one corner, so the one at 0.75 in mid-screen ends the first visit before
    // the next begins at 1.0.
    const QList<Poll> polls = {
        {0.0, secondTopLeft, false, QStringLiteral("topLeft")},
        {0.5, secondTopLeft, true, QStringLiteral("topLeft")},
        {0.75, QPoint(2500, 500), false, QStringLiteral("bottomRight")},
        {1.0, secondBottomRight, false, QStringLiteral("bottomRight")},
        {1.5, secondBottomRight, true, QStringLiteral("bottomRight")},
        // Below the second screen, beside the main one: on no screen.
        {2.0, QPoint(1925, 1050), false, QStringLiteral("bottomLeft")},
        {2.5, QPoint(1925, 1050), false, QStringLiteral("bottomLeft")},
        // Near the main screen's top right corner, but on the second screen.
        {3.0, secondTopLeft, false, QStringLiteral("topRight")},
        {3.5, secondTopLeft, false, QStringLiteral("topRight")},
    };
    EXPECT_EQ(run(polls, {kMain, kSecond}), expected(polls));
}

TEST(HotCornerDwell, TheCornerPointIsReadFromTheValuesWords)
{
    struct Row
    {
        const char *corner;
        QPoint expected;
    };
    // The origin is not zero, to show that it is added: right is 100 + 800 = 900, bottom is 50 +
    // 600 = 650.
    const QRect screen(100, 50, 800, 600);
    // Letter case matters: "topleft" lacks the capital L and gives the right side. "farLeft" has
    // "Left" but no "top", so it gives bottom left, and "middle" has neither and gives bottom
    // right.
    const Row rows[] = {
        {"topLeft", {100, 50}},
        {"topRight", {900, 50}},
        {"bottomLeft", {100, 650}},
        {"bottomRight", {900, 650}},
        {"farLeft", {100, 650}},
        {"topleft", {900, 50}},
        {"middle", {900, 650}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.corner);
        EXPECT_EQ(HotCornerDwell::cornerPoint(screen, QString::fromLatin1(row.corner)), row.expected);
    }
}

} // namespace
