#pragma once

#include "model/LayoutItem.h"
#include "model/Preferences.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The document persisted as layout.json.
struct SavedState
{
    QList<LayoutItem> items;
    QStringList hidden;
    QMap<QString, QString> aliases;
    Preferences preferences;
    // Explicit page of each top-level item; absent means pages follow from positions.
    std::optional<QMap<QString, int>> itemPages;
};
