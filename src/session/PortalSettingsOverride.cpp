/*
 * Maps two strings, from the environment or handed in directly, to optional settings by exact,
 * case-sensitive comparison.
 */
#include "session/PortalSettingsOverride.h"

PortalSettingsOverride PortalSettingsOverride::fromEnvironment()
{
    return parse(qEnvironmentVariable("TILVANE_COLOR_SCHEME"), qEnvironmentVariable("TILVANE_REDUCE_MOTION"));
}

PortalSettingsOverride PortalSettingsOverride::parse(const QString &colorScheme, const QString &reduceMotion)
{
    // Both fields start empty and are decided independently: "Dark" with "1" leaves the scheme
    // unset but turns animations off.
    PortalSettingsOverride result;
    if (colorScheme == u"dark")
        result.colorScheme = ColorScheme::PreferDark;
    else if (colorScheme == u"light")
        result.colorScheme = ColorScheme::PreferLight;
    else if (colorScheme == u"none")
        result.colorScheme = ColorScheme::NoPreference;
    if (reduceMotion == u"1")
        result.animationsEnabled = false;
    else if (reduceMotion == u"0")
        result.animationsEnabled = true;
    return result;
}
