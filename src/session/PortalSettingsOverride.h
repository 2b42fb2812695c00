#pragma once

#include "session/ColorScheme.h"

#include <QString>

#include <optional>

// Values that replace the desktop's settings, so that tests and demonstrations can fix the
// appearance and Reduce Motion without a portal. A set field wins over the portal for good.
struct PortalSettingsOverride
{
    std::optional<ColorScheme> colorScheme;
    std::optional<bool> animationsEnabled;

    // From TILVANE_COLOR_SCHEME ("dark", "light" or "none") and TILVANE_REDUCE_MOTION ("1":
    // animations off, "0": on); an unset variable or any other value overrides nothing.
    static PortalSettingsOverride fromEnvironment();
    static PortalSettingsOverride parse(const QString &colorScheme, const QString &reduceMotion);
};
