/*
 * Checks, with tables of cases, how a stored shortcut name becomes a key combination and how that
 * combination is written for the portal, for GNOME and as a Qt key code. No display or bus is
 * needed, as only values are compared.
 */
#include "session/HotKeyCombination.h"

#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

namespace {

TEST(HotKeyCombination, ThePreferenceNamesTheCombination)
{
    struct Row
    {
        const char *shortcut;
        // Empty only for none, the choice of no hot key. An unknown name gives Ctrl+Shift+Space
        // instead, and case counts: f4 is F4 alone, while F4 is unknown and falls back.
        std::optional<HotKeyCombination> expected;
    };
    const HotKeyCombination ctrlShiftSpace {XK_space, Qt::ControlModifier | Qt::ShiftModifier};
    const Row rows[] = {
        {"commandShiftSpace", ctrlShiftSpace},
        {"controlOptionSpace", HotKeyCombination {XK_space, Qt::ControlModifier | Qt::AltModifier}},
        {"f4", HotKeyCombination {XK_F4, Qt::NoModifier}},
        {"none", std::nullopt},
        {"", ctrlShiftSpace},
        {"F4", ctrlShiftSpace},
        {"None", ctrlShiftSpace},
        {"optionSpace", ctrlShiftSpace},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.shortcut);
        EXPECT_EQ(HotKeyCombination::forShortcut(QString::fromLatin1(row.shortcut)), row.expected);
    }
}

TEST(HotKeyCombination, EachDesktopServiceGetsTheCombinationInItsOwnNotation)
{
    struct Row
    {
        const char *shortcut;
        const char *portal;
        const char *gnome;
        // Key and modifiers joined in one int, as Qt::CTRL | Qt::Key_Space.
        int qt;
    };
    const Row rows[] = {
        {"commandShiftSpace", "CTRL+SHIFT+space", "<Control><Shift>space",
            Qt::CTRL | Qt::SHIFT | Qt::Key_Space},
        {"controlOptionSpace", "CTRL+ALT+space", "<Control><Alt>space", Qt::CTRL | Qt::ALT | Qt::Key_Space},
        {"f4", "F4", "F4", Qt::Key_F4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.shortcut);
        const auto combination = HotKeyCombination::forShortcut(QString::fromLatin1(row.shortcut));
        // Stops before the empty optional would be dereferenced.
        ASSERT_TRUE(combination);
        EXPECT_EQ(combination->portalTrigger(), QString::fromLatin1(row.portal));
        EXPECT_EQ(combination->gnomeAccelerator(), QString::fromLatin1(row.gnome));
        EXPECT_EQ(combination->qtKeyCode(), row.qt);
    }
    // Modifiers that no preference names still come out in a fixed order.
    const HotKeyCombination everything {
        XK_space, Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier};
    // Given with Meta first, yet written as Control, Alt, Shift, then Super, which the portal
    // calls LOGO.
    EXPECT_EQ(everything.portalTrigger(), QStringLiteral("CTRL+ALT+SHIFT+LOGO+space"));
    EXPECT_EQ(everything.gnomeAccelerator(), QStringLiteral("<Control><Alt><Shift><Super>space"));
}

} // namespace
