#include "pages/IconPictureCache.h"

#include "model/FolderTile.h"
#include "model/LauncherModel.h"
#include "pages/IconCellMetrics.h"
#include "platform/ApplicationIcon.h"
#include "platform/BackgroundTask.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <exception>
#include <utility>

namespace {

qint64 bytesOf(const QPixmap &pixmap)
{
    return qint64(pixmap.width()) * pixmap.height() * 4;
}

// An application's icon file named with what tells a rewritten or replaced file apart, so
// that a new icon under the old path is decoded anew; empty for the generic icon.
QString iconFileSource(const QString &id, int pixels)
{
    const QString file = ApplicationIcon::iconFile(id, pixels);
    struct stat info = {};
    if (file.isEmpty() || stat(QFile::encodeName(file).constData(), &info) != 0)
        return QString();
    return file
        + QStringLiteral("\n%1:%2:%3:%4")
              .arg(info.st_ino)
              .arg(info.st_size)
              .arg(qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec)
              .arg(qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec);
}

QImage decodeIconFileSource(const QString &source, int pixels)
{
    const QString file = source.section(u'\n', 0, 0);
    QImage image = file.isEmpty() ? QImage() : ApplicationIcon::readImageFile(file, pixels);
    if (image.isNull())
        image = ApplicationIcon::generic(pixels);
    return ApplicationIcon::fitted(std::move(image), pixels);
}

// The decoder's picture, or the generic icon where it throws (an allocation refused under a
// memory limit, a file that makes a decoder give up): an exception leaving a pool thread
// would end the program.
QImage decodeOrGeneric(const IconPictureCache::SourceDecoder &decoder, const QString &source, int pixels)
{
    try {
        return decoder(source, pixels);
    } catch (const std::exception &) { }
    try {
        return ApplicationIcon::generic(pixels);
    } catch (const std::exception &) {
        return {}; // the tile stays empty
    }
}

} // namespace

// The requests waiting for a worker, in the order they were asked for, and the workers on the
// pool that take them one after another. Shared with the workers, which may outlive the
// cache: once it is gone nothing waits any more and nothing is delivered.
struct IconPictureCache::DecodeQueue
{
    QMutex mutex;
    std::deque<Request> waiting;
    int workers = 0;
    Source source;
    SourceDecoder decoder;
    // The sources (by key(source, pixels)) the cache holds or a worker decodes: another
    // application that shows one needs no decode of its own. A picture kept takes its key
    // out when it goes.
    QSet<QString> held;
    QPointer<IconPictureCache> owner;
};

struct IconPictureCache::Entry
{
    IconPicture picture;
    QStringList shows; // a folder's: the applications drawn in it
    // A source's: its key, given up with the picture.
    QString sourceKey;
    std::shared_ptr<DecodeQueue> queue;

    ~Entry()
    {
        if (!queue)
            return;
        const QMutexLocker lock(&queue->mutex);
        queue->held.remove(sourceKey);
    }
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
    setSources({}, {});
    m_queue->owner = this;
    m_cache.setMaxCost(kDefaultCapacity);
}

IconPictureCache::~IconPictureCache()
{
    // Decodes under way finish; those still waiting are not begun.
    {
        const QMutexLocker lock(&m_queue->mutex);
        m_queue->waiting.clear();
    }
    m_cache.clear();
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
    // Every find names a source of its own, so that a changed record is decoded again.
    auto serial = std::make_shared<std::atomic<quint64>>(0);
    setSources([serial](const QString &id, int) { return id + QStringLiteral("\n#%1").arg(++*serial); },
        [decoder = std::move(decoder)](
            const QString &source, int pixels) { return decoder(source.section(u'\n', 0, 0), pixels); });
}

void IconPictureCache::setSources(Source source, SourceDecoder decoder)
{
    const QMutexLocker lock(&m_queue->mutex);
    m_queue->source = source ? std::move(source) : Source(iconFileSource);
    m_queue->decoder = decoder ? std::move(decoder) : SourceDecoder(decodeIconFileSource);
}

void IconPictureCache::setCapacity(qint64 bytes)
{
    m_cache.setMaxCost(bytes);
}

int IconPictureCache::pendingCount() const
{
    return int(m_pending.size() + m_waiting.size());
}

