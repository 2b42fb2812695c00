#pragma once

#include <QString>

#include <array>
#include <optional>

// The order of the launcher's grid. The stored name of each mode is the text the
// preferences keep in layout.json.
enum class SortMode {
    Manual, // the user's order and pages
    Name, // by title, the way a file browser lists names
    Added, // newest first
    // A stored mode this version does not know: ordered like Manual, but never with the
    // user's pages, so nothing can be dragged.
    Unrecognized,
};

namespace SortModes {

// The modes the settings offer, in their order.
inline constexpr std::array<SortMode, 3> all {SortMode::Manual, SortMode::Name, SortMode::Added};

// The stored name: "manual", "name" or "added"; empty for Unrecognized.
QString toString(SortMode mode);
// The mode of exactly one of the three stored names (case-sensitive); nothing otherwise.
std::optional<SortMode> fromString(const QString &name);

} // namespace SortModes
