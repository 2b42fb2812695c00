#include "shell/DarkAppearance.h"

#include "platform/GnomeSettings.h"

namespace DarkAppearance {

std::optional<QString> storedColorScheme()
{
    return GnomeSettings::string("org.gnome.desktop.interface", "color-scheme");
}

bool paletteIsDark(const QPalette &palette)
{
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

bool decide(const std::optional<QString> &storedColorScheme, ColorScheme portalScheme, bool paletteDark)
{
    if (storedColorScheme) {
        if (storedColorScheme->compare(u"prefer-dark", Qt::CaseInsensitive) == 0)
            return true;
        if (storedColorScheme->compare(u"prefer-light", Qt::CaseInsensitive) == 0)
            return false;
    }
    switch (portalScheme) {
    case ColorScheme::PreferDark:
        return true;
    case ColorScheme::PreferLight:
        return false;
    case ColorScheme::NoPreference:
        break;
    }
    return paletteDark;
}

} // namespace DarkAppearance
