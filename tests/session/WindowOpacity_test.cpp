#include "session/WindowOpacity.h"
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

// A window on the test's own connection that plays a compositing manager of screen `screen`
// (a screen number of the test's own, so that no other test sees a compositor come and go):
// a compositor owns the selection _NET_WM_CM_S<screen> while it runs.
class PretendCompositor
{
public:
    PretendCompositor(xcb_connection_t *connection, int screen)
        : m_connection(connection)
    {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection,
                xcb_intern_atom(connection, false, uint16_t(name.size()), name.constData()), nullptr),
            &std::free);
        m_selection = atom ? atom->atom : XCB_ATOM_NONE;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        m_window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~PretendCompositor() { xcb_destroy_window(m_connection, m_window); }

    bool isReady() const { return m_selection != XCB_ATOM_NONE; }
    void run(bool running)
    {
        xcb_set_selection_owner(
            m_connection, running ? m_window : XCB_WINDOW_NONE, m_selection, XCB_CURRENT_TIME);
    }

private:
    xcb_connection_t *m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

// A connection of the test's own to the X server of the run.
class WindowOpacityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!X11TestClient::hasDisplay())
            GTEST_SKIP() << X11TestClient::kNoDisplay;
        m_client.emplace();
        ASSERT_TRUE(m_client->isConnected());
        connection = m_client->connection();
    }

    std::optional<X11TestClient> m_client;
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
    constexpr int kScreen = 8;
    PretendCompositor compositor(connection, kScreen);
    ASSERT_TRUE(compositor.isReady());

    WindowOpacity::CompositingManagerQuery query(connection, kScreen);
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
