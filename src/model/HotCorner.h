#pragma once

#include <QString>

#include <array>
#include <optional>

// The screen corner whose touch by the pointer calls the launcher up. The stored name of
// each choice is the text the preferences keep in layout.json.
enum class HotCorner {
    None,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

namespace HotCorners {

// Every choice, in the order the settings list them.
inline constexpr std::array<HotCorner, 5> all {
    HotCorner::None, HotCorner::TopLeft, HotCorner::TopRight, HotCorner::BottomLeft, HotCorner::BottomRight};

// The stored name: "none", "topLeft", "topRight", "bottomLeft" or "bottomRight".
QString toString(HotCorner corner);
// The corner of exactly one of the five stored names (case-sensitive); nothing otherwise.
std::optional<HotCorner> fromString(const QString &name);

} // namespace HotCorners
