/*
 * Maps icon styles to their stored names and back through one table, and separately reduces any
 * style to one that can be kept.
 */
#include "model/AppIconStyle.h"

#include "model/NamedChoice.h"

namespace AppIconStyles {
namespace {

// Unrecognized has no row, so it has no name of its own to store.
constexpr std::array<NamedChoice<AppIconStyle>, 4> kNames {{
    {AppIconStyle::Corvel, u"corvel"},
    {AppIconStyle::Default, u"default"},
    {AppIconStyle::Native15, u"native15"},
    {AppIconStyle::Custom, u"custom"},
}};

} // namespace

QString toString(AppIconStyle style)
{
    return NamedChoices::nameOf(kNames, style);
}

std::optional<AppIconStyle> fromString(const QString &name)
{
    return NamedChoices::choiceNamed(kNames, name);
}

AppIconStyle normalized(AppIconStyle style, const std::function<bool()> &hasCustomIcon)
{
    switch (style) {
    case AppIconStyle::Default:
    case AppIconStyle::Native15:
        return style;
    case AppIconStyle::Custom:
        // The function itself is tested first because calling an empty std::function throws;
        // without one, Custom becomes Corvel.
        return hasCustomIcon && hasCustomIcon() ? style : AppIconStyle::Corvel;
    case AppIconStyle::Corvel:
    case AppIconStyle::Unrecognized:
        break;
    }
    return AppIconStyle::Corvel;
}

} // namespace AppIconStyles
