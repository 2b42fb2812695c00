#pragma once

#include "model/LauncherModel.h"
#include "model/SortMode.h"

// How the tiles read the sort preference.
namespace ManualOrder {

// The sort mode is "manual" (the tile menus' move items, whatever the search text).
inline bool isManualSort(const Preferences &preferences)
{
    return preferences.sortMode == SortMode::Manual;
}

// Manual sort and an empty search text, untrimmed: items follow their stored pages and take
// drops.
inline bool acceptsReordering(const LauncherModel &model)
{
    return isManualSort(model.preferences()) && model.query().isEmpty();
}

} // namespace ManualOrder
