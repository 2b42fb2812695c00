/*
 * Converts hot key choices to their stored text and back through one table, so both directions
 * agree; a new choice needs a row here as well as in `all`.
 */
#include "model/Shortcut.h"

#include "model/NamedChoice.h"

namespace Shortcuts {
namespace {

constexpr std::array<NamedChoice<Shortcut>, 4> kNames {{
    {Shortcut::CommandShiftSpace, u"commandShiftSpace"},
    {Shortcut::ControlOptionSpace, u"controlOptionSpace"},
    {Shortcut::F4, u"f4"},
    {Shortcut::None, u"none"},
}};

} // namespace

QString toString(Shortcut shortcut)
{
    return NamedChoices::nameOf(kNames, shortcut);
}

std::optional<Shortcut> fromString(const QString &name)
{
    return NamedChoices::choiceNamed(kNames, name);
}

} // namespace Shortcuts
