#pragma once

#include <QString>
#include <Qt>

#include <optional>

// A key with its modifiers, as the global hot key grabs it. Modifiers follow Qt's names:
// Ctrl is the design's Command, Alt its Option, Meta (Super) its Control.
struct HotKeyCombination
{
    quint32 keysym = 0; // X keysym of the key, e.g. XK_space
    Qt::KeyboardModifiers modifiers;

    // The combination that the `shortcut` preference names: "commandShiftSpace" is
    // Ctrl+Shift+Space, "controlOptionSpace" Meta+Alt+Space, "f4" F4 alone, "none" no hot key
    // (nullopt); any other text means the default, Ctrl+Shift+Space.
    static std::optional<HotKeyCombination> forShortcut(const QString &shortcut);

    friend bool operator==(const HotKeyCombination &, const HotKeyCombination &) = default;
};
