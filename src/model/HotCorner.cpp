/*
 * Converts corners to stored names and back through the single table kNames, so both directions
 * agree; a new corner needs a row here and a larger array size.
 */
#include "model/HotCorner.h"

#include "model/NamedChoice.h"

namespace HotCorners {
namespace {

constexpr std::array<NamedChoice<HotCorner>, 5> kNames {{
    {HotCorner::None, u"none"},
    {HotCorner::TopLeft, u"topLeft"},
    {HotCorner::TopRight, u"topRight"},
    {HotCorner::BottomLeft, u"bottomLeft"},
    {HotCorner::BottomRight, u"bottomRight"},
}};

} // namespace

QString toString(HotCorner corner)
{
    return NamedChoices::nameOf(kNames, corner);
}

std::optional<HotCorner> fromString(const QString &name)
{
    return NamedChoices::choiceNamed(kNames, name);
}

} // namespace HotCorners
