/*
 * Checks which device nodes UdevTouchpadSource refuses to open and which udev announcements make
 * it look for touchpads again. The first test tries several unusable nodes repeatedly on one
 * source and reads the captured log; the second puts a table of announcements through a static
 * function.
 */
#include "session/UdevTouchpadSource.h"
#include "support/LogCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Counts messages, not occurrences: a message that contains the text twice counts once.
qsizetype countMentions(const LogCapture &log, const QString &text)
{
    qsizetype count = 0;
    for (const QString &message : log.messages())
        count += message.contains(text) ? 1 : 0;
    return count;
}

TEST(UdevTouchpadSource, OpensOnlyInputEventNodesAndReportsEachFailureOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Row
    {
        const char *name;
        TouchpadDescription touchpad;
    };
    // Log and source are shared by the rows, so each needs its own id and name. The third path
    // starts like an event node, but its text leads to /dev/null.
    const Row rows[] = {
        {"a plain file",
            {QStringLiteral("id-file"), folder.filePath(QStringLiteral("event3")), QStringLiteral("pad-a")}},
        {"another device node",
            {QStringLiteral("id-null"), QStringLiteral("/dev/null"), QStringLiteral("pad-b")}},
        {"a path leaving /dev/input",
            {QStringLiteral("id-up"), QStringLiteral("/dev/input/event0/../../null"),
                QStringLiteral("pad-c")}},
        {"a missing event node",
            {QStringLiteral("id-gone"), QStringLiteral("/dev/input/event4095"), QStringLiteral("pad-d")}},
    };
    LogCapture log;
    UdevTouchpadSource source;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int frames = 0;
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_EQ(source.open(row.touchpad, [&](const TouchpadFrame &) { ++frames; }), nullptr);
        // Three failed attempts may leave one message only.
        EXPECT_EQ(countMentions(log, row.touchpad.name), 1);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(source.problemOpening(row.touchpad), TouchpadProblem::Unusable);
    }
}

TEST(UdevTouchpadSource, OnlyAnnouncementsOfTouchpadEventNodesOrRemovalsLookAgain)
{
    struct Row
    {
        const char *action;
        const char *node;
        bool touchpad;
        bool concerns;
    };
    // An added or changed node must be an event node and be marked as a touchpad: event8 fails the
    // second condition, mouse2 the first. A removed event node counts even without the mark.
    const Row rows[] = {
        {"add", "/dev/input/event7", true, true},
        {"change", "/dev/input/event7", true, true}, // e.g. the seat's access rights applied
        {"remove", "/dev/input/event7", false, true},
        {"add", "/dev/input/event8", false, false}, // a keyboard or mouse
        {"add", "/dev/input/mouse2", true, false}, // the legacy node of a touchpad
        {"add", "", true, false}, // the input device itself, without a node
        {"remove", "/dev/input/js0", false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.action) + " " + row.node);
        EXPECT_EQ(UdevTouchpadSource::concernsTouchpads(
                      QString::fromLatin1(row.action), QString::fromLatin1(row.node), row.touchpad),
            row.concerns);
    }
}

} // namespace
