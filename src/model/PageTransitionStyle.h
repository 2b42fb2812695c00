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

// The name the settings show for a style, such as "默认" or "立体翻转".
QString title(PageTransitionStyle style);
// The one-line description the settings show under a style's name.
QString detail(PageTransitionStyle style);

// The opacity of a page `distance` pages away from where the pages are shown (0 or more) in
// the fading style: 1 at the page itself, falling linearly to 0 at 1/1.35 of a page and 0
// beyond.
double fadeOpacity(double distance);

// Which of the two faces of a cube turn a page is.
enum class CubeFace {
    Source, // the page being left
    Target, // the page being turned to
};

// The opacity of a face of a cube turn at `progress` (0 to 1, clamped) of the turn: the
// source fades as 1 − p⁴ and is cut linearly to nothing between 0.72 and 0.9; the target
// is invisible until 0.23 and fades in linearly until 0.42.
double cubeOpacity(double progress, CubeFace face);

} // namespace PageTransitionStyles
