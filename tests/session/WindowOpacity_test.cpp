#include "session/WindowOpacity.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

TEST(WindowOpacity, OnlyACompositingManagerMakesWindowOpacityShow)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X server (run the suite with scripts/run-tests)";
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    // A screen number of its own, so that no other test sees a compositor come and go.
    constexpr int kScreen = 7;
    EXPECT_FALSE(WindowOpacity::hasCompositingManager(connection, kScreen));

    // A compositor owns the selection _NET_WM_CM_S<screen> while it runs.
    const char name[] = "_NET_WM_CM_S7";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, sizeof name - 1, name), nullptr),
        &std::free);
    ASSERT_TRUE(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_window_t owner = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner, root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, owner, atom->atom, XCB_CURRENT_TIME);
    EXPECT_TRUE(WindowOpacity::hasCompositingManager(connection, kScreen));

    xcb_destroy_window(connection, owner);
    EXPECT_FALSE(WindowOpacity::hasCompositingManager(connection, kScreen));
    xcb_disconnect(connection);
}

TEST(WindowOpacity, PlatformsWithoutWindowOpacityHaveNone)
{
    if (QGuiApplication::platformName() == u"xcb")
        GTEST_SKIP() << "this test process runs on X11";
    EXPECT_FALSE(WindowOpacity::isAvailable());
}

} // namespace
