/*
 * Exercises the check for a compositing manager against a pretend one that the test starts and
 * stops on its own X connection. One test asks directly, before, during and after the compositor's
 * life; another drives a query object whose question can be sent early and answered later. The
 * last test needs no X server and covers the other platforms.
 */
#include "session/WindowOpacity.h"
#include "support/PretendCompositor.h"
#include "support/X11TestClient.h"

#include <QByteArray>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

// A connection of the test's own to the X server of the run.
class WindowOpacityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!X11TestClient::hasDisplay())
            GTEST_SKIP() << X11TestClient::kNoDisplay;
        // Made here and not in the constructor, so a run without a display skips before any
        // connection is tried.
        m_client.emplace();
        ASSERT_TRUE(m_client->isConnected());
        connection = m_client->connection();
    }

    std::optional<X11TestClient> m_client;
    // Borrowed from m_client, which has to outlive each use of it; null when the test was skipped.
    xcb_connection_t *connection = nullptr;
};

TEST_F(WindowOpacityTest, OnlyACompositingManagerMakesWindowOpacityShow)
{
    constexpr int kScreen = 7;
    EXPECT_FALSE(WindowOpacity::hasCompositingManager(connection, kScreen));
    {
        PretendCompositor compositor(connection, kScreen);
        ASSERT_TRUE(compositor.isReady());
        compositor.run(true);
        EXPECT_TRUE(WindowOpacity::hasCompositingManager(connection, kScreen));
    }
    // Its window gone, the selection has no owner.
    EXPECT_FALSE(WindowOpacity::hasCompositingManager(connection, kScreen));
}

// A question asked ahead is answered as things stood when it was asked; the next one without
// asking ahead looks again. Asked ahead a second time, only the newer question counts.
TEST_F(WindowOpacityTest, AQuestionAskedAheadIsAnsweredAsThingsStoodThen)
{
    // A different number from the other test's 7, so the two tests do not ask about the same
    // screen.
    constexpr int kScreen = 8;
    PretendCompositor compositor(connection, kScreen);
    ASSERT_TRUE(compositor.isReady());

    WindowOpacity::CompositingManagerQuery query(connection, kScreen);
    // The rows share one compositor and one query, so their order matters: each starts from what
    // the row before left running. The fourth row, for example, does nothing itself and expects
    // false because the third stopped the compositor.
    const struct
    {
        const char *name;
        std::function<void()> steps;
        bool answer;
    } rows[] = {
        {"asked now", [&] { compositor.run(true); }, true},
        {"the name asked ahead, the owner now", [&] { query.askAhead(); }, true},
        {"asked ahead, then the compositor quit",
            [&] {
                query.askAhead();
                compositor.run(false);
            },
            true},
        {"asked again now", [] {}, false},
        {"asked ahead twice around a change",
            [&] {
                query.askAhead();
                compositor.run(true);
                query.askAhead();
            },
            true},
        {"asked ahead, then the compositor came",
            [&] {
                compositor.run(false);
                query.askAhead();
                compositor.run(true);
            },
            false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.steps();
        // Taking the answer uses up a question asked ahead. That is why the fourth row sees the
        // stopped compositor, although the third still got true from its earlier question.
        EXPECT_EQ(query.answer(), row.answer);
    }
}

TEST(WindowOpacity, PlatformsWithoutWindowOpacityHaveNone)
{
    if (QGuiApplication::platformName() == u"xcb")
        GTEST_SKIP() << "this test process runs on X11";
    EXPECT_FALSE(WindowOpacity::isAvailable());
}

} // namespace
