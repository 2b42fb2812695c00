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
        std::optional<HotKeyCombination> expected;
    };
    const HotKeyCombination ctrlShiftSpace {XK_space, Qt::ControlModifier | Qt::ShiftModifier};
    const Row rows[] = {
        {"commandShiftSpace", ctrlShiftSpace},
        {"controlOptionSpace", HotKeyCombination {XK_space, Qt::MetaModifier | Qt::AltModifier}},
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

} // namespace
