#include "session/XcbReply.h"
#include "support/PretendCompositor.h"
#include "support/ScopedEnvironment.h"
#include "support/TestDesktop.h"
#include "support/X11TestClient.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <optional>

namespace {

// Under a compositing manager the launcher fades in and out by its windows' opacity, which no
// paint follows. The desktop's compositor is played by a client of the test that owns the
// compositor's selection; the launcher window's _NET_WM_WINDOW_OPACITY tells what reached the
// display.
class CompositedFade : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ScopedEnvironment environment;
        environment.set("DISPLAY", desktop().display());
        m_client.emplace();
        ASSERT_TRUE(m_client->isConnected());
        m_compositor.emplace(m_client->connection(), 0);
        ASSERT_TRUE(m_compositor->isReady());
        m_compositor->run(true);
        m_opacityAtom = atom("_NET_WM_WINDOW_OPACITY");
        desktop().addApplication(QStringLiteral("Notes"));
        program = desktop().start();
        ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle))
            << program->output().toStdString();
    }

    xcb_atom_t atom(const QByteArray &name) const
    {
        xcb_connection_t *connection = m_client->connection();
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, false, uint16_t(name.size()), name.constData()), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The opacity the launcher window asks of the compositor, 0xffffffff for fully opaque;
    // none while the window is not shown.
    std::optional<quint32> launcherOpacity() const
    {
        const std::optional<TestDesktop::Window> window = desktop().shownWindow(TestDesktop::kLauncherTitle);
        if (!window)
            return std::nullopt;
        xcb_connection_t *connection = m_client->connection();
        const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection,
            xcb_get_property(connection, false, window->id, m_opacityAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        if (!reply)
            return std::nullopt;
        // A window without the property is opaque.
        if (reply->type == XCB_ATOM_NONE)
            return 0xffffffffu;
        if (xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    }

    // Whether the launcher window comes to full opacity within `deadlineMs`. The fade takes a
    // fifth of a second; the deadline leaves room for a loaded machine and stays far below the
    // rescan every 20 seconds, whose repaint would send a stuck fade's last steps along.
    bool comesToFullOpacity(int deadlineMs = 5000) const
    {
        return TestDesktop::waitUntil([&] { return launcherOpacity() == 0xffffffffu; }, deadlineMs);
    }

    std::unique_ptr<TestDesktop::Program> program;

private:
    std::optional<X11TestClient> m_client;
    std::optional<PretendCompositor> m_compositor;
    xcb_atom_t m_opacityAtom = XCB_ATOM_NONE;
};

TEST_F(CompositedFade, EveryShowFadesTheLauncherWindowInFully)
{
    EXPECT_TRUE(comesToFullOpacity()) << "first show: " << launcherOpacity().value_or(0);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
        ASSERT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle))
            << program->output().toStdString();
        ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
        ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle))
            << program->output().toStdString();
        EXPECT_TRUE(comesToFullOpacity()) << "stopped at " << launcherOpacity().value_or(0);
    }
}

} // namespace
