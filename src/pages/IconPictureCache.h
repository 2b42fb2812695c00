#pragma once

#include "model/AppRecord.h"
#include "pages/IconPicture.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class LauncherModel;

// The pictures the tiles draw. An application's icon is found in a source (its icon file,
// as it is on disk) and decoded as a QImage on the thread pool, measured there, turned into a
// pixmap on the main thread, kept in a cache whose cost is bytes, and announced by id; until
// then a tile shows nothing, so a frame never waits for a decode. A source is decoded once
// per size: applications that show the same file share its picture, and one found again
// (after a search, a page turned back) shows at once. The pictures of applications no tile
// near the screen shows are let go (keepOnly). A picture whose catalogue record changed since
// its source was found keeps showing until its successor arrives. The launcher's own bundle
// shows the model's current own icon, by the model's rule. Main thread only.
class IconPictureCache : public QObject
{
    Q_OBJECT

public:
    // Decodes an application's icon `pixels` wide and high. Runs off the main thread:
    // QImage only.
    using Decoder = std::function<QImage(const QString &id, int pixels)>;
    // Names what an application's icon is decoded from, such that equal names decode to equal
    // pictures (empty: the generic icon), and decodes what such a name stands for. Both run
    // off the main thread.
    using Source = std::function<QString(const QString &id, int pixels)>;
    using SourceDecoder = std::function<QImage(const QString &source, int pixels)>;

    // Icons are decoded at this many points by default, like the model's.
    static constexpr qreal kIconPoints = 128;
    // Bytes of pixmaps kept by default: the pages around the shown one, several times over.
    static constexpr qint64 kDefaultCapacity = qint64(32) * 1024 * 1024;

    explicit IconPictureCache(LauncherModel &model, QObject *parent = nullptr);
    // A cache of pictures `iconPoints` wide, such as the miniatures of the page overview.
    IconPictureCache(LauncherModel &model, qreal iconPoints, QObject *parent = nullptr);
    ~IconPictureCache() override;

    // The picture of application `id` for a screen of `devicePixelRatio`, or nothing while
    // it is decoded; pictureReady(id) tells when it is there.
    std::optional<IconPicture> picture(const QString &id, qreal devicePixelRatio);
    // The picture of a folder: up to nine of `shownMembers` on the folder tile's grid, as
    // far as their pictures are there (missing ones leave their slot empty). Never null.
    IconPicture folderPicture(
        const QString &folderID, const QStringList &shownMembers, qreal devicePixelRatio);

    // How many points wide the pictures are.
    qreal iconPoints() const { return m_iconPoints; }
    // Replaces how icons are decoded (tests): each application's its own, decoded again
    // whenever its record changes.
    void setDecoder(Decoder decoder);
    // Replaces how icons are found and decoded (tests); empty ones: from the applications'
    // icon files.
    void setSources(Source source, SourceDecoder decoder);
    // Bytes of pixmaps kept at most.
    void setCapacity(qint64 bytes);
    qint64 cost() const { return m_cache.totalCost(); }
    // Drops every picture but those of applications in `ids` and the folder pictures that
    // show one of them.
    void keepOnly(const QSet<QString> &ids);
    // Whether the picture of application `id` is kept (at any size).
    bool holds(const QString &id) const;
    // Applications whose pictures are on their way.
    int pendingCount() const;

Q_SIGNALS:
    // The picture of application `id` is ready (or was replaced).
    void pictureReady(const QString &id);

private:
    // A picture kept: of a source, or a folder's composed of its members' pictures.
    struct Entry;
    // Where an application's picture comes from, as found for a catalogue record.
    struct Shown
    {
        QString id;
        int pixels = 0;
        QString source;
        std::optional<AppRecord> record; // the catalogue record the source was found for
    };

    // Work for the pool: find an application's source (and decode it unless it is held or
    // under way), or decode a source the main thread no longer holds. Asked with the
    // catalogue as it was then (shared, not copied: a frame asks for hundreds).
    struct Request
    {
        QString id; // empty: decode `source`
        QString source;
        int pixels = 0;
        qreal ratio = 1;
        QHash<QString, AppRecord> records;

        std::optional<AppRecord> record() const;
    };
    struct DecodeQueue;

    int pixelsFor(qreal devicePixelRatio) const;
    static QString key(const QString &id, int pixels);
    std::optional<IconPicture> ownPicture(const QString &id, int pixels, qreal ratio);
    void enqueue(Request request);
    void find(const QString &shownKey, const QString &id, int pixels, qreal ratio);
    void decodeFor(const QString &id, const QString &source, int pixels, qreal ratio);
    static void decodeWaiting(const std::shared_ptr<DecodeQueue> &queue);
    void found(const QString &id, int pixels, qreal ratio, const QString &source,
        const std::optional<AppRecord> &record);
    void decoded(const QString &source, int pixels, QImage image, const QRectF &artwork);

    LauncherModel &m_model;
    qreal m_iconPoints = kIconPoints;
    QCache<QString, Entry> m_cache;
    // By key(id, pixels): where each application's picture comes from.
    QHash<QString, Shown> m_shown;
    // The applications whose source is being found, by key(id, pixels).
    QSet<QString> m_pending;
    // The applications waiting for a source's decode, by key(source, pixels).
    QHash<QString, QStringList> m_waiting;
    std::shared_ptr<DecodeQueue> m_queue;
    // The launcher's own icon as last drawn: for the model's icon revision and a size.
    std::optional<IconPicture> m_ownPicture;
    QString m_ownKey;
};
