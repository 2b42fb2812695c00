#pragma once

#include <QString>

#include <array>
#include <optional>

// The five ways a page change is animated. The stored name of each style is the text
// the preferences keep in layout.json.
enum class PageTransitionStyle {
    Standard,
    Fade,
    Flip,
    Depth,
    Magic,
};

namespace PageTransitionStyles {

// Every style, in the order the settings list them.
inline constexpr std::array<PageTransitionStyle, 5> all {PageTransitionStyle::Standard,
    PageTransitionStyle::Fade, PageTransitionStyle::Flip, PageTransitionStyle::Depth,
    PageTransitionStyle::Magic};

// The stored name: "standard", "fade", "flip", "depth" or "magic".
QString toString(PageTransitionStyle style);
// The style of exactly one of the five stored names (case-sensitive); nothing otherwise.
std::optional<PageTransitionStyle> fromString(const QString &name);

} // namespace PageTransitionStyles
