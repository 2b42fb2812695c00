/*
 * Decodes application icons into a table keyed by id and composes folder tiles from them.
 * shownApplications() lists what a page draws, decode() fills the table, and picture() and
 * folderPicture() then only read it, returning nothing for what is missing. The whole table
 * belongs to one pixel size, and each entry keeps the catalogue record it was decoded for, so a
 * changed record makes its picture count as missing.
 */
#include "views/PageOverviewPictures.h"

#include "model/FolderTile.h"
#include "model/LauncherModel.h"
#include "platform/ApplicationIcon.h"
#include "platform/BackgroundTask.h"
#include "views/FolderPanelMetrics.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::optional<AppRecord> recordOf(const LauncherModel &model, const QString &id)
{
    const auto found = model.records().constFind(id);
    return found == model.records().cend() ? std::nullopt : std::optional<AppRecord>(*found);
}

} // namespace

PageOverviewPictures::PageOverviewPictures(LauncherModel &model, qreal iconPoints)
    : m_model(model)
    , m_iconPoints(iconPoints)
    , m_decoder([](const QString &id, int pixels) {
        return ApplicationIcon::fitted(ApplicationIcon::forPath(id, pixels), pixels);
    })
{ }

int PageOverviewPictures::pixelsFor(qreal ratio) const
{
    // Ratios below 1 count as 1: 64 points give 96 pixels at 1.5, but still 64 at 0.5.
    return int(std::lround(m_iconPoints * std::max<qreal>(1, ratio)));
}

bool PageOverviewPictures::holds(const QString &id, int pixels) const
{
    const auto found = m_held.constFind(id);
    // Two absent records compare equal, so an id outside the catalogue stays held too.
    return pixels == m_pixels && found != m_held.cend() && found->record == recordOf(m_model, id);
}

void PageOverviewPictures::decode(const QStringList &ids, qreal ratio)
{
    const int pixels = pixelsFor(ratio);
    // Must come before the holds() calls below, which compare against m_pixels.
    if (pixels != m_pixels) {
        m_held.clear();
        m_folders.clear();
        m_pixels = pixels;
    }
    struct Work
    {
        QString id;
        std::optional<AppRecord> record;
        QImage image;
    };
    std::vector<Work> work;
    QSet<QString> asked;
    for (const QString &id : ids) {
        if (m_model.isOwnApplication(id) || holds(id, pixels) || asked.contains(id))
            continue;
        asked.insert(id);
        work.push_back({id, recordOf(m_model, id), QImage()});
    }
    if (work.empty())
        return;

    // One job a picture: on a loaded machine a worker may be held up in the middle of its
    // job, and the last one the calling thread waits for is then no more than one picture.
    const Decoder decoder = m_decoder;
    std::vector<std::function<void()>> jobs;
    // The jobs write through references into work, so it must not grow from here on, and runAll()
    // must have finished every job before it returns.
    for (Work &item : work) {
        jobs.emplace_back([&item, &decoder, pixels, ratio] {
            item.image = decoder(item.id, pixels);
            item.image.setDevicePixelRatio(ratio);
        });
    }
    BackgroundTask::runAll(std::move(jobs));

    // A null image is stored as well, so a failed decode is not repeated until the record or the
    // pixel size changes.
    for (Work &done : work)
        m_held.insert(done.id, Held {std::move(done.image), std::move(done.record)});
    m_decodeCount += int(work.size());
    // A folder composed with a member's earlier picture is composed again.
    m_folders.clear();
}

std::optional<QImage> PageOverviewPictures::picture(const QString &id, qreal ratio) const
{
    if (!holds(id, pixelsFor(ratio)))
        return std::nullopt;
    return m_held.value(id).image;
}

std::optional<QImage> PageOverviewPictures::folderPicture(
    const QString &folderID, const QStringList &shownMembers, qreal ratio)
{
    // The cache key carries no pixel size, so this check has to precede the lookup.
    if (pixelsFor(ratio) != m_pixels)
        return std::nullopt;
    const QString key = FolderTile::cacheKey(folderID, shownMembers);
    if (const auto found = m_folders.constFind(key); found != m_folders.cend())
        return *found;
    QList<QImage> icons;
    for (const QString &member : shownMembers.mid(0, FolderTile::kMaxShownIcons)) {
        if (m_model.isOwnApplication(member)) {
            icons.append(m_model.icon(member));
            continue;
        }
        const std::optional<QImage> image = picture(member, ratio);
        // Nothing is cached for an incomplete folder, so a call after the next decode() can
        // succeed.
        if (!image)
            return std::nullopt;
        icons.append(*image);
    }
    const QImage tile = FolderTile::compose(icons, ratio);
    m_folders.insert(key, tile);
    return tile;
}

QStringList PageOverviewPictures::shownApplications(LauncherModel &model, int page)
{
    QStringList ids;
    for (const LayoutItem &item : model.itemsOnPage(page)) {
        // The same limit as in folderPicture(), so hidden members cost no decoding.
        if (item.isFolder())
            ids += FolderPanelMetrics::shownMembers(model, item).mid(0, FolderTile::kMaxShownIcons);
        else
            ids.append(item.id);
    }
    return ids;
}
