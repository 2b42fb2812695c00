#include "session/UdevTouchpadSource.h"
#include "support/LogCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
        EXPECT_EQ(countMentions(log, row.touchpad.name), 1);
        EXPECT_EQ(frames, 0);
    }
}

} // namespace
