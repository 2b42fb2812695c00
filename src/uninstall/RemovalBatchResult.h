#pragma once

#include "uninstall/TrashedRemoval.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The result of one batch of Trash moves or administrator deletions. A default-made
// value has all four fields empty.
struct RemovalBatchResult
{
    QSet<QString> removed;
    QStringList failures; // "path：reason"
    QList<TrashedRemoval> trashedItems;
    QSet<QString> accessDeniedPaths;
};