std::optional<IconPicture> IconPictureCache::picture(const QString &id, qreal devicePixelRatio)
{
    const int pixels = pixelsFor(devicePixelRatio);
    if (m_model.isOwnApplication(id))
        return ownPicture(id, pixels, devicePixelRatio);

    const auto record = m_model.records().constFind(id);
    const AppRecord *current = record == m_model.records().cend() ? nullptr : &*record;
    const QString shownKey = key(id, pixels);
    const auto shown = m_shown.constFind(shownKey);
    const Entry *entry = shown == m_shown.cend() ? nullptr : m_cache.object(key(shown->source, pixels));
    const bool stale
        = shown != m_shown.cend() && (current ? shown->record != *current : shown->record.has_value());
    if (shown == m_shown.cend() || stale)
        find(shownKey, id, pixels, devicePixelRatio);
    else if (!entry)
        decodeFor(id, shown->source, pixels, devicePixelRatio);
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
            image = ApplicationIcon::fitted(std::move(image), pixels);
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

void IconPictureCache::enqueue(Request request)
{
    // A frame asks for the pictures of every tile it paints, hundreds of them in an overview:
    // they wait in one queue that a few workers empty, instead of a task and a woken thread
    // each.
    QThreadPool *pool = BackgroundTask::pool();
    const QMutexLocker lock(&m_queue->mutex);
    m_queue->waiting.push_back(std::move(request));
    if (m_queue->workers < std::max(pool->maxThreadCount(), 1)) {
        ++m_queue->workers;
        pool->start([queue = m_queue] { decodeWaiting(queue); });
    }
}

void IconPictureCache::find(const QString &shownKey, const QString &id, int pixels, qreal ratio)
{
    if (m_pending.contains(shownKey))
        return;
    m_pending.insert(shownKey);
    enqueue(Request {id, QString(), pixels, ratio, m_model.records()});
}

void IconPictureCache::decodeFor(const QString &id, const QString &source, int pixels, qreal ratio)
{
    QStringList &waiting = m_waiting[key(source, pixels)];
    if (!waiting.contains(id))
        waiting.append(id);
    if (waiting.size() > 1)
        return;
    {
        const QMutexLocker lock(&m_queue->mutex);
        // A worker that found it for another application is decoding it already.
        if (m_queue->held.contains(key(source, pixels)))
            return;
    }
    enqueue(Request {QString(), source, pixels, ratio, {}});
}

void IconPictureCache::decodeWaiting(const std::shared_ptr<DecodeQueue> &queue)
{
    while (true) {
        Request request;
        Source source;
        SourceDecoder decoder;
        QPointer<IconPictureCache> owner;
        {
            const QMutexLocker lock(&queue->mutex);
            if (queue->waiting.empty()) {
                --queue->workers;
                return;
            }
            request = std::move(queue->waiting.front());
            queue->waiting.pop_front();
            source = queue->source;
            decoder = queue->decoder;
            owner = queue->owner;
        }
        const bool finding = !request.id.isEmpty();
        if (finding)
            request.source = source(request.id, request.pixels);
        // Decoded here unless the cache holds it or another worker is at it.
        bool decodes = true;
        if (finding) {
            const QMutexLocker lock(&queue->mutex);
            decodes = !queue->held.contains(key(request.source, request.pixels));
            if (decodes)
                queue->held.insert(key(request.source, request.pixels));
        }
        QImage image;
        QRectF artwork;
        if (decodes) {
            image = decodeOrGeneric(decoder, request.source, request.pixels);
            image.setDevicePixelRatio(request.ratio);
            artwork = IconCellMetrics::artworkBounds(image);
        }
        // Handed to the application object's thread, one at a time as each is ready; the
        // cache is only touched there, so one that is gone by then drops it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, finding, decodes, request = std::move(request), image = std::move(image),
                artwork]() mutable {
                if (!owner)
                    return;
                if (decodes)
                    owner->decoded(request.source, request.pixels, std::move(image), artwork);
                if (finding)
                    owner->found(request.id, request.pixels, request.ratio, request.source, request.record());
            },
            Qt::QueuedConnection);
    }
}

void IconPictureCache::found(
    const QString &id, int pixels, qreal ratio, const QString &source, const std::optional<AppRecord> &record)
{
    const QString shownKey = key(id, pixels);
    m_pending.remove(shownKey);
    m_shown.insert(shownKey, Shown {id, pixels, source, record});
    if (m_cache.contains(key(source, pixels)))
        Q_EMIT pictureReady(id);
    else
        decodeFor(id, source, pixels, ratio);
}

void IconPictureCache::decoded(const QString &source, int pixels, QImage image, const QRectF &artwork)
{
    const QString sourceKey = key(source, pixels);
    // A source's name stands for its pixels: one kept already is as good.
    if (!m_cache.contains(sourceKey)) {
        {
            const QMutexLocker lock(&m_queue->mutex);
            m_queue->held.insert(sourceKey);
        }
        // The decoded pixels become the picture's own: no second copy while many arrive at once.
        const QPixmap pixmap = QPixmap::fromImage(std::move(image));
        m_cache.insert(
            sourceKey, new Entry {IconPicture {pixmap, artwork}, {}, sourceKey, m_queue}, bytesOf(pixmap));
    }
    for (const QString &id : m_waiting.take(sourceKey))
        Q_EMIT pictureReady(id);
}

void IconPictureCache::keepOnly(const QSet<QString> &ids)
{
    QSet<QString> keptSources;
    for (const Shown &shown : std::as_const(m_shown)) {
        if (ids.contains(shown.id))
            keptSources.insert(key(shown.source, shown.pixels));
    }
    const QList<QString> keys = m_cache.keys();
    for (const QString &cacheKey : keys) {
        const Entry *entry = m_cache.object(cacheKey);
        const bool used = entry->queue ? keptSources.contains(cacheKey)
                                       : std::any_of(entry->shows.cbegin(), entry->shows.cend(),
                                           [&ids](const QString &id) { return ids.contains(id); });
        if (!used)
            m_cache.remove(cacheKey);
    }
}

bool IconPictureCache::holds(const QString &id) const
{
    return std::any_of(m_shown.cbegin(), m_shown.cend(), [&](const Shown &shown) {
        return shown.id == id && m_cache.contains(key(shown.source, shown.pixels));
    });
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
            new Entry {result, shownMembers.mid(0, FolderTile::kMaxShownIcons), {}, nullptr}, bytesOf(tile));
    return result;
}
