/*
 * Checks that window hints reach an X11 window in the form its state calls for: written as
 * properties while it is hidden, sent as requests to the window manager once it is shown. The
 * fixture makes a bare window over its own connection and applies hints to it, and readHints()
 * turns the resulting properties into names that can be compared. For the shown window a second
 * connection listens on the root and collects the requests. A child process repeats the hidden
 * case with a real QWindow and then shows it.
 */
#include "ChildRole.h"
#include "session/X11WindowHints.h"
#include "support/Waiting.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

using X11WindowHints::Hint;
using X11WindowHints::Hints;

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;
// The value the window manager specification reserves for a window that is on every desktop at
// once.
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

// Takes over a reply that xcb allocated with malloc, so it is released with free. A null reply is
// fine, because the pointer then never calls its deleter.
template <typename Reply> std::unique_ptr<Reply, decltype(&std::free)> own(Reply *reply)
{
    return {reply, &std::free};
}

// Passing false makes the server create a name it does not know yet, so the result does not depend
// on whether another client used the name before. A failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto reply = own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString atomName(xcb_connection_t *connection, xcb_atom_t value)
{
    const auto reply
        = own(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, value), nullptr));
    // The name in the reply is not terminated by a zero, so its length must be passed along.
    return reply
        ? QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()))
        : QString();
}

// _NET_WM_STATE as sorted atom names, and _NET_WM_DESKTOP when set.
struct WindowHints
{
    QStringList states;
    std::optional<uint32_t> desktop;
};

