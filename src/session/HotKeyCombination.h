#pragma once

#include <QString>
#include <Qt>

#include <optional>

// A key with its modifiers, as the global hot key takes it. Modifiers follow Qt's names:
// Ctrl is the design's Command, Alt its Option, Meta (Super) its Control.
struct HotKeyCombination
{
    quint32 keysym = 0; // X keysym of the key, e.g. XK_space
    Qt::KeyboardModifiers modifiers;

    // The combination that the `shortcut` preference names: "commandShiftSpace" is
    // Ctrl+Shift+Space, "controlOptionSpace" Ctrl+Alt+Space (Super+Alt+Space belongs to the
    // desktop on most of them), "f4" F4 alone, "none" no hot key (nullopt); any other text
    // means the default, Ctrl+Shift+Space.
    static std::optional<HotKeyCombination> forShortcut(const QString &shortcut);

    // The combination in the notation of freedesktop's shortcut standard, which the
    // GlobalShortcuts portal takes as a preferred trigger ("CTRL+SHIFT+space").
    QString portalTrigger() const;
    // The combination as a GTK accelerator, which GNOME's keybindings hold
    // ("<Control><Shift>space").
    QString gnomeAccelerator() const;
    // The combination as one Qt key code with its modifier bits, which KDE's global shortcut
    // service takes.
    int qtKeyCode() const;

    friend bool operator==(const HotKeyCombination &, const HotKeyCombination &) = default;
};
