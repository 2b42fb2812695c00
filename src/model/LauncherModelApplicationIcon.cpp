/*
 * Stores a chosen application icon style and hands the custom icon work to d->m_customIcons. The
 * two sides meet in hasCustomIcon(), which normalization consults before a style is kept, so the
 * stored style depends on which icons are present. The other methods pass their arguments through
 * unchanged.
 */
#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"

void LauncherModel::setApplicationIconStyle(AppIconStyle style)
{
    setCustomIconSelectionPending(false);
    const AppIconStyle previous = preferences().appIconStyle;
    const auto customIconExists = [this] { return hasCustomIcon(); };
    const AppIconStyle chosen = AppIconStyles::normalized(style, customIconExists);
    mutatePreferences([chosen](Preferences &preferences) { preferences.appIconStyle = chosen; });
    if (save()) {
        // Also for the style already stored: choosing it again applies the icon again.
        d->applicationIconChanged();
        return;
    }
    // The save failed, so the earlier style goes back into the preferences. It is normalized
    // again, and the change is announced only if that altered it: the rejected style was never
    // announced, so otherwise there is nothing to undo.
    const AppIconStyle restored = AppIconStyles::normalized(previous, customIconExists);
    mutatePreferences([restored](Preferences &preferences) { preferences.appIconStyle = restored; });
    if (restored != previous)
        d->applicationIconChanged();
}

const QString &LauncherModel::customIconDirectory() const
{
    return d->m_customIcons.directory();
}

bool LauncherModel::hasCustomIcon() const
{
    return d->m_customIcons.hasCustomIcon();
}

bool LauncherModel::hasCustomIcon(bool dark) const
{
    return d->m_customIcons.hasCustomIcon(dark);
}

std::optional<QImage> LauncherModel::customIconPreview(bool dark) const
{
    return d->m_customIcons.preview(dark);
}

void LauncherModel::prepareCustomIconPanel()
{
    d->m_customIcons.prepare();
}

void LauncherModel::selectCustomIconStyle()
{
    d->m_customIcons.select();
}

void LauncherModel::importCustomIcon(bool dark)
{
    d->m_customIcons.import(dark);
}

void LauncherModel::cancelCustomIconCrop()
{
    d->m_customIcons.cancelCrop();
}

void LauncherModel::saveCustomIconCrop(
    const IconCropRequest &request, qreal zoom, QPointF offset, qreal previewSide)
{
    d->m_customIcons.saveCrop(request, zoom, offset, previewSide);
}

void LauncherModel::clearCustomIcons()
{
    d->m_customIcons.clear();
}
