#include "pages/IconPictureCache.h"

#include "model/FolderTile.h"
#include "model/LauncherModel.h"
#include "pages/IconCellMetrics.h"
#include "platform/ApplicationIcon.h"
#include "platform/BackgroundTask.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <utility>

namespace {

qint64 bytesOf(const QPixmap &pixmap)
{
    return qint64(pixmap.width()) * pixmap.height() * 4;
}

// The decoder's picture, or the generic icon where it throws (an allocation refused under a
// memory limit, a file that makes a decoder give up): an exception leaving a pool thread
// would end the program.
QImage decodeOrGeneric(const IconPictureCache::Decoder &decoder, const QString &id, int pixels)
{
    try {
        return decoder(id, pixels);
    } catch (const std::exception &) { }
    try {
        return ApplicationIcon::generic(pixels);
    } catch (const std::exception &) {
        return {}; // the tile stays empty
    }
}

} // namespace

// The decodes waiting for a worker, in the order they were asked for, and the workers on the
// pool that take them one after another. Shared with the workers, which may outlive the
// cache: once it is gone nothing waits any more and nothing is delivered.
struct IconPictureCache::DecodeQueue
{
    QMutex mutex;
    std::deque<Request> waiting;
    int workers = 0;
    Decoder decoder;
    QPointer<IconPictureCache> owner;
};

IconPictureCache::IconPictureCache(LauncherModel &model, QObject *parent)
    : IconPictureCache(model, kIconPoints, parent)
{ }

IconPictureCache::IconPictureCache(LauncherModel &model, qreal iconPoints, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_iconPoints(iconPoints)
    , m_queue(std::make_shared<DecodeQueue>())
{
    m_queue->decoder = [](const QString &id, int pixels) {
        return ApplicationIcon::fitted(ApplicationIcon::forPath(id, pixels), pixels);
    };
    m_queue->owner = this;
    m_cache.setMaxCost(kDefaultCapacity);
}

IconPictureCache::~IconPictureCache()
{
    // Decodes under way finish; those still waiting are not begun.
    const QMutexLocker lock(&m_queue->mutex);
    m_queue->waiting.clear();
}

int IconPictureCache::pixelsFor(qreal devicePixelRatio) const
{
    return int(std::lround(m_iconPoints * std::max<qreal>(1, devicePixelRatio)));
}

QString IconPictureCache::key(const QString &id, int pixels)
{
    return id + QLatin1Char('@') + QString::number(pixels);
}

void IconPictureCache::setDecoder(Decoder decoder)
{
    const QMutexLocker lock(&m_queue->mutex);
    m_queue->decoder = std::move(decoder);
}

void IconPictureCache::setCapacity(qint64 bytes)
{
    m_cache.setMaxCost(bytes);
}

std::optional<IconPicture> IconPictureCache::picture(const QString &id, qreal devicePixelRatio)
{
    const int pixels = pixelsFor(devicePixelRatio);
    if (m_model.isOwnApplication(id))
        return ownPicture(id, pixels, devicePixelRatio);

    const auto record = m_model.records().constFind(id);
    const AppRecord *current = record == m_model.records().cend() ? nullptr : &*record;
    const QString cacheKey = key(id, pixels);
    const Entry *entry = m_cache.object(cacheKey);
    const bool stale = entry && (current ? entry->record != *current : entry->record.has_value());
    if (!entry || stale)
        decode(cacheKey, id, pixels, devicePixelRatio);
    if (!entry)
        return std::nullopt;
    return entry->picture;
}

std::optional<IconPicture> IconPictureCache::ownPicture(const QString &id, int pixels, qreal ratio)
{
    // The model does not cache its own icon; drawing it anew for every tile would convert
    // it on every build, so it is kept per icon revision.
    const QString ownKey
        = QString::number(m_model.applicationIconRevision()) + QLatin1Char('@') + QString::number(pixels);
    if (ownKey != m_ownKey || !m_ownPicture) {
        QImage image = m_model.icon(id);
        if (image.width() != pixels)
            image = ApplicationIcon::fitted(image, pixels);
        image.setDevicePixelRatio(ratio);
        m_ownPicture = IconPicture {QPixmap::fromImage(image), IconCellMetrics::artworkBounds(image)};
        m_ownKey = ownKey;
    }
    return m_ownPicture;
}

std::optional<AppRecord> IconPictureCache::Request::record() const
{
    const auto found = records.constFind(id);
    return found == records.cend() ? std::nullopt : std::optional<AppRecord>(*found);
}

void IconPictureCache::decode(const QString &cacheKey, const QString &id, int pixels, qreal ratio)
{
    if (m_pending.contains(cacheKey))
        return;
    m_pending.insert(cacheKey);
    // A frame asks for the pictures of every tile it paints, hundreds of them in an overview:
    // they wait in one queue that a few workers empty, instead of a task and a woken thread
    // each.
    QThreadPool *pool = BackgroundTask::pool();
    const QMutexLocker lock(&m_queue->mutex);
    m_queue->waiting.push_back(Request {id, pixels, ratio, m_model.records()});
    if (m_queue->workers < std::max(pool->maxThreadCount(), 1)) {
        ++m_queue->workers;
        pool->start([queue = m_queue] { decodeWaiting(queue); });
    }
}

void IconPictureCache::decodeWaiting(const std::shared_ptr<DecodeQueue> &queue)
{
    while (true) {
        Request request;
        Decoder decoder;
        QPointer<IconPictureCache> owner;
        {
            const QMutexLocker lock(&queue->mutex);
            if (queue->waiting.empty()) {
                --queue->workers;
                return;
            }
            request = std::move(queue->waiting.front());
            queue->waiting.pop_front();
            decoder = queue->decoder;
            owner = queue->owner;
        }
        QImage image = decodeOrGeneric(decoder, request.id, request.pixels);
        image.setDevicePixelRatio(request.ratio);
        const QRectF artwork = IconCellMetrics::artworkBounds(image);
        // Handed to the application object's thread, one picture at a time as each is ready;
        // the cache is only touched there, so one that is gone by then drops the picture.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, request = std::move(request), image = std::move(image), artwork]() mutable {
                if (owner)
                    owner->decoded(request.id, request.pixels, std::move(image), artwork, request.record());
            },
            Qt::QueuedConnection);
    }
}

