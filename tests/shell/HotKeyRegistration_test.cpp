/*
 * Checks how the shortcut preference becomes a held key combination, and when apply() answers with
 * the failure toast instead of nothing. A second X client acts as another program: it tests which
 * combinations are still free, or takes one first to force a conflict. The first test covers the
 * case without an X server.
 */
#include "session/GlobalHotKey.h"
#include "shell/HotKeyRegistration.h"
#include "support/X11TestClient.h"

#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

namespace {

const QString kToast = QStringLiteral("快捷键注册失败，可在设置中选择其他组合");

struct Combination
{
    const char *name;
    xcb_keysym_t keysym;
    Qt::KeyboardModifiers modifiers;
};
const Combination kCtrlShiftSpace {"Ctrl+Shift+Space", XK_space, Qt::ControlModifier | Qt::ShiftModifier};
const Combination kCtrlAltSpace {"Ctrl+Alt+Space", XK_space, Qt::ControlModifier | Qt::AltModifier};
const Combination kF4 {"F4", XK_F4, Qt::NoModifier};

TEST(HotKeyRegistrationWithoutX, EveryShortcutButNoneFailsWithTheToast)
{
    struct Row
    {
        const char *shortcut;
        std::optional<QString> toast;
    };
    // An unknown value fails like the known ones, because it stands for a default combination;
    // only "none" asks for no key and so cannot fail.
    const Row rows[] = {
        {"commandShiftSpace", kToast},
        {"controlOptionSpace", kToast},
        {"f4", kToast},
        {"somethingElse", kToast},
        {"none", std::nullopt},
    };
    GlobalHotKey hotKey {QByteArray()};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.shortcut);
        EXPECT_EQ(HotKeyRegistration::apply(hotKey, QString::fromLatin1(row.shortcut)), row.toast);
    }
    EXPECT_EQ(HotKeyRegistration::kFailedToast, kToast);
}

using HotKeyRegistrationTest = X11Test;

TEST_F(HotKeyRegistrationTest, TheShortcutPreferenceChoosesTheCombinationHeld)
{
    struct Row
    {
        const char *shortcut;
        std::optional<Combination> held;
    };
    const Row rows[] = {
        {"commandShiftSpace", kCtrlShiftSpace},
        {"controlOptionSpace", kCtrlAltSpace},
        {"f4", kF4},
        {"none", std::nullopt},
        {"optionSpace", kCtrlShiftSpace},
        {"", kCtrlShiftSpace},
    };
    // One hot key serves all rows, so each apply() must also let go of the previous combination:
    // after "f4", the row "none" has to leave all three free.
    GlobalHotKey hotKey;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.shortcut);
        EXPECT_EQ(HotKeyRegistration::apply(hotKey, QString::fromLatin1(row.shortcut)), std::nullopt);
        EXPECT_EQ(hotKey.isGrabbed(), row.held.has_value());
        for (const Combination &combination : {kCtrlShiftSpace, kCtrlAltSpace, kF4}) {
            SCOPED_TRACE(combination.name);
            // This compares pointers, not text. It works because a row holds a copy of one of the
            // constants, with the same name pointer.
            const bool held = row.held && row.held->name == combination.name;
            if (held)
                EXPECT_TRUE(other.noVariantCanBeGrabbed(combination.keysym, combination.modifiers));
            else
                EXPECT_TRUE(other.everyVariantCanBeGrabbed(combination.keysym, combination.modifiers));
        }
    }
}

TEST_F(HotKeyRegistrationTest, ACombinationAnotherProgramHoldsShowsTheToast)
{
    const X11ModifierMap map = other.modifiers();
    const xcb_keycode_t space = other.keycodes(XK_space).first();
    // A single grab on the first keycode is enough to make the registration fail as a whole, which
    // leaves nothing grabbed.
    ASSERT_TRUE(other.grab(space, map.mask(kCtrlShiftSpace.modifiers)));

    GlobalHotKey hotKey;
    EXPECT_EQ(HotKeyRegistration::apply(hotKey, QStringLiteral("commandShiftSpace")), kToast);
    // An unknown value falls back to Ctrl+Shift+Space and so meets the same conflict.
    EXPECT_EQ(HotKeyRegistration::apply(hotKey, QStringLiteral("unknown")), kToast);
    EXPECT_FALSE(hotKey.isGrabbed());

    // Another choice still works, and so does the first one once the other program lets go.
    EXPECT_EQ(HotKeyRegistration::apply(hotKey, QStringLiteral("f4")), std::nullopt);
    EXPECT_TRUE(hotKey.isGrabbed());
    other.release(space, map.mask(kCtrlShiftSpace.modifiers));
    EXPECT_EQ(HotKeyRegistration::apply(hotKey, QStringLiteral("commandShiftSpace")), std::nullopt);
    // Going back to the first combination must have released F4.
    EXPECT_TRUE(other.everyVariantCanBeGrabbed(XK_F4, Qt::NoModifier));
}

} // namespace
