/*
 * Checks that the guard keeps one window above another of the same program without fighting
 * windows of other programs. The scenario needs Qt on X11, so it runs as a role in a child process
 * and reports through its exit code and printed lines. There a second X connection restacks the
 * windows, and the root's child list, read back from the server, tells whether the guard reacted.
 * A further test checks that the guard stays idle on other platforms.
 */
#include "ChildRole.h"
#include "session/X11StackingGuard.h"
#include "support/Waiting.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;

// The root's children from the bottom of the stack, as another client sees them.
std::vector<xcb_window_t> stack(xcb_connection_t *connection, xcb_window_t root)
{
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    // A failed query gives an empty list, which liesAbove() then reports as false.
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

// Compares positions in the bottom-to-top list, so a later position is higher. A window that is
// not a direct child of the root is not in the list, and the answer is then false whichever way
// round the two are asked about.
bool liesAbove(xcb_connection_t *connection, xcb_window_t root, xcb_window_t upper, xcb_window_t lower)
{
    const std::vector<xcb_window_t> order = stack(connection, root);
    const auto upperAt = std::find(order.cbegin(), order.cend(), upper);
    const auto lowerAt = std::find(order.cbegin(), order.cend(), lower);
    return upperAt != order.cend() && lowerAt != order.cend() && upperAt > lowerAt;
}

// The new window is not mapped yet; the steps map it when they need it. With overrideRedirect set,
// a window manager leaves the window alone.
xcb_window_t createWindow(xcb_connection_t *connection, xcb_window_t root, bool overrideRedirect)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {uint32_t(overrideRedirect)};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 240, 160, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
    return window;
}

void raise(xcb_connection_t *connection, xcb_window_t window)
{
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // xcb only queues requests, so without the flush the server might not see the raise while the
    // test waits.
    xcb_flush(connection);
}

// An unmanaged window kept above a window of the same program, on a bare X server. A second
// connection does to them what a window manager and other programs do.
bool stackingGuardRole()
{
    QWindow below;
    below.setFlags(Qt::FramelessWindowHint);
    below.setGeometry(0, 0, 320, 200);
    QWindow kept;
    kept.setFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    kept.setGeometry(0, 0, 320, 40);
    below.show();
    kept.show();
    if (!QTest::qWaitForWindowExposed(&below, kDeadlineMs)
        || !QTest::qWaitForWindowExposed(&kept, kDeadlineMs))
        return false;
    kept.raise();
    X11StackingGuard guard(kept, below);
    guard.watch();

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns an object even when it fails, so the error has to be asked for instead
    // of testing for null.
    if (xcb_connection_has_error(connection))
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto keptId = xcb_window_t(kept.winId());
    const auto belowId = xcb_window_t(below.winId());
    // The frame stands in for the one a window manager puts around a window, the stranger for a
    // window of another program. Both belong to the second connection, not to Qt's.
    const xcb_window_t frame = createWindow(connection, root, false);
    const xcb_window_t stranger = createWindow(connection, root, true);

    // The steps build on each other and must keep their order. After the second one the lower
    // window is a child of the frame and no longer of the root, so from there on the frame is what
    // gets compared.
    const struct
    {
        const char *name;
        std::function<void()> act;
        xcb_window_t upper; // what must lie above the other one afterwards
        xcb_window_t lower;
    } steps[] = {
        {"the other window raised over it", [&] { raise(connection, belowId); }, keptId, belowId},
        {"the other window's frame raised over it",
            [&] {
                xcb_map_window(connection, frame);
                xcb_reparent_window(connection, belowId, frame, 0, 0);
                raise(connection, frame);
            },
            keptId, frame},
        // Another program's window stays on top: no fight for it.
        {"another program's window over it",
            [&] {
                xcb_map_window(connection, stranger);
                raise(connection, stranger);
            },
            stranger, keptId},
        {"the frame again once that window is gone",
            [&] {
                xcb_unmap_window(connection, stranger);
                raise(connection, frame);
            },
            keptId, frame},
    };
    // A wrong order does not end the loop, so the output shows the result of each step and not
    // just the first failure.
    bool passed = true;
    for (const auto &step : steps) {
        step.act();
        // Settles first: a guard that raises the wrong window would do it within this time.
        QTest::qWait(300);
        const bool stacked = QTest::qWaitFor(
            [&] { return liesAbove(connection, root, step.upper, step.lower); }, kDeadlineMs);
        std::printf("%s: %s\n", step.name, stacked ? "as expected" : "wrong order");
        passed = passed && stacked;
    }
    xcb_disconnect(connection);
    return passed;
}

// Runs while static objects are initialised, before main(), so the role is already registered when
// the program starts up.
[[maybe_unused]] const auto *const roles = ChildRoles::install({
    {QStringLiteral("stacking-guard"), stackingGuardRole},
});

TEST(X11StackingGuard, KeepsItsWindowAboveTheOtherOneAndLeavesOtherProgramsWindowsAlone)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X server (run the suite with scripts/run-tests)";
    QProcessEnvironment environment;
    // Qt in the child has to use its X11 platform whatever platform this test process runs on.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const auto child = ChildRoles::start(QStringLiteral("stacking-guard"), environment);
    // The role waits several times in a row, each time for up to one deadline, so it gets more
    // than one here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child->state() == QProcess::NotRunning; }, 4 * kDeadlineMs));
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString()
                                    << child->readAllStandardError().toStdString();
}

TEST(X11StackingGuard, OffTheX11PlatformDoesNothing)
{
    if (QGuiApplication::platformName() == u"xcb")
        GTEST_SKIP() << "this test process runs on X11";
    QWindow kept;
    QWindow below;
    X11StackingGuard guard(kept, below);
    guard.watch();
    // handle() returns the native window without making one, whereas winId() would create it and
    // spoil the check.
    EXPECT_FALSE(kept.handle()); // no native window was made for it
}

} // namespace
