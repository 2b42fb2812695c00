/*
 * Maps sort modes to stored names and back through one table; Unrecognized has no row, since no
 * stored name stands for it.
 */
#include "model/SortMode.h"

#include "model/NamedChoice.h"

namespace SortModes {
namespace {

constexpr std::array<NamedChoice<SortMode>, 3> kNames {{
    {SortMode::Manual, u"manual"},
    {SortMode::Name, u"name"},
    {SortMode::Added, u"added"},
}};

} // namespace

QString toString(SortMode mode)
{
    return NamedChoices::nameOf(kNames, mode);
}

std::optional<SortMode> fromString(const QString &name)
{
    return NamedChoices::choiceNamed(kNames, name);
}

} // namespace SortModes
