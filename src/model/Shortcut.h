#pragma once

#include <QString>

#include <array>
#include <optional>

// The global hot key that calls the launcher up. The stored name of each choice is the
// text the preferences keep in layout.json.
enum class Shortcut {
    CommandShiftSpace, // Ctrl+Shift+Space
    ControlOptionSpace, // Meta+Alt+Space
    F4,
    None, // no hot key
};

namespace Shortcuts {

// Every choice, in the order the settings list them.
inline constexpr std::array<Shortcut, 4> all {
    Shortcut::CommandShiftSpace, Shortcut::ControlOptionSpace, Shortcut::F4, Shortcut::None};

// The stored name: "commandShiftSpace", "controlOptionSpace", "f4" or "none".
QString toString(Shortcut shortcut);
// The choice of exactly one of the four stored names (case-sensitive); nothing otherwise.
std::optional<Shortcut> fromString(const QString &name);

} // namespace Shortcuts
