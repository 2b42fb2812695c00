#pragma once

// The appearance the desktop asks applications for: the freedesktop appearance setting
// "color-scheme".
enum class ColorScheme {
    NoPreference,
    PreferDark,
    PreferLight,
};
