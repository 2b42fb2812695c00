#include "model/AppIconStyle.h"

#include "model/NamedChoice.h"

namespace AppIconStyles {
namespace {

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

} // namespace AppIconStyles
