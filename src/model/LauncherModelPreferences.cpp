#include "model/LauncherModel.h"

#include <algorithm>

void LauncherModel::updatePreferences()
{
    mutatePreferences(
        [](Preferences &preferences) { preferences.columns = std::clamp(preferences.columns, 4, 11); });
    mutatePreferences(
        [](Preferences &preferences) { preferences.rows = std::clamp(preferences.rows, 3, 8); });
    setPage(std::min(m_page, pageCount() - 1));
    save();
    if (onShortcutChanged)
        onShortcutChanged();
}
