#include "support/FadeFrames.h"
#include "support/ScopedEnvironment.h"
#include "support/TestDesktop.h"
#include "support/X11TestClient.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <optional>

namespace {

constexpr QSize kScreen(1280, 800);
// The desktop's picture, bright, so that anything of black in a frame shows as a drop.
const QColor kPicture(0xf4, 0xf0, 0xe8);

// An X server without a compositing manager shows black where a translucent window holds
// nothing, and the window's own opacity does nothing: the launcher fades its content over the
// desktop's picture. The desktop is the root window in the picture's colour, as a desktop
// without a compositor draws its picture there.
class UncompositedFade : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FadeFrames::writeDesktopPicture(
            desktop().home(), desktop().home() + QStringLiteral("/picture.png"), kPicture));
        desktop().addApplication(QStringLiteral("Notes"));
        ScopedEnvironment environment;
        environment.set("DISPLAY", desktop().display());
        // Kept connected: the server starts over, its root bare again, once its last client leaves.
        m_client.emplace();
        ASSERT_TRUE(m_client->isConnected());
        xcb_connection_t *connection = m_client->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const uint32_t pixel = kPicture.rgb() & 0xffffff;
        xcb_change_window_attributes(connection, root, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(connection, 0, root, 0, 0, 0, 0);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        m_frames.emplace(
            kScreen, QRect(QPoint(0, 0), kScreen), [this] { return desktop().screenshot(); },
            [] { return std::optional<bool>(); }, QStringLiteral("x11"));
        ASSERT_TRUE(m_frames->takeDesktop());
        ASSERT_EQ(m_frames->desktop().pixelColor(kScreen.width() / 2, kScreen.height() / 2), kPicture);
        // The launcher's background shows the blurred picture, grey under its veil, rather than
        // the bare picture as it does while nothing of the content shows yet.
        m_frames->setAtRest([](const QImage &frame) {
            return frame.pixelColor(kScreen.width() * 3 / 4, kScreen.height() / 2).lightness() < 0xe0;
        });
    }

    TestDesktop::Options desktopOptions() const override
    {
        TestDesktop::Options options;
        options.screen = kScreen;
        return options;
    }

    std::optional<X11TestClient> m_client;
    std::optional<FadeFrames> m_frames;
};

TEST_F(UncompositedFade, ShowAndHideFramesAreNeverDarkerThanTheDesktopBehind)
{
    const QImage rest = m_frames->judgeToggles([this] { return desktop().start(); });
    ASSERT_FALSE(rest.isNull());
}

} // namespace
