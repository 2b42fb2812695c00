#include "session/HotKeyCombination.h"

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

std::optional<HotKeyCombination> HotKeyCombination::forShortcut(const QString &shortcut)
{
    if (shortcut == QLatin1String("controlOptionSpace"))
        return HotKeyCombination {XK_space, Qt::MetaModifier | Qt::AltModifier};
    if (shortcut == QLatin1String("f4"))
        return HotKeyCombination {XK_F4, Qt::NoModifier};
    if (shortcut == QLatin1String("none"))
        return std::nullopt;
    return HotKeyCombination {XK_space, Qt::ControlModifier | Qt::ShiftModifier};
}
