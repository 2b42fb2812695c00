/*
 * Checks a global hot key against an X server: which key and modifier variants it holds, when it
 * activates and that it gives everything back. The X tests probe from a second client, other,
 * since a grab that client cannot get is held by someone else. Typed keys are counted by a
 * QSignalSpy on activated. The GlobalHotKeyWithoutX tests cover a missing or unreachable display
 * and the choice of display, without the X fixture.
 */
#include "session/GlobalHotKey.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/X11TestClient.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

namespace {

constexpr int kDeadlineMs = 10000;

const HotKeyCombination kCtrlShiftSpace {XK_space, Qt::ControlModifier | Qt::ShiftModifier};
const HotKeyCombination kMetaAltSpace {XK_space, Qt::MetaModifier | Qt::AltModifier};
const HotKeyCombination kF4 {XK_F4, Qt::NoModifier};

TEST(GlobalHotKeyWithoutX, FailsWithoutADisplayAndSaysWhy)
{
    LogCapture log;
    GlobalHotKey hotKey {QByteArray()};

    EXPECT_FALSE(hotKey.grab(kCtrlShiftSpace));
    EXPECT_FALSE(hotKey.isGrabbed());
    EXPECT_TRUE(log.contains(QStringLiteral("X11")));
}

TEST(GlobalHotKeyWithoutX, FailsWhenTheDisplayCannotBeReached)
{
    GlobalHotKey hotKey {QByteArrayLiteral(":4711")};

    EXPECT_FALSE(hotKey.grab(kF4));
    EXPECT_FALSE(hotKey.isGrabbed());
    // Releasing after a failed grab has to be harmless, as nothing is held.
    hotKey.release();
}

TEST(GlobalHotKeyWithoutX, AWaylandSessionHasNoDisplayForTheHotKey)
{
    ScopedEnvironment environment;
    // DISPLAY is set in both halves of the test, as it is in a Wayland session that runs Xwayland.
    // Only the session type may decide.
    environment.set("DISPLAY", QByteArrayLiteral(":0")).set("XDG_SESSION_TYPE", QByteArrayLiteral("wayland"));
    EXPECT_TRUE(GlobalHotKey::sessionDisplayName().isEmpty());

    environment.set("XDG_SESSION_TYPE", QByteArrayLiteral("x11"));
    EXPECT_EQ(GlobalHotKey::sessionDisplayName(), QByteArrayLiteral(":0"));
}

using GlobalHotKeyTest = X11Test;

// An X key grab matches the modifier state exactly: one for Ctrl+Shift+Space alone would miss the
// press while Num Lock or Caps Lock is on. That is why the lock variants are probed too, both for
// being held and for being given back.
TEST_F(GlobalHotKeyTest, HoldsEachCombinationInEveryLockStateUntilReleased)
{
    struct Row
    {
        const char *name;
        HotKeyCombination combination;
    };
    for (const Row &row :
        {Row {"Ctrl+Shift+Space", kCtrlShiftSpace}, Row {"Meta+Alt+Space", kMetaAltSpace}, Row {"F4", kF4}}) {
        SCOPED_TRACE(row.name);
        GlobalHotKey hotKey;
        ASSERT_TRUE(hotKey.grab(row.combination));
        EXPECT_TRUE(hotKey.isGrabbed());
        EXPECT_TRUE(other.noVariantCanBeGrabbed(row.combination.keysym, row.combination.modifiers));

        hotKey.release();
        EXPECT_FALSE(hotKey.isGrabbed());
        EXPECT_TRUE(other.everyVariantCanBeGrabbed(row.combination.keysym, row.combination.modifiers));
    }
}

TEST_F(GlobalHotKeyTest, AGrabReplacesThePreviousCombination)
{
    GlobalHotKey hotKey;
    ASSERT_TRUE(hotKey.grab(kCtrlShiftSpace));
    ASSERT_TRUE(hotKey.grab(kF4));

    // The variants of the first combination must be free again, not just joined by those of the
    // second.
    EXPECT_TRUE(other.everyVariantCanBeGrabbed(XK_space, kCtrlShiftSpace.modifiers));
    EXPECT_TRUE(other.noVariantCanBeGrabbed(XK_F4, Qt::NoModifier));
}

TEST_F(GlobalHotKeyTest, ACombinationHeldByAnotherClientFailsAndLeavesNothingHeld)
{
    const X11ModifierMap map = other.modifiers();
    // Num Lock sits on whichever modifier the keymap gives it, so its bit is looked up. With Num
    // Lock on Mod2 this is Control 4 + Shift 1 + Mod2 16 = 21.
    const quint16 numLockOnly = map.mask(kCtrlShiftSpace.modifiers) | map.numLock;
    const xcb_keycode_t space = other.keycodes(XK_space).first();
    // The other program holds only the Num Lock variant: every other variant we took must be
    // given back.
    ASSERT_TRUE(other.grab(space, numLockOnly));

    GlobalHotKey hotKey;
    EXPECT_FALSE(hotKey.grab(kCtrlShiftSpace));
    EXPECT_FALSE(hotKey.isGrabbed());

    other.release(space, numLockOnly);
    // A client's own grabs do not refuse it, so a fresh client is used: it would also notice a
    // variant still held by other.
    X11TestClient third;
    EXPECT_TRUE(third.everyVariantCanBeGrabbed(XK_space, kCtrlShiftSpace.modifiers));
}

TEST_F(GlobalHotKeyTest, PressingTheCombinationActivatesOncePerPress)
{
    struct Row
    {
        HotKeyCombination combination;
        const char *typed;
    };
    for (const Row &row : {Row {kCtrlShiftSpace, "ctrl+shift+space"}, Row {kMetaAltSpace, "super+alt+space"},
             Row {kF4, "F4"}}) {
        SCOPED_TRACE(row.typed);
        GlobalHotKey hotKey;
        // The spy is connected before the grab, so no activation can be missed.
        QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
        ASSERT_TRUE(hotKey.grab(row.combination));

        // Another combination first: had it been taken, it would be counted before the real one.
        ASSERT_TRUE(X11TestClient::type(QStringLiteral("ctrl+space")));
        ASSERT_TRUE(X11TestClient::type(QString::fromLatin1(row.typed)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return activated.count() >= 1; }, kDeadlineMs));
        EXPECT_EQ(activated.count(), 1);

        ASSERT_TRUE(X11TestClient::type(QString::fromLatin1(row.typed)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return activated.count() >= 2; }, kDeadlineMs));
    }
}