WindowHints readHints(xcb_connection_t *connection, xcb_window_t window)
{
    WindowHints hints;
    // The limit of 64 counts units of 32 bits, so up to 64 atoms are read.
    const auto states = own(xcb_get_property_reply(connection,
        xcb_get_property(connection, false, window, atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
        nullptr));
    // A property that is not set comes back with format 0, which leaves the list empty.
    if (states && states->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(states.get()));
        // The length is in bytes and an atom takes four: five states are 20 bytes, which gives 5
        // turns.
        for (int i = 0; i < xcb_get_property_value_length(states.get()) / 4; ++i)
            hints.states.append(atomName(connection, values[i]));
    }
    // The order of the atoms in the property carries no meaning, so sorting lets two lists be
    // compared directly.
    hints.states.sort();
    const auto desktop = own(xcb_get_property_reply(connection,
        xcb_get_property(
            connection, false, window, atom(connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    // One whole 32-bit value or nothing: a missing property stays nullopt and is not mistaken for
    // desktop 0.
    if (desktop && desktop->format == 32 && xcb_get_property_value_length(desktop.get()) == 4)
        hints.desktop = *static_cast<const uint32_t *>(xcb_get_property_value(desktop.get()));
    return hints;
}

// The names launcherHints() is expected to produce, without full screen, which the callers add
// where they need it.
QStringList launcherStates()
{
    return {QStringLiteral("_NET_WM_STATE_ABOVE"), QStringLiteral("_NET_WM_STATE_SKIP_PAGER"),
        QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"), QStringLiteral("_NET_WM_STATE_STICKY")};
}

// A Qt window on the X server, given the hints before it is shown, as the shell does.
bool qtWindowRole()
{
    QWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setGeometry(0, 0, 320, 200);
    // Must come before show(), since the role is about whether hints given to a hidden window
    // survive Qt's own work when it maps the window.
    if (X11WindowHints::apply(window, X11WindowHints::launcherHints() | Hint::FullScreen)
        != X11WindowHints::Result::Applied)
        return false;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kDeadlineMs))
        return false;
    // Reading over Qt's own connection puts the query behind the requests Qt has already issued
    // there, so it sees their effect.
    xcb_connection_t *connection
        = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const WindowHints hints = readHints(connection, xcb_window_t(window.winId()));
    std::printf("states %s desktop %u\n", qPrintable(hints.states.join(u' ')), hints.desktop.value_or(0));
    const QStringList expected = launcherStates() << QStringLiteral("_NET_WM_STATE_FULLSCREEN");
    // Looks for the expected states one by one instead of comparing lists, because Qt may add
    // states of its own.
    for (const QString &state : expected) {
        if (!hints.states.contains(state))
            return false;
    }
    // With no desktop set the optional differs from any number, so the role fails in that case
    // too.
    return hints.desktop == kAllDesktops;
}

[[maybe_unused]] const auto *const roles = ChildRoles::install({
    {QStringLiteral("qt-window"), qtWindowRole},
});

// A window of its own on the test run's X server.
class X11WindowHintsTest : public ::testing::Test
{
protected:
    // Leaves the window unmapped. That is the hidden case, and a test that needs a shown window
    // maps it itself.
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X server (run the suite with scripts/run-tests)";
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 100, 80, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(connection);
    }

    // GoogleTest calls this after a skipped SetUp() as well, when the connection is still null.
    void TearDown() override
    {
        if (connection)
            xcb_disconnect(connection);
    }

    // Replaces the whole list, so states not named are dropped. Nothing is flushed here; the next
    // call that waits for a reply on this connection sends the request along.
    void setStates(const QStringList &names)
    {
        std::vector<xcb_atom_t> atoms;
        for (const QString &name : names)
            atoms.push_back(atom(connection, name.toLatin1().constData()));
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_STATE"),
            XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
    }

    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_window_t window = XCB_WINDOW_NONE;
};

TEST_F(X11WindowHintsTest, AHiddenWindowCarriesExactlyTheHintsAsProperties)
{
    // A state someone else set stays through every change.
    const QString attention = QStringLiteral("_NET_WM_STATE_DEMANDS_ATTENTION");
    setStates({attention});
    const QString fullScreen = QStringLiteral("_NET_WM_STATE_FULLSCREEN");
    // The rows run on one window without a reset, so each also checks the step from the row
    // before. Applying the same hints again must not list a state twice, and leaving a hint out
    // must remove its state. The last two rows must also remove the desktop that the earlier rows
    // set.
    const struct
    {
        const char *name;
        Hints hints;
        QStringList states;
        std::optional<uint32_t> desktop;
    } rows[] = {
        {"the backdrop's", X11WindowHints::launcherHints(), launcherStates() << attention, kAllDesktops},
        {"the launcher's: full screen as well", X11WindowHints::launcherHints() | Hint::FullScreen,
            launcherStates() << attention << fullScreen, kAllDesktops},
        {"the same again", X11WindowHints::launcherHints() | Hint::FullScreen,
            launcherStates() << attention << fullScreen, kAllDesktops},
        {"during an uninstall: not above",
            (X11WindowHints::launcherHints() | Hint::FullScreen) & ~Hints(Hint::Above),
            {attention, fullScreen, QStringLiteral("_NET_WM_STATE_SKIP_PAGER"),
                QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"), QStringLiteral("_NET_WM_STATE_STICKY")},
            kAllDesktops},
        {"only above", Hint::Above, {QStringLiteral("_NET_WM_STATE_ABOVE"), attention}, std::nullopt},
        {"none", Hints(), {attention}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        X11WindowHints::apply(connection, window, row.hints);
        const WindowHints hints = readHints(connection, window);
        QStringList expected = row.states;
        expected.sort();
        EXPECT_EQ(hints.states, expected);
        EXPECT_EQ(hints.desktop, row.desktop);
    }
}

TEST_F(X11WindowHintsTest, AShownWindowAsksTheWindowManager)
{
    // Listens the way a window manager does (without taking its place).
    xcb_connection_t *listener = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(listener), 0);
    // Many clients may select this mask on the root, while the redirect mask that makes a client
    // the window manager can be held by one client at a time.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(listener, root, XCB_CW_EVENT_MASK, &mask);
    // The reply is of no interest. Waiting for it makes sure the server has taken in the event
    // mask before anything is sent to the root.
    free(xcb_get_input_focus_reply(listener, xcb_get_input_focus(listener), nullptr));
    xcb_map_window(connection, window);
    // The same kind of round trip on the other connection: the window is mapped by the time
    // apply() looks at it.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    // Without SkipPager, so that the requests contain a removal next to the additions.
    X11WindowHints::apply(
        connection, window, (X11WindowHints::launcherHints() | Hint::FullScreen) & ~Hints(Hint::SkipPager));

    // Maps a state's name to the action asked for, where 0 removes the state and 1 adds it.
    QMap<QString, uint32_t> stateActions;
    std::optional<uint32_t> desktop;
    const xcb_atom_t wmState = atom(listener, "_NET_WM_STATE");
    const xcb_atom_t wmDesktop = atom(listener, "_NET_WM_DESKTOP");
    const bool complete = QTest::qWaitFor(
        [&] {
            while (const auto event = own(xcb_poll_for_event(listener))) {
                // The top bit marks an event that a client sent with SendEvent. A client message
                // has type 33 and arrives here as 161, so the bit is masked off before comparing.
                if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                    continue;
                const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
                // Other clients on the same server may send messages to the root too, so those
                // about other windows are passed over.
                if (message->window != window)
                    continue;
                // The action is in the first data word and the state in the second. A message
                // could name another state in its third word, which is not read here, so each
                // state is expected in a message of its own.
                if (message->type == wmState)
                    stateActions[atomName(listener, message->data.data32[1])] = message->data.data32[0];
                else if (message->type == wmDesktop)
                    desktop = message->data.data32[0];
            }
            // Five states, four added and one removed, and the desktop, in whatever order they
            // arrive.
            return stateActions.size() == 5 && desktop;
        },
        kDeadlineMs);
    // Closed before the assertion, which would otherwise leave the function with the connection
    // still open.
    xcb_disconnect(listener);
    ASSERT_TRUE(complete);
    EXPECT_EQ(stateActions,
        (QMap<QString, uint32_t> {{QStringLiteral("_NET_WM_STATE_ABOVE"), 1},
            {QStringLiteral("_NET_WM_STATE_STICKY"), 1}, {QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"), 1},
            {QStringLiteral("_NET_WM_STATE_SKIP_PAGER"), 0},
            {QStringLiteral("_NET_WM_STATE_FULLSCREEN"), 1}}));
    EXPECT_EQ(desktop, kAllDesktops);
    // The properties themselves belong to the window manager now; without one they stay.
    EXPECT_TRUE(readHints(connection, window).states.isEmpty());
}

TEST(X11WindowHintsOnQt, AQtWindowKeepsTheHintsWhenQtShowsIt)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X server (run the suite with scripts/run-tests)";
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The role's exit code carries the verdict, and its printed states and desktop appear in the
    // message when it fails.
    const auto child = ChildRoles::start(QStringLiteral("qt-window"), environment);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child->state() == QProcess::NotRunning; }, kDeadlineMs));
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString()
                                    << child->readAllStandardError().toStdString();
}

TEST(X11WindowHintsOnQt, OffTheX11PlatformNothingIsDoneAndItSaysSo)
{
    if (QGuiApplication::platformName() == u"xcb")
        GTEST_SKIP() << "this test process runs on X11";
    QWindow window;
    EXPECT_EQ(X11WindowHints::apply(window, X11WindowHints::launcherHints()), X11WindowHints::Result::NotX11);
}

} // namespace
