#pragma once

#include "uninstall/TrashedRemoval.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The result of purging this uninstall's Trash items.
struct TrashPurgeResult
{
    QList<TrashedRemoval> remaining; // still in the Trash afterwards
    QStringList failures; // headed by the Trash item's id
    QSet<QString> accessDeniedPaths;
};
