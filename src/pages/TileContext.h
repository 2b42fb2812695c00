#pragma once

#include "pages/IconPictureCache.h"
#include "pages/RemovalAvailability.h"
#include "pages/SpareTiles.h"

#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class AppTile;
class FrameClock;
class LauncherModel;

// What every tile of one window shares: the model, the pictures, the removal precheck's
// answers and the frame clock. One per window; it outlives the tiles made with it.
class TileContext : public QObject
{
    Q_OBJECT

public:
    // The model must outlive the context; tiles move on `clock`.
    explicit TileContext(LauncherModel &model, QObject *parent = nullptr);
    TileContext(LauncherModel &model, FrameClock &clock, QObject *parent = nullptr);
    ~TileContext() override;

    // The model the tiles show and act on.
    LauncherModel &model() const { return m_model; }
    // The applications' pictures, decoded in the background.
    IconPictureCache &pictures() { return m_pictures; }
    // The uninstaller's precheck, kept per catalogue.
    RemovalAvailability &removal() { return m_removal; }
    // The frame clock the tiles move on.
    FrameClock &clock() const { return m_clock; }

    // Asks to uninstall the application `id` (the removal badge, "移到废纸篓…"): by default
    // the model's uninstall request; tests put a recorder here.
    std::function<void(const QString &id)> onRequestUninstall;
    // Calls onRequestUninstall when it is set.
    void requestUninstall(const QString &id) const;

    // From now on rebuilds `tile` when the picture of one of `ids` arrives, instead of what
    // it watched before (nothing with no ids). One lookup per arriving picture, however
    // many tiles the window has.
    void watchPictures(AppTile *tile, const QStringList &ids);
    // Lets the pictures go that no tile of the window shows: those of pages let go. The tiles
    // there are keep theirs, so they draw them again at once when rebuilt.
    void keepOnlyWatchedPictures();
    // Tiles of pages let go, for the pages built next.
    SpareTiles &spareTiles() { return m_spareTiles; }

private:
    void pictureArrived(const QString &id);

    LauncherModel &m_model;
    FrameClock &m_clock;
    IconPictureCache m_pictures;
    RemovalAvailability m_removal;
    QMultiHash<QString, AppTile *> m_pictureWatchers;
    QHash<AppTile *, QStringList> m_watchedPictures;
    SpareTiles m_spareTiles;
};
