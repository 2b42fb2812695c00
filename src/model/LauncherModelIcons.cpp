/*
 * Serves the pictures the launcher shows: application icons, folder tiles made from them, and the
 * desktop picture behind the grid. Icons and tiles share one cache, while the launcher's own icon
 * is looked up before that cache and never stored in it by itself. A desktop picture is requested
 * by refreshWallpaper(), rendered by a job and delivered by settleWallpaper(), either at once or
 * when the background task reports back. A generation number, raised with every new request and on
 * removal, keeps an outdated result from being shown.
 */
#include "model/FolderTile.h"
#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"
#include "model/WallpaperRenderer.h"
#include "platform/ApplicationIcon.h"
#include "platform/BackgroundTask.h"
#include "platform/MainBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <cmath>

namespace {

// The side of an icon in device-independent points; iconPixels() turns it into pixels, so a ratio
// of 2 gives 256.
constexpr qreal kIconPoints = 128;

// A path with symbolic links resolved and "."/".." removed; a path that does not exist
// is only cleaned.
QString resolvedPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

// Never below 1, and exactly 1 when no GUI application object exists.
qreal devicePixelRatio()
{
    return qGuiApp ? std::max<qreal>(1, qGuiApp->devicePixelRatio()) : 1;
}

// Rounded rather than cut off, for fractional ratios: 1.333 gives 170.6, hence 171 pixels.
int iconPixels(qreal ratio)
{
    return int(std::lround(kIconPoints * ratio));
}

} // namespace

bool LauncherModel::isOwnApplication(const QString &id) const
{
    // Resolving a path asks the file system about every folder on it, and a page overview
    // asks about every application: the answers are kept while the catalogue stands.
    const QString ownPath = MainBundle::path();
    // isSharedWith() compares storage, not contents, so the check costs the same for any catalogue
    // size. It works because a copy is held below: a later write to m_records then has to detach,
    // and the two stop sharing.
    if (!d->m_ownApplicationCatalogue.isSharedWith(d->m_records) || d->m_ownApplicationPath != ownPath) {
        d->m_ownApplicationAnswers.clear();
        d->m_ownApplicationCatalogue = d->m_records;
        d->m_ownApplicationPath = ownPath;
        d->m_resolvedOwnApplicationPath = ownPath.isEmpty() ? QString() : resolvedPath(ownPath);
    }
    const auto kept = d->m_ownApplicationAnswers.constFind(id);
    if (kept != d->m_ownApplicationAnswers.cend())
        return *kept;
    // The path decides first. A copy of the launcher at another path still counts as its own when
    // its catalogue record carries the same bundle identifier; an id without a record can match by
    // path only.
    const bool own = [&] {
        if (!ownPath.isEmpty() && !id.isEmpty() && resolvedPath(id) == d->m_resolvedOwnApplicationPath)
            return true;
        const QString ownIdentifier
            = MainBundle::infoDictionary().value(QStringLiteral("CFBundleIdentifier")).toString();
        const auto record = d->m_records.constFind(id);
        return !ownIdentifier.isEmpty() && record != d->m_records.cend() && record->bundleID == ownIdentifier;
    }();
    d->m_ownApplicationAnswers.insert(id, own);
    return own;
}

void LauncherModel::applicationIconDidChange(const std::optional<DeferredPicture> &icon)
{
    // Kept at the size of every other application's icon: the artwork it comes from is 1024
    // pixels wide, which nothing here shows at.
    d->m_currentApplicationIcon.reset();
    // A picture that is given but null leaves an empty image here, which ownApplicationIcon()
    // treats like no picture at all.
    if (icon)
        d->m_currentApplicationIcon = QImage();
    if (icon && !icon->isNull()) {
        const qreal ratio = devicePixelRatio();
        const int pixels = iconPixels(ratio);
        d->m_currentApplicationIcon = ApplicationIcon::fitted(icon->scaledToFit(pixels), pixels);
        d->m_currentApplicationIcon->setDevicePixelRatio(ratio);
    }
    // The launcher's own icon is not in this cache, but folder tiles drawn with it are, so they
    // have to go. This happens before the revision is raised, so that whatever reacts to the
    // change cannot pick up an old tile.
    d->m_iconCache.clear();
    contentDidChange();
    setApplicationIconRevision(d->m_applicationIconRevision + 1);
}

