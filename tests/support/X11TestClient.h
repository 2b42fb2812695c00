#pragma once

#include "session/X11ModifierMap.h"
#include "support/Waiting.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

// A second client of the X server named by $DISPLAY, standing in for another program that
// wants the same keys. Every grab it makes is released when it disconnects.
class X11TestClient
{
public:
    // Why X tests skip outside scripts/run-tests, which runs them inside Xvfb.
    static constexpr const char *kNoDisplay
        = "needs an X server: DISPLAY is unset (scripts/run-tests runs Xvfb)";

    static constexpr int kConnectDeadlineMs = TestWait::kDeadlineMs;

    static bool hasDisplay() { return !qgetenv("DISPLAY").isEmpty(); }

    // Connects to $DISPLAY. Xvfb starts over whenever its last client leaves and refuses
    // connections meanwhile, so a refused connection is tried again for a while.
    X11TestClient()
    {
        QDeadlineTimer deadline(kConnectDeadlineMs);
        for (;;) {
            m_connection = xcb_connect(nullptr, &m_screen);
            if (!xcb_connection_has_error(m_connection) || deadline.hasExpired() || !hasDisplay())
                break;
            xcb_disconnect(m_connection);
            QThread::msleep(20);
        }
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screen && screens.rem; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~X11TestClient()
    {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    X11TestClient(const X11TestClient &) = delete;
    X11TestClient &operator=(const X11TestClient &) = delete;

    bool isConnected() const { return !xcb_connection_has_error(m_connection) && m_symbols; }
    xcb_connection_t *connection() const { return m_connection; }

    X11ModifierMap modifiers() { return X11ModifierMap::read(m_connection, m_symbols); }

    // Every keycode that produces `keysym` in the current keymap.
    QList<xcb_keycode_t> keycodes(xcb_keysym_t keysym)
    {
        QList<xcb_keycode_t> result;
        xcb_keycode_t *found = xcb_key_symbols_get_keycode(m_symbols, keysym);
        for (const xcb_keycode_t *keycode = found; keycode && *keycode != XCB_NO_SYMBOL; ++keycode)
            result.append(*keycode);
        std::free(found);
        return result;
    }

    // Tries to grab `keycode` with exactly `state` on the root window; keeps the grab when it
    // succeeds (until release() or the end of the client).
    bool grab(xcb_keycode_t keycode, quint16 state)
    {
        xcb_generic_error_t *error = xcb_request_check(m_connection,
            xcb_grab_key_checked(
                m_connection, 1, m_root, state, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool granted = !error;
        std::free(error);
        return granted;
    }

    // Whether another program could take `keycode` with `state` now; the attempt is released.
    bool canGrab(xcb_keycode_t keycode, quint16 state)
    {
        if (!grab(keycode, state))
            return false;
        release(keycode, state);
        return true;
    }

    // Whether another program could take `keysym` with `state` now (on every keycode of it);
    // the attempt is released again.
    bool canGrabKeysym(xcb_keysym_t keysym, quint16 state)
    {
        bool all = true;
        for (const xcb_keycode_t keycode : keycodes(keysym))
            all = canGrab(keycode, state) && all;
        return all;
    }

    // Whether none of the lock variants of `keysym` with `modifiers` can be taken by this
    // client: they are all held by someone else.
    bool noVariantCanBeGrabbed(xcb_keysym_t keysym, Qt::KeyboardModifiers modifiers)
    {
        const X11ModifierMap map = this->modifiers();
        for (const quint16 state : map.lockVariants(map.mask(modifiers))) {
            if (canGrabKeysym(keysym, state))
                return false;
        }
        return true;
    }

    // Whether every lock variant of `keysym` with `modifiers` is free.
    bool everyVariantCanBeGrabbed(xcb_keysym_t keysym, Qt::KeyboardModifiers modifiers)
    {
        const X11ModifierMap map = this->modifiers();
        for (const quint16 state : map.lockVariants(map.mask(modifiers))) {
            if (!canGrabKeysym(keysym, state))
                return false;
        }
        return true;
    }

    // Returns once the server has handled the release, so that a grab by the program under
    // test right after it cannot race it.
    void release(xcb_keycode_t keycode, quint16 state)
    {
        free(xcb_request_check(m_connection, xcb_ungrab_key_checked(m_connection, keycode, m_root, state)));
    }

    // Types `keys` (xdotool's notation, e.g. "ctrl+shift+space") through the XTEST extension.
    static bool type(const QString &keys)
    {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    int m_screen = 0;
    xcb_window_t m_root = XCB_NONE;
    xcb_key_symbols_t *m_symbols = nullptr;
};

// Tests that need the X server of the run, with a second client beside the code under test;
// they skip when there is none.
class X11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!X11TestClient::hasDisplay())
            GTEST_SKIP() << X11TestClient::kNoDisplay;
        ASSERT_TRUE(other.isConnected()) << "cannot reach the X server " << qgetenv("DISPLAY").constData();
    }

    X11TestClient other;
};
