#pragma once

#include <QString>

#include <array>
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

} // namespace AppIconStyles
