/*
 * Opens private state of the model to the tests through static functions that take the model as an
 * argument and keep nothing themselves. Most calls read a field of the model's private object, and
 * the few that write assign the field directly, so none of the model's own steps, such as
 * announcements, run with them.
 */
#pragma once

#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"

#include <QImage>
#include <QStringList>
#include <QTimer>

// The model's own plain fields and private rules, for the tests that look at them.
class LauncherModelTestAccess
{
public:
    static bool usesManualPages(const LauncherModel &model) { return model.usesManualPages(); }
    static int scanGeneration(const LauncherModel &model) { return model.d->m_scanGeneration; }
    static void setScanGeneration(LauncherModel &model, int value) { model.d->m_scanGeneration = value; }
    static bool initialAppScanCompleted(const LauncherModel &model)
    {
        return model.d->m_initialAppScanCompleted;
    }
    static int appliedGridCapacity(const LauncherModel &model) { return model.d->m_layout.appliedCapacity(); }
    static quint64 layoutRevision(const LauncherModel &model) { return model.d->m_layout.revision(); }
    // The timer still belongs to the model, so the pointer must not be deleted or used after the
    // model is gone.
    static QTimer *scanTimer(const LauncherModel &model) { return model.d->m_scanTimer; }
    static QTimer *searchIndexTimer(const LauncherModel &model) { return model.d->m_searchIndexTimer; }
    // Asks whether an index is held at the moment and does not cause one to be built.
    static bool holdsSearchIndex(const LauncherModel &model) { return model.d->m_searchIndex.has_value(); }
    static bool preservesPendingUninstall(const LauncherModel &model)
    {
        return model.d->m_uninstall.preservesPendingUninstall();
    }
    static bool firstLaunchPermissionFlowPending(const LauncherModel &model)
    {
        return model.d->m_firstLaunchPermissionFlowPending;
    }
    static void setFirstLaunchPermissionFlowPending(LauncherModel &model)
    {
        model.d->m_firstLaunchPermissionFlowPending = true;
    }
    // Returns a reference and not a copy: later changes of the cache show through it, and it must
    // not outlive the model.
    static const QHash<QString, QImage> &iconCache(const LauncherModel &model)
    {
        return model.d->m_iconCache;
    }
    static QStringList cachedIcons(const LauncherModel &model)
    {
        // A QHash gives its keys in no fixed order, so they are sorted to be comparable with a
        // written list.
        QStringList keys = model.d->m_iconCache.keys();
        keys.sort();
        return keys;
    }
    static void cacheIcon(LauncherModel &model, const QString &key)
    {
        // The pixels are left uninitialized; tests can rely on the key and the 1 x 1 size, not on
        // the picture.
        model.d->m_iconCache.insert(key, QImage(1, 1, QImage::Format_ARGB32));
    }
    static void evictIcon(LauncherModel &model, const QString &id) { model.d->m_iconCache.remove(id); }
    static const QString &wallpaperKey(const LauncherModel &model) { return model.d->m_wallpaperKey; }
    static int wallpaperGeneration(const LauncherModel &model) { return model.d->m_wallpaperGeneration; }
};