void IconPictureCache::decoded(const QString &id, int pixels, QImage image, const QRectF &artwork,
    const std::optional<AppRecord> &record)
{
    const QString cacheKey = key(id, pixels);
    m_pending.remove(cacheKey);
    // The decoded pixels become the picture's own: no second copy while many arrive at once.
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    m_cache.insert(cacheKey, new Entry {IconPicture {pixmap, artwork}, record, {id}}, bytesOf(pixmap));
    Q_EMIT pictureReady(id);
}

void IconPictureCache::keepOnly(const QSet<QString> &ids)
{
    const QList<QString> keys = m_cache.keys();
    for (const QString &cacheKey : keys) {
        const Entry *entry = m_cache.object(cacheKey);
        const bool used = std::any_of(entry->shows.cbegin(), entry->shows.cend(),
            [&ids](const QString &id) { return ids.contains(id); });
        if (!used)
            m_cache.remove(cacheKey);
    }
}

bool IconPictureCache::holds(const QString &id) const
{
    const QList<QString> keys = m_cache.keys();
    return std::any_of(keys.cbegin(), keys.cend(),
        [&id](const QString &cacheKey) { return cacheKey.section(u'@', 0, -2) == id; });
}

IconPicture IconPictureCache::folderPicture(
    const QString &folderID, const QStringList &shownMembers, qreal devicePixelRatio)
{
    const int pixels = pixelsFor(devicePixelRatio);
    const QString cacheKey = key(FolderTile::cacheKey(folderID, shownMembers), pixels);
    if (const Entry *entry = m_cache.object(cacheKey))
        return entry->picture;

    QPixmap tile(pixels, pixels);
    tile.setDevicePixelRatio(devicePixelRatio);
    tile.fill(Qt::transparent);
    bool complete = true;
    {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The tile is laid out in its own 128-point grid.
        painter.scale(m_iconPoints / FolderTile::kTileSize, m_iconPoints / FolderTile::kTileSize);
        const int shown = std::min<int>(FolderTile::kMaxShownIcons, shownMembers.size());
        for (int index = 0; index < shown; ++index) {
            const std::optional<IconPicture> member = picture(shownMembers[index], devicePixelRatio);
            if (!member) {
                complete = false;
                continue;
            }
            painter.drawPixmap(FolderTile::slotRect(index), member->pixmap, QRectF(member->pixmap.rect()));
        }
    }
    const IconPicture result {tile, IconCellMetrics::kDefaultArtwork};
    // Kept only once every member is drawn; until then it is composed again when asked.
    if (complete)
        m_cache.insert(cacheKey,
            new Entry {result, std::nullopt, shownMembers.mid(0, FolderTile::kMaxShownIcons)}, bytesOf(tile));
    return result;
}
