#pragma once

#include "model/AppRecord.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class LauncherModel;

// The icons of the page cards that the page overview shows as it opens, decoded before its
// first frame: the cards show their pages at once instead of their ground alone until
// pictures decoded in the background arrive (seconds later on a busy machine, whose pool is
// taken by scans and the pages' own icons). The decodes are split across the pool's free
// workers, and the calling thread takes whatever none of them has begun, so the opening
// never waits for the pool. Pictures of cards further down come from the overview's picture
// cache as they first show. Main thread only.
class PageOverviewPictures
{
public:
    // Decodes an application's icon `pixels` wide and high, on any thread: QImage only.
    using Decoder = std::function<QImage(const QString &id, int pixels)>;

    // Pictures `iconPoints` wide of the applications of `model`, which must outlive this.
    PageOverviewPictures(LauncherModel &model, qreal iconPoints);

    // Decodes now the pictures of applications `ids` for a device of `ratio` that are not
    // held yet (or were decoded for another catalogue record). The launcher's own icon is
    // left to the model.
    void decode(const QStringList &ids, qreal ratio);

    // The picture of application `id` for a device of `ratio`, when it is held for the
    // catalogue record the application has now.
    std::optional<QImage> picture(const QString &id, qreal ratio) const;
    // The tile of a folder showing `shownMembers`, once every member it draws is held.
    std::optional<QImage> folderPicture(
        const QString &folderID, const QStringList &shownMembers, qreal ratio);

    // The applications whose pictures a page shows: its applications and the members a
    // folder's tile draws, each once.
    static QStringList shownApplications(LauncherModel &model, int page);

    qreal iconPoints() const { return m_iconPoints; }
    // Pictures decoded so far.
    int decodeCount() const { return m_decodeCount; }

private:
    struct Held
    {
        QImage image;
        std::optional<AppRecord> record;
    };

    int pixelsFor(qreal ratio) const;
    bool holds(const QString &id, int pixels) const;

    LauncherModel &m_model;
    qreal m_iconPoints;
    Decoder m_decoder;
    int m_pixels = 0;
    QHash<QString, Held> m_held;
    QHash<QString, QImage> m_folders;
    int m_decodeCount = 0;
};
