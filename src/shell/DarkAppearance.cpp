/*
 * Settles dark or light from plain values and keeps no state: a caller reads the stored setting
 * and the palette through the two readers, gets the portal's scheme elsewhere and passes all three
 * in.
 */
#include "shell/DarkAppearance.h"

#include "platform/GnomeSettings.h"
#include "views/SchemePalette.h"

namespace DarkAppearance {

std::optional<QString> storedColorScheme()
{
    return GnomeSettings::string("org.gnome.desktop.interface", "color-scheme");
}

bool paletteIsDark(const QPalette &palette)
{
    return SchemePalette::isDark(palette);
}

std::optional<bool> stated(const std::optional<QString> &storedColorScheme, ColorScheme portalScheme)
{
    if (storedColorScheme) {
        if (storedColorScheme->compare(u"prefer-dark", Qt::CaseInsensitive) == 0)
            return true;
        if (storedColorScheme->compare(u"prefer-light", Qt::CaseInsensitive) == 0)
            return false;
    }
    // A stored text that states no preference also ends up here, so "default" with a portal that
    // prefers dark gives true.
    switch (portalScheme) {
    case ColorScheme::PreferDark:
        return true;
    case ColorScheme::PreferLight:
        return false;
    case ColorScheme::NoPreference:
        break;
    }
    return std::nullopt;
}

bool decide(const std::optional<QString> &storedColorScheme, ColorScheme portalScheme, bool paletteDark)
{
    return stated(storedColorScheme, portalScheme).value_or(paletteDark);
}

} // namespace DarkAppearance