// Falls back in order: the picture set at run time, the window icon, then the icon of the bundle
// itself.
QImage LauncherModel::ownApplicationIcon() const
{
    if (d->m_currentApplicationIcon && !d->m_currentApplicationIcon->isNull())
        return *d->m_currentApplicationIcon;
    const qreal ratio = devicePixelRatio();
    const int pixels = iconPixels(ratio);
    QImage image;
    if (qGuiApp && !QGuiApplication::windowIcon().isNull())
        image = QGuiApplication::windowIcon().pixmap(QSize(pixels, pixels)).toImage();
    if (image.isNull())
        image = ApplicationIcon::fitted(ApplicationIcon::forPath(MainBundle::path(), pixels), pixels);
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage LauncherModel::icon(const QString &id)
{
    if (isOwnApplication(id))
        return ownApplicationIcon();
    const auto cached = d->m_iconCache.constFind(id);
    if (cached != d->m_iconCache.cend())
        return *cached;
    const qreal ratio = devicePixelRatio();
    const int pixels = iconPixels(ratio);
    QImage image = ApplicationIcon::fitted(ApplicationIcon::forPath(id, pixels), pixels);
    // The image is made in pixels and only then told its ratio: 256 pixels at a ratio of 2 are
    // drawn 128 points wide.
    image.setDevicePixelRatio(ratio);
    d->m_iconCache.insert(id, image);
    return image;
}

QImage LauncherModel::tileImage(const LayoutItem &item)
{
    if (!item.isFolder())
        return icon(item.id);
    // Hidden members and members missing from the catalogue are left out; the rest keep the
    // folder's order.
    QStringList shown;
    for (const QString &member : item.apps) {
        if (d->m_records.contains(member) && !d->m_hidden.contains(member))
            shown << member;
    }
    // The shown members go into the key along with the folder, not just the few that are drawn.
    const QString key = FolderTile::cacheKey(item.id, shown);
    const auto cached = d->m_iconCache.constFind(key);
    if (cached != d->m_iconCache.cend())
        return *cached;
    QList<QImage> icons;
    // icon() may insert into the same cache, so the iterator found above must not be used from
    // here on.
    for (const QString &member : shown.mid(0, FolderTile::kMaxShownIcons))
        icons << icon(member);
    const QImage tile = FolderTile::compose(icons, devicePixelRatio());
    d->m_iconCache.insert(key, tile);
    return tile;
}

// Only starts the render; the result arrives through settleWallpaper().
void LauncherModel::prepareWallpaper(QScreen *screen)
{
    if (!screen)
        return;
    refreshWallpaper(d->m_services.desktopPicture(screen), QSizeF(screen->geometry().size()));
}

void LauncherModel::refreshWallpaper(QScreen *screen)
{
    prepareWallpaper(screen);
    settleWallpaper();
}

void LauncherModel::refreshWallpaper(const std::optional<QString> &picturePath, QSizeF screenSize)
{
    if (!picturePath) {
        setWallpaper(std::nullopt);
        // A render still under way must not bring the old picture back, and the same
        // picture set again later must be rendered anew.
        d->m_wallpaperKey.clear();
        ++d->m_wallpaperGeneration;
        d->m_pendingWallpaper.reset();
        return;
    }
    // An equal key means this picture was already requested at this size and file date, so neither
    // a repeated call nor a finished render starts another.
    const QString key
        = WallpaperRenderer::requestKey(*picturePath, screenSize, WallpaperRenderer::fileDate(*picturePath));
    if (key == d->m_wallpaperKey)
        return;
    d->m_wallpaperKey = key;
    // If request 5 replaces request 4 while 4 is still rendering, the completion of 4 finds
    // generation 5 pending and leaves it alone.
    const int generation = ++d->m_wallpaperGeneration;

    // The job holds its own copies of the render function, path and size, so the work does not
    // reach into the model. It is shared between the background task and the pending entry, and
    // lives until both have let go.
    auto job = std::make_shared<WallpaperRendererJob>(
        [render = d->m_services.renderWallpaper, path = *picturePath, pixels = screenSize.toSize()] {
            return render(path, pixels);
        });
    d->m_pendingWallpaper = LauncherModelPrivate::PendingWallpaper {generation, job};
    BackgroundTask::run(
        this,
        [job] {
            job->runIfUnclaimed();
            return true;
        },
        [this, generation](bool) {
            if (d->m_pendingWallpaper && d->m_pendingWallpaper->generation == generation)
                settleWallpaper();
        });
}

void LauncherModel::settleWallpaper()
{
    if (!d->m_pendingWallpaper)
        return;
    // The pending entry is emptied before the result is taken. When a caller has settled the
    // render already, the background completion finds nothing pending and does nothing.
    const LauncherModelPrivate::PendingWallpaper pending
        = *std::exchange(d->m_pendingWallpaper, std::nullopt);
    const QImage image = pending.job->take();
    // A render without an image leaves the present wallpaper in place.
    if (!image.isNull() && pending.generation == d->m_wallpaperGeneration)
        setWallpaper(image);
}