TEST_F(GlobalHotKeyTest, AReleasedCombinationNoLongerActivates)
{
    GlobalHotKey hotKey;
    QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
    ASSERT_TRUE(hotKey.grab(kF4));
    hotKey.release();
    // That something does not happen needs an end point. F4 is typed before the witness's
    // combination, so once the witness has activated, the server has already handled F4.
    GlobalHotKey witness;
    QSignalSpy witnessed(&witness, &GlobalHotKey::activated);
    ASSERT_TRUE(witness.grab(kCtrlShiftSpace));

    ASSERT_TRUE(X11TestClient::type(QStringLiteral("F4")));
    ASSERT_TRUE(X11TestClient::type(QStringLiteral("ctrl+shift+space")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return witnessed.count() == 1; }, kDeadlineMs));
    // One more pass of the event loop, for anything still pending for the released hot key.
    QCoreApplication::processEvents();

    EXPECT_EQ(activated.count(), 0);
}

// Gives a key that has no symbols a second copy of F4 for the life of the object.
class SpareF4Key
{
public:
    // Reads the whole keyboard mapping and takes the highest keycode without any symbol. If the
    // request fails or no key is free, the keycode stays 0, which is no valid X keycode, and the
    // mapping is left alone.
    explicit SpareF4Key(xcb_connection_t *connection)
        : m_connection(connection)
    {
        const xcb_setup_t *setup = xcb_get_setup(connection);
        // Both ends count: keycodes 8 to 255 make 248, which fits the quint8 of the request.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(count)), nullptr);
        if (!mapping)
            return;
        m_perKeycode = mapping->keysyms_per_keycode;
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        // The mapping is a flat table with m_perKeycode keysyms for each key, so key i starts at i
        // * m_perKeycode. With a lowest keycode of 8, an empty row 240 gives keycode 248 and ends
        // the loop.
        for (int i = count - 1; i >= 0 && !m_keycode; --i) {
            bool empty = true;
            for (int column = 0; column < m_perKeycode; ++column)
                empty = empty && keysyms[i * m_perKeycode + column] == XCB_NO_SYMBOL;
            if (empty)
                m_keycode = xcb_keycode_t(setup->min_keycode + i);
        }
        // The reply belongs to the caller and keysyms points into it, so it is freed only after
        // the search.
        std::free(mapping);
        if (m_keycode)
            set(XK_F4);
    }
    // The mapping belongs to the server and would outlast this client, so the key is emptied again
    // for the tests that follow.
    ~SpareF4Key()
    {
        if (m_keycode)
            set(XCB_NO_SYMBOL);
    }

    xcb_keycode_t keycode() const { return m_keycode; }

private:
    // Replaces the key's whole row: the keysym in the first column, no symbol in the others. The
    // flush sends the request now, as no reply is awaited that would push it out.
    void set(xcb_keysym_t keysym)
    {
        QList<xcb_keysym_t> keysyms(m_perKeycode, XCB_NO_SYMBOL);
        keysyms[0] = keysym;
        xcb_change_keyboard_mapping(m_connection, 1, m_keycode, quint8(m_perKeycode), keysyms.constData());
        xcb_flush(m_connection);
    }

    // Not owned; it must outlive this object, whose destructor still sends a request on it.
    xcb_connection_t *m_connection;
    xcb_keycode_t m_keycode = 0;
    int m_perKeycode = 0;
};

TEST_F(GlobalHotKeyTest, AKeyboardMappingChangeIsFollowedByANewGrab)
{
    GlobalHotKey hotKey;
    ASSERT_TRUE(hotKey.grab(kF4));
    SpareF4Key spare(other.connection());
    ASSERT_NE(spare.keycode(), 0) << "the keymap has no free keycode";

    // Once the mapping change reaches the hot key, the new F4 key is held as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !other.canGrab(spare.keycode(), 0); }, kDeadlineMs));
    EXPECT_TRUE(hotKey.isGrabbed());
}

} // namespace
