#pragma once

#include "motion/Animation.h"
#include "motion/FrameDriver.h"
#include "pages/AppHover.h"
#include "pages/DragImageView.h"
#include "pages/DragOverlaySurface.h"
#include "pages/DragTimer.h"
#include "pages/DragWindowSystem.h"
#include "pages/FolderDragHitArea.h"
#include "pages/FolderSideHover.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class IconSurface;
class LauncherModel;
class LayoutItem;
class PagingSurface;
class QMouseEvent;
class QPixmap;

// The drag of an icon across the launcher's pages, run by the paging surface itself: a
// floating copy of the icon follows the pointer in a click-through overlay over the
// launcher, an application-wide filter of mouse and key events and a 0.08 s button poll
// drive it, and every pointer position becomes one live preview of the model — empty
// slots, reordering, a timed insertion beside an application, merge highlights, a timed
// placement beside a folder, the approach state near a folder, and a timed flip at a page
// edge. Releasing commits (with a short flight of the icon into the folder the drop makes or
// fills), Escape or releasing outside the pager cancels, and dragging an application onto
// the Dock's strip hands it to a system file drag.
//
// Owned by its paging surface, which must call cancelForTeardown() while it is still whole.
// Times come from the surface's frame clock. Main thread only.
class PagerIconDrag : public QObject
{
    Q_OBJECT

public:
    // Reads the pointer for the button-release poll.
    using PointerProbe = std::function<std::optional<DragWindowSystem::PointerState>()>;

    // One-shot delays of the drag, in seconds.
    static constexpr double kEdgeFlipDelay = 0.58;
    static constexpr double kAppHoverDelay = 0.15;
    static constexpr double kFolderSideDelay = 0.12;
    static constexpr double kReleasePollInterval = 0.08;
    // The flight of a merge drop.
    static constexpr double kFlightDuration = 0.26;
    static constexpr double kReducedFlightDuration = 0.1;
    // How close to the Dock's strip the pointer hands an application over.
    static constexpr double kDockTolerance = 8;

    explicit PagerIconDrag(PagingSurface &surface);
    ~PagerIconDrag() override;

    // Starts the drag of `source`'s icon showing `image` from the mouse move `event`, or
    // refuses it (the source hears finishInternalDrag()) while a drag or a merge drop's
    // flight runs, without a model, while the surface takes no input, outside manual order
    // ("manual" sort, empty search), or when no overlay can be made.
    void beginIconDrag(IconSurface &source, const QPixmap &image, const QMouseEvent &event);
    // Moves the floating icon to `at` (in the surface) and previews what a drop there does.
    void updateIconDrag(QPointF at);
    // Ends the drag, applying a pending hover first when committing; a committed merge onto
    // a cell of the current page flies the icon into it before the drop is made. Nothing
    // without a drag.
    void finishIconDrag(bool commit);
    // Hands an application dragged onto the Dock's strip to a system file drag (the
    // internal drag is cancelled); true when it did, also when the system drag could not
    // start.
    bool handoffToDockIfNeeded(const QMouseEvent &event);
    // The item before or after which a point of the surface's window would insert, on the
    // current page; nothing outside the surface, on an empty page or without a model.
    std::optional<std::pair<QString, bool>> insertionTarget(QPointF windowPoint) const;
    // The surface goes away: an icon drag (or a flight) is cancelled, its overlay closed, and
    // the model's drag of that item ended without commit.
    void cancelForTeardown();

    // An internal drag runs (its floating icon exists).
    bool hasDragImage() const { return !m_iconDragImage.isNull(); }
    // A merge drop's flight runs; no drag starts meanwhile.
    bool completingIconDrop() const { return m_completingIconDrop; }

    // For tests: the pointer source of the release poll (the window system's by default).
    void setPointerProbe(PointerProbe probe);
    // For tests: runs every delayed action whose time has come on the clock, as their Qt
    // timers do when they fire.
    void runDueTimers();

    // State, for tests.
    DragImageView *dragImage() const { return m_iconDragImage; }
    DragOverlaySurface *overlay() const { return m_overlay; }
    IconSurface *source() const { return m_iconDragSource; }
    IconSurface *externalDragSource() const { return m_externalDragSource; }
    const std::optional<QString> &dragTarget() const { return m_iconDragTarget; }
    const std::optional<AppHover> &appHover() const { return m_appHover; }
    const std::optional<FolderSideHover> &folderSideHover() const { return m_folderSideHover; }
    const QList<std::pair<QString, FolderDragHitArea>> &folderZones() const { return m_dragFolderHitRects; }
    int edgeDirection() const { return m_iconEdgeDirection; }
    bool edgeReady() const { return m_iconEdgeReady; }
    bool edgeFlipPending() const { return m_iconEdgeTimer.isPending(); }
    bool appHoverPending() const { return m_appHoverTimer.isPending(); }
    bool folderSidePending() const { return m_folderSideTimer.isPending(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A merge drop flying into its target.
    struct Flight
    {
        QPointer<DragImageView> image;
        QRectF from;
        QRectF to;
        bool fades = false;
        std::optional<Animation> animation;
        QString draggedID;
        QString targetID;
        QPointer<IconSurface> cell;
    };

    DragOverlaySurface *makeDragOverlay();
    void closeDragOverlay();
    QPointF dragOverlayPoint(QPointF surfacePoint) const;
    QPointF pagerPoint(const QMouseEvent &event) const;
    void moveImage(QPointF surfacePoint);
    void measureFolderZones(const LauncherModel &model, const QString &draggedID);
    void startMonitor();
    void stopMonitor();
    void pollRelease();

    bool handleAppHover(
        QPointF point, const QList<LayoutItem> &pageItems, LauncherModel &model, bool acquire);
    void holdFolderSideHover(const QString &folder, bool after, LauncherModel &model);
    void cancelAppHover();
    void cancelFolderSideHover();
    // A folder-side placement that was applied is undone by the approach preview.
    void undoAppliedFolderSide(LauncherModel &model);
    // Makes `id` the reorder target (none clears it); the model hears that the pointer left
    // the previous one.
    void setDragTarget(const std::optional<QString> &id, LauncherModel &model);
    const FolderDragHitArea *folderZone(const QString &id) const;

    void edgeFlipFired(int direction);
    void appHoverFired(const QString &id);
    void folderSideFired(const QString &folder, bool after);

    void startFlight(Flight flight);
    bool stepFlight(double now);
    void completeFlight();

    PagingSurface &m_surface;
    QPointer<IconSurface> m_iconDragSource;
    QString m_draggedID;
    QPointer<DragImageView> m_iconDragImage;
    QPointer<DragOverlaySurface> m_overlay;
    QPointer<IconSurface> m_externalDragSource;
    bool m_completingIconDrop = false;
    bool m_monitoring = false;
    DragTimer m_iconReleaseTimer;
    std::optional<QString> m_iconDragTarget;
    std::optional<AppHover> m_appHover;
    DragTimer m_appHoverTimer;
    QList<std::pair<QString, FolderDragHitArea>> m_dragFolderHitRects;
    std::optional<FolderSideHover> m_folderSideHover;
    DragTimer m_folderSideTimer;
    DragTimer m_iconEdgeTimer;
    int m_iconEdgeDirection = 0;
    bool m_iconEdgeReady = true;
    PointerProbe m_pointerProbe;
    std::optional<Flight> m_flight;
    FrameDriver m_flightFrames;
};
