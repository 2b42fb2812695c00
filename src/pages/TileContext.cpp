#include "pages/TileContext.h"

#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "pages/AppTile.h"

TileContext::TileContext(LauncherModel &model, QObject *parent)
    : TileContext(model, FrameClock::shared(), parent)
{ }

TileContext::TileContext(LauncherModel &model, FrameClock &clock, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_clock(clock)
    , m_pictures(model)
    , m_removal(model)
    // Two pages' worth of the largest grid: what a jump lets go and builds in one frame.
    , m_spareTiles(2 * 11 * 8)
{
    onRequestUninstall = [this](const QString &id) { m_model.requestUninstall(id); };
    connect(&m_pictures, &IconPictureCache::pictureReady, this, &TileContext::pictureArrived);
}

TileContext::~TileContext()
{
    // The kept tiles stop watching while the context is whole.
    m_spareTiles.empty();
}

void TileContext::requestUninstall(const QString &id) const
{
    if (onRequestUninstall)
        onRequestUninstall(id);
}

void TileContext::watchPictures(AppTile *tile, const QStringList &ids)
{
    const auto watched = m_watchedPictures.constFind(tile);
    if (watched != m_watchedPictures.cend()) {
        if (*watched == ids)
            return;
        for (const QString &id : *watched)
            m_pictureWatchers.remove(id, tile);
    }
    if (ids.isEmpty()) {
        m_watchedPictures.remove(tile);
        return;
    }
    m_watchedPictures.insert(tile, ids);
    for (const QString &id : ids)
        m_pictureWatchers.insert(id, tile);
}

void TileContext::keepOnlyWatchedPictures()
{
    QSet<QString> shown;
    shown.reserve(m_pictureWatchers.size());
    for (auto it = m_pictureWatchers.cbegin(); it != m_pictureWatchers.cend(); ++it)
        shown.insert(it.key());
    m_pictures.keepOnly(shown);
}

void TileContext::pictureArrived(const QString &id)
{
    // A rebuild may change what tiles watch: the tiles are taken first.
    const QList<AppTile *> tiles = m_pictureWatchers.values(id);
    for (AppTile *tile : tiles) {
        if (m_watchedPictures.contains(tile))
            tile->picturesArrived();
    }
}
