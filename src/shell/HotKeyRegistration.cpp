/*
 * Trades one held combination for another and turns a failed grab into toast text.
 */
#include "shell/HotKeyRegistration.h"

#include "session/GlobalHotKey.h"

namespace HotKeyRegistration {

std::optional<QString> apply(GlobalHotKey &hotKey, const QString &shortcut)
{
    // Comes before the parse, so the old combination is dropped even for "none".
    hotKey.release();
    const std::optional<HotKeyCombination> combination = HotKeyCombination::forShortcut(shortcut);
    if (!combination)
        return std::nullopt;
    if (!hotKey.grab(*combination))
        return kFailedToast;
    return std::nullopt;
}

} // namespace HotKeyRegistration
