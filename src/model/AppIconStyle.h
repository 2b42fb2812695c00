#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>

// The look of the launcher's own application icon. The stored name of each style is the
// text the preferences keep in layout.json.
enum class AppIconStyle {
    Corvel, // the program's own icon
    Default,
    Native15,
    Custom, // the user's own light and dark images
    // A stored style this version does not know; the model turns it into Corvel.
    Unrecognized,
};

namespace AppIconStyles {

// The styles the settings offer, in their order.
inline constexpr std::array<AppIconStyle, 4> all {
    AppIconStyle::Corvel, AppIconStyle::Default, AppIconStyle::Native15, AppIconStyle::Custom};

// The stored name: "corvel", "default", "native15" or "custom"; empty for Unrecognized.
QString toString(AppIconStyle style);
// The style of exactly one of the four stored names (case-sensitive); nothing otherwise.
std::optional<AppIconStyle> fromString(const QString &name);

// The style a stored or chosen one is kept as: Default and Native15 stay, Custom only while
// `hasCustomIcon` says a custom icon file loads (asked only then), everything else is Corvel.
AppIconStyle normalized(AppIconStyle style, const std::function<bool()> &hasCustomIcon);

} // namespace AppIconStyles
