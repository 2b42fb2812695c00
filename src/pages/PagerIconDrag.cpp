/*
 * Carries one icon drag over the paging surface from lift to drop. beginIconDrag() puts a picture
 * of the icon in an overlay; then an application event filter feeds moves to updateIconDrag(),
 * which has the model preview a reorder, insertion or merge and starts the hold timers. The filter
 * or the release poll calls finishIconDrag(), which either ends the model's drag directly or
 * starts a flight into the merge target, and the flight's last frame ends it. m_iconDragImage
 * marks a drag under way and m_completingIconDrop a flight; both bar a new drag.
 */
#include "pages/PagerIconDrag.h"

#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "motion/MotionPreferences.h"
#include "motion/TimingFunction.h"
#include "pages/DragImageView.h"
#include "pages/DragInsertion.h"
#include "pages/DragOverlaySurface.h"
#include "pages/FolderArtworkView.h"
#include "pages/FolderHoverZone.h"
#include "pages/IconSurface.h"
#include "pages/PageHost.h"
#include "pages/PagerDragGeometry.h"
#include "pages/PagingSurface.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

constexpr TimingFunction kFlightCurve {0.22, 0.8, 0.2, 1.0};

qsizetype indexOf(const QList<LayoutItem> &items, const QString &id)
{
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items.at(index).id == id)
            return index;
    }
    return -1;
}

// The result points into `items`, so it is valid only while that list lives unchanged. Null when
// no item has the id.
const LayoutItem *find(const QList<LayoutItem> &items, const QString &id)
{
    const qsizetype index = indexOf(items, id);
    return index < 0 ? nullptr : &items.at(index);
}

// The dragged item is an application at the top level of the layout.
bool draggedIsTopLevelApp(const LauncherModel &model)
{
    const std::optional<QString> &dragged = model.draggingID();
    if (!dragged)
        return false;
    const LayoutItem *item = find(model.items(), *dragged);
    return item && item->isApp();
}

// `to` must be an ancestor of `from`, as QWidget::mapTo() requires. Mapping the corner is enough
// because child widgets are shifted against each other, not scaled.
QRectF mapRect(const QWidget *from, const QWidget *to, const QRectF &rect)
{
    return QRectF(from->mapTo(to, rect.topLeft()), rect.size());
}

QRectF lerp(const QRectF &from, const QRectF &to, double t)
{
    const auto mix = [t](qreal a, qreal b) { return a + (b - a) * t; };
    return QRectF(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
        mix(from.height(), to.height()));
}

} // namespace

PagerIconDrag::PagerIconDrag(PagingSurface &surface)
    : m_surface(surface)
    , m_iconReleaseTimer(surface.frameClock())
    , m_appHoverTimer(surface.frameClock())
    , m_folderSideTimer(surface.frameClock())
    , m_iconEdgeTimer(surface.frameClock())
    , m_pointerProbe(&DragWindowSystem::queryPointer)
    , m_flightFrames([this](double now) { return stepFlight(now); }, surface.frameClock())
{ }

PagerIconDrag::~PagerIconDrag()
{
    stopMonitor();
}

void PagerIconDrag::setPointerProbe(PointerProbe probe)
{
    // An empty probe turns the release poll off: pollRelease() returns before asking it.
    m_pointerProbe = std::move(probe);
}

// --- Starting --------------------------------------------------------------------------

void PagerIconDrag::beginIconDrag(IconSurface &source, const QPixmap &image, const QMouseEvent &event)
{
    LauncherModel *model = m_surface.model();
    // Places can be changed by hand only in the manual order with no search narrowing the items,
    // so other states refuse the drag. A drag or a drop flight still under way refuses it too,
    // since the members below describe one drag at a time.
    const bool refused = m_iconDragImage || m_completingIconDrop || !model || !m_surface.inputEnabled()
        || model->preferences().sortMode != SortMode::Manual || !model->query().isEmpty();
    DragOverlaySurface *overlay = refused ? nullptr : makeDragOverlay();
    if (!overlay) {
        // The source is told that its drag is over on refusal as well, just as finishIconDrag()
        // and cancelForTeardown() tell it.
        source.finishInternalDrag();
        return;
    }

    const QPointF point = m_surface.mapFromGlobal(event.globalPosition());
    const qreal iconSize = m_surface.iconSize();
    auto *view = new DragImageView(overlay);
    // Centres the picture on the pointer. dragOverlayPoint() needs m_overlay, which
    // makeDragOverlay() has set by now.
    view->setGeometry(
        QRectF(dragOverlayPoint(point) - QPointF(iconSize / 2, iconSize / 2), QSizeF(iconSize, iconSize))
            .toRect());
    if (source.isFolder()) {
        auto *artwork = new FolderArtworkView(m_surface.frameClock());
        artwork->setImages(source.folderImages());
        view->setFolderArtwork(artwork);
    } else {
        view->setImage(image);
    }
    // A soft shadow under the lifted icon: black at 16 %, 3 points down.
    auto *shadow = new QGraphicsDropShadowEffect(view);
    shadow->setColor(QColor(0, 0, 0, 41));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 3);
    view->setGraphicsEffect(shadow);
    view->show();

    m_iconDragSource = &source;
    m_draggedID = source.itemID();
    m_iconDragImage = view;
    m_iconDragTarget.reset();
    cancelFolderSideHover();
    cancelAppHover();
    m_dragFolderHitRects.clear();
    // Measured before beginDragging() and the first preview, so the zones describe where the
    // folders lay at the lift. Later moves reuse them without measuring again.
    measureFolderZones(*model, m_draggedID);
    m_iconEdgeReady = true;
    model->beginDragging(m_draggedID, false);
    startMonitor();
    m_iconReleaseTimer.start(
        kReleasePollInterval, [this] { pollRelease(); }, true);
    // Judges the starting point at once, without waiting for a move. It comes last because it
    // needs the picture, the zones and the model's drag in place.
    updateIconDrag(point);
}

void PagerIconDrag::measureFolderZones(const LauncherModel &model, const QString &draggedID)
{
    const int page = m_surface.engine().page();
    if (page < 0 || page >= m_surface.hosts().size())
        return;
    PageHost *host = m_surface.hosts().at(page);
    const int columns = std::max(model.preferences().columns, 1);
    const QList<LayoutItem> items = model.pageItems();
    for (qsizetype index = 0; index < items.size(); ++index) {
        const LayoutItem &item = items.at(index);
        // A folder cannot be dropped into itself, so the dragged one gets no zone. It still counts
        // in `index`, which has to match the grid slot for the first-column test below: with 7
        // columns, index 14 starts a row and 15 does not.
        if (!item.isFolder() || item.id == draggedID)
            continue;
        IconSurface *cell = PagingSurface::iconSurface(item.id, host);
        if (!cell)
            continue;
        const QRectF icon = mapRect(cell, &m_surface, cell->iconRect());
        m_dragFolderHitRects.append({item.id,
            PagerDragGeometry::folderArea(icon, m_surface.tileWidth(), m_surface.iconSize(),
                QRectF(m_surface.rect()), index % columns == 0)});
    }
}

// --- The overlay -----------------------------------------------------------------------

DragOverlaySurface *PagerIconDrag::makeDragOverlay()
{
    QWidget *launcher = m_surface.window();
    // The overlay takes its place from the launcher's window, so without a visible native window
    // there is no drag; beginIconDrag() treats null as a refusal.
    if (!launcher || !launcher->windowHandle() || !launcher->isVisible())
        return nullptr;
    DragOverlaySurface *overlay = nullptr;
    if (DragWindowSystem::supportsOverlayWindow()) {
        overlay = new DragOverlaySurface;
        // The window lies right under the pointer, so it must let input through and take no focus:
        // otherwise mouse events and the Escape key would go to it and not to the launcher.
        // Bypassing the X11 window manager keeps it at the geometry set below.
        overlay->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
        overlay->setAttribute(Qt::WA_ShowWithoutActivating);
        overlay->setGeometry(launcher->geometry());
    } else {
        // Without a compositor a separate translucent window would show black: the icon
        // floats in a click-through layer raised over the launcher window's content.
        overlay = new DragOverlaySurface(launcher);
        // A child is placed in its parent's coordinates, hence rect() here and geometry() for the
        // separate window above.
        overlay->setGeometry(launcher->rect());
        overlay->raise();
    }
    overlay->show();
    m_overlay = overlay;
    return overlay;
}

void PagerIconDrag::closeDragOverlay()
{
    // The picture is a child of the overlay and goes with it. A separate overlay window has no
    // parent, so nothing else would delete it.
    delete m_overlay.data();
    m_overlay = nullptr;
}

QPointF PagerIconDrag::dragOverlayPoint(QPointF surfacePoint) const
{
    if (!m_overlay)
        return surfacePoint;
    // Goes through global coordinates because the overlay may be a window of its own, which shares
    // no ancestor with the surface.
    return m_overlay->mapFromGlobal(m_surface.mapToGlobal(surfacePoint));
}

QPointF PagerIconDrag::pagerPoint(const QMouseEvent &event) const
{
    return m_surface.mapFromGlobal(event.globalPosition());
}

void PagerIconDrag::moveImage(QPointF surfacePoint)
{
    const qreal half = m_surface.iconSize() / 2;
    m_iconDragImage->move((dragOverlayPoint(surfacePoint) - QPointF(half, half)).toPoint());
}

// --- The monitor and the poll ----------------------------------------------------------

void PagerIconDrag::startMonitor()
{
    if (m_monitoring)
        return;
    qApp->installEventFilter(this);
    m_monitoring = true;
}

void PagerIconDrag::stopMonitor()
{
    if (!m_monitoring)
        return;
    // qApp is null once the application object is gone, which a late destructor can meet.
    if (qApp)
        qApp->removeEventFilter(this);
    m_monitoring = false;
}

bool PagerIconDrag::eventFilter(QObject *watched, QEvent *event)
{
    // Each event is judged once, where it reaches a window, before any widget sees it.
    if (!watched->isWindowType() || !m_iconDragImage || !m_surface.model())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        // Escape ends the drag without committing, and the key is swallowed so that nothing else
        // in the launcher acts on it.
        finishIconDrag(false);
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPointF point = pagerPoint(*mouse);
        // The release point may differ from the last move, so the targets are brought up to date
        // before the drop is decided. A release outside the surface then ends the drag without
        // committing.
        updateIconDrag(point);
        finishIconDrag(QRectF(m_surface.rect()).contains(point));
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        // The Dock is tried first because a handoff ends this drag, after which there is nothing
        // left to update. The move is swallowed either way, so widgets under the pointer do not
        // react to it.
        if (!handoffToDockIfNeeded(*mouse))
            updateIconDrag(pagerPoint(*mouse));
        return true;
    }
    default:
        return false;
    }
}

void PagerIconDrag::pollRelease()
{
    // Catches a release that reached no window of the application. It ends the drag as the event
    // filter does; whichever comes first clears m_iconDragImage, and the other then finds nothing
    // to do. No answer from the probe leaves the drag running.
    if (!m_iconDragImage || !m_pointerProbe)
        return;
    const std::optional<DragWindowSystem::PointerState> pointer = m_pointerProbe();
    if (!pointer || pointer->leftButtonDown)
        return;
    const QPointF point = m_surface.mapFromGlobal(pointer->globalPosition);
    updateIconDrag(point);
    finishIconDrag(QRectF(m_surface.rect()).contains(point));
}

void PagerIconDrag::runDueTimers()
{
    // The order matters: a page flip drops both hover holds, and the release poll can end the drag
    // and cancel the other timers, so it runs after the holds that are due.
    m_iconEdgeTimer.fireIfDue();
    m_folderSideTimer.fireIfDue();
    m_appHoverTimer.fireIfDue();
    m_iconReleaseTimer.fireIfDue();
}

// --- Targets -----------------------------------------------------------------------------

void PagerIconDrag::setDragTarget(const std::optional<QString> &id, LauncherModel &model)
{
    // The model is told to leave a target only when the target changes; repeated moves over the
    // same item leave its preview alone.
    if (m_iconDragTarget && m_iconDragTarget != id)
        model.leaveReorderTarget(*m_iconDragTarget);
    m_iconDragTarget = id;
}

const FolderDragHitArea *PagerIconDrag::folderZone(const QString &id) const
{
    for (const auto &[folder, area] : m_dragFolderHitRects) {
        if (folder == id)
            return &area;
    }
    return nullptr;
}

void PagerIconDrag::undoAppliedFolderSide(LauncherModel &model)
{
    // Takes a folder-side insertion that was already previewed back to the mere approach. Call it
    // before cancelFolderSideHover(), which forgets the folder and the flag read here.
    if (m_folderSideHover && m_folderSideHover->applied)
        model.previewFolderApproach(m_folderSideHover->id);
}

void PagerIconDrag::cancelAppHover()
{
    m_appHoverTimer.cancel();
    m_appHover.reset();
}

void PagerIconDrag::cancelFolderSideHover()
{
    m_folderSideTimer.cancel();
    m_folderSideHover.reset();
}

void PagerIconDrag::updateIconDrag(QPointF point)
{
    LauncherModel *model = m_surface.model();
    if (!m_iconDragImage || !model)
        return;
    moveImage(point);
    const QRectF bounds(m_surface.rect());

    // Off the surface every hold and target is dropped, but the drag goes on: the picture follows
    // the pointer, and coming back starts afresh with the edge ready again.
    if (!bounds.contains(point)) {
        m_iconEdgeTimer.cancel();
        m_iconEdgeDirection = 0;
        m_iconEdgeReady = true;
        setDragTarget(std::nullopt, *model);
        cancelAppHover();
        undoAppliedFolderSide(*model);
        cancelFolderSideHover();
        m_surface.setNativeMergeTarget(std::nullopt);
        return;
    }

    // The strip before a first-column folder of the page shown.
    const int page = m_surface.engine().page();
    std::optional<QString> leading;
    for (const auto &[folder, area] : m_dragFolderHitRects) {
        if (!area.leadingInsertion || !area.leadingInsertion->contains(point))
            continue;
        // The zones date from the lift, so a folder counts only while the model still has it
        // visible and on the page now shown.
        if (model->pageForItem(folder) != page || !find(model->visibleItems(), folder))
            continue;
        leading = folder;
        break;
    }

    // A page edge flips the page after a hold, once per visit of the edge.
    const int pageCount = model->pageCount();
    int direction = PagerDragGeometry::edgeDirection(point.x(), bounds.width(), leading.has_value());
    // There is no page to flip to beyond the ends. On page 0 the left edge gives 0 + (−1) < 0, so
    // the direction becomes 0 and the point is judged like any other.
    if (page + direction < 0 || page + direction >= pageCount)
        direction = 0;
    if (direction == 0)
        m_iconEdgeReady = true;
    if (direction != m_iconEdgeDirection) {
        m_iconEdgeTimer.cancel();
        m_iconEdgeDirection = direction;
    }
    if (direction != 0) {
        // At an edge nothing but the flip is aimed at, so the hovers are dropped. A leading strip
        // is the exception: there the edge hold and the folder's side hold run together, and
        // whichever ends first acts.
        if (!leading) {
            if (m_appHover)
                model->leaveReorderTarget(m_appHover->id);
            cancelAppHover();
            m_surface.setNativeMergeTarget(std::nullopt);
            undoAppliedFolderSide(*model);
            cancelFolderSideHover();
        }
        // Moves within the edge zone must not restart a hold that is running. After a flip
        // m_iconEdgeReady stays false until the pointer is away from the edge, so resting there
        // does not leaf through page after page.
        if (m_iconEdgeReady && !m_iconEdgeTimer.isPending())
            m_iconEdgeTimer.start(kEdgeFlipDelay, [this, direction] { edgeFlipFired(direction); });
        if (!leading)
            return;
    }

    if (leading) {
        if (m_appHover)
            model->leaveReorderTarget(m_appHover->id);
        cancelAppHover();
        setDragTarget(*leading, *model);
        m_surface.setNativeMergeTarget(std::nullopt);
        holdFolderSideHover(*leading, model->leadingFolderInsertionAfter(*leading), *model);
        return;
    }

    const PagerDragGeometry::Grid grid {bounds.size(), model->preferences().columns,
        model->preferences().rows, m_surface.iconSize(), m_surface.tileWidth()};
    const PagerDragGeometry::Position position = PagerDragGeometry::locate(grid, point);
    const QList<LayoutItem> items = model->itemsOnPage(page);
    const int count = int(items.size());

    // With no item to aim at, the empty slot itself is previewed. This return also guarantees that
    // `items` has an entry for the lookup by index further down.
    if (items.isEmpty()) {
        cancelAppHover();
        cancelFolderSideHover();
        m_surface.setNativeMergeTarget(std::nullopt);
        model->previewMoveDragged(page, position.slot);
        return;
    }

    // This first call only continues or ends a hover already held; it takes up no new one until
    // the folders have had their turn below.
    if (handleAppHover(point, items, *model, false))
        return;

    const bool inFolderArea = std::any_of(m_dragFolderHitRects.cbegin(), m_dragFolderHitRects.cend(),
        [&](const auto &zone) { return zone.second.hit.contains(point); });
    // A folder's hit area reaches beyond its cell, so a slot behind the last item may still belong
    // to a folder. Otherwise the dragged item is previewed at that free slot.
    if (position.slot >= count && !inFolderArea) {
        cancelAppHover();
        cancelFolderSideHover();
        m_surface.setNativeMergeTarget(std::nullopt);
        model->previewMoveDragged(page, position.slot);
        return;
    }

    const QString dragged = model->draggingID().value_or(m_draggedID);
    const int draggedPage = model->pageForItem(dragged);
    // The dragged item's place as seen from this page. On a page of 12 items it is −1 when it
    // comes from an earlier page and 12 from a later one, so it counts as lying before or after
    // all items here.
    int source = position.slot;
    if (draggedPage < page) {
        source = -1;
    } else if (draggedPage > page) {
        source = count;
    } else if (const qsizetype index = indexOf(items, dragged); index >= 0) {
        source = int(index);
    }
    // In the centre window the item under the pointer is the target itself. Elsewhere
    // DragInsertion chooses from where the dragged item comes, the slot and the half of the tile
    // the pointer is in.
    const int targetIndex = position.slot < count && PagerDragGeometry::inCentreWindow(grid, position)
        ? position.slot
        : DragInsertion::targetIndex(source, position.slot, position.xOffset < grid.tileWidth / 2, count);
    QString target = items.at(targetIndex).id;

    enum class Zone { None, Merge, Approach, Side };
    Zone zone = Zone::None;
    bool after = false;
    if (model->draggingID()) {
        // Hit areas can overlap, so the first folder that claims the point wins and ends the
        // search. Its id replaces the target found from the grid. Folders no longer on this page
        // are passed over.
        for (const auto &[folder, area] : m_dragFolderHitRects) {
            if (folder == dragged || !area.hit.contains(point))
                continue;
            const LayoutItem *item = find(items, folder);
            if (!item || !item->isFolder())
                continue;
            const FolderHoverZone located = FolderHoverZone::locate(point, area.icon, area.hit, area.merge);
            if (located == FolderHoverZone::Outside)
                continue;
            target = folder;
            switch (located) {
            case FolderHoverZone::Merge:
                zone = Zone::Merge;
                break;
            case FolderHoverZone::Approach:
                zone = Zone::Approach;
                break;
            case FolderHoverZone::LeftSide:
                zone = Zone::Side;
                // Left of a folder normally means before it. A first-column folder has the leading
                // strip, so the model decides there, as it does for a pointer in the strip itself;
                // both then agree on the side.
                after = area.leadingInsertion ? model->leadingFolderInsertionAfter(folder) : false;
                break;
            case FolderHoverZone::RightSide:
                zone = Zone::Side;
                after = true;
                break;
            case FolderHoverZone::Outside:
                break;
            }
            break;
        }
    }
    // Now that no folder claims the point, an application under it may be taken up. Asking earlier
    // would let it win where a folder's hit area reaches into its cell.
    if (zone == Zone::None && handleAppHover(point, items, *model, true))
        return;

    setDragTarget(target, *model);
    if (zone == Zone::Side) {
        m_surface.setNativeMergeTarget(std::nullopt);
        holdFolderSideHover(target, after, *model);
        return;
    }
    if (zone == Zone::Merge) {
        cancelFolderSideHover();
        model->previewNativeMerge(target, 0);
        // The highlight follows the merge target the model reports after the preview, not the item
        // aimed at, so it shows what a drop would act on.
        m_surface.setNativeMergeTarget(model->dragMergeTarget());
        return;
    }
    cancelFolderSideHover();
    const LayoutItem *targetItem = find(items, target);
    // An application over a folder gets an approach in place of a reorder, both in the approach
    // zone and level above or below the icon. A dragged folder goes on to the reorder at the end.
    if (targetItem && targetItem->isFolder() && draggedIsTopLevelApp(*model)) {
        if (zone == Zone::Approach) {
            model->previewFolderApproach(target);
            return;
        }
        const FolderDragHitArea *area = folderZone(target);
        if (area && (point.y() < area->icon.top() || point.y() > area->icon.bottom())) {
            model->previewFolderApproach(target);
            return;
        }
    }
    m_surface.setNativeMergeTarget(std::nullopt);
    model->previewNativeReorder(target);
}

// Handles hovering over another application; true means the point is dealt with and
// updateIconDrag() stops there. A hover lasts until the pointer leaves the cell: the middle of the
// artwork previews a merge, the rest starts a hold that ends in an insertion. `acquire` allows a
// new hover to begin.
bool PagerIconDrag::handleAppHover(
    QPointF point, const QList<LayoutItem> &pageItems, LauncherModel &model, bool acquire)
{
    if (!draggedIsTopLevelApp(model))
        return false;
    const QString dragged = *model.draggingID();

    if (m_appHover && !m_appHover->hit.contains(point)) {
        // Leaving before the hold is over inserts at once, on the side that was left.
        if (!m_appHover->applied)
            model.previewNativeAppInsertion(m_appHover->id,
                PagerDragGeometry::sideIsAfter(point, m_appHover->hit, m_appHover->hit.right()));
        model.leaveReorderTarget(m_appHover->id);
        cancelAppHover();
        m_surface.setNativeMergeTarget(std::nullopt);
    }

    if (!m_appHover) {
        if (!acquire)
            return false;
        const PagerDragGeometry::Grid grid {QSizeF(m_surface.size()), model.preferences().columns,
            model.preferences().rows, m_surface.iconSize(), m_surface.tileWidth()};
        for (qsizetype index = 0; index < pageItems.size(); ++index) {
            const LayoutItem &item = pageItems.at(index);
            if (!item.isApp() || item.id == dragged)
                continue;
            // The item's place in the page's list is used as its grid slot, so `pageItems` must be
            // the list of the page shown, in order.
            const QRectF cellRect = PagerDragGeometry::cellRect(grid, int(index));
            if (!cellRect.contains(point))
                continue;
            IconSurface *cell = m_surface.currentPageIcon(item.id);
            if (!cell)
                continue;
            const QRectF artwork = mapRect(cell, &m_surface, cell->artworkRect());
            setDragTarget(item.id, model);
            cancelFolderSideHover();
            const QList<LayoutItem> visible = model.visibleItems();
            const qsizetype draggedIndex = std::max<qsizetype>(indexOf(visible, dragged), 0);
            AppHover hover;
            hover.id = item.id;
            hover.hit = cellRect;
            hover.merge = PagerDragGeometry::appMergeArea(artwork);
            // The first guess is the far side as seen from the dragged item: dragging index 3 onto
            // 7 gives after, 9 onto 7 gives before. It stands while the pointer has been only in
            // the merge area; outside it, the pointer's half of the cell replaces it.
            hover.after = draggedIndex < indexOf(visible, item.id);
            m_appHover = hover;
            break;
        }
    }

    if (!m_appHover)
        return false;
    // Once the insertion is previewed the hover does nothing more until the pointer leaves the
    // cell. It still returns true, so no other target is chosen from the same spot.
    if (m_appHover->applied)
        return true;
    if (m_appHover->merge.contains(point)) {
        m_appHoverTimer.cancel();
        // Marks that the pointer was in the middle, so that moving back out starts a full new hold
        // and appHoverFired() ignores a late call.
        m_appHover->centered = true;
        model.previewNativeMerge(m_appHover->id, 0.25);
        m_surface.setNativeMergeTarget(model.dragMergeTarget());
        return true;
    }
    model.leaveReorderTarget(m_appHover->id);
    m_surface.setNativeMergeTarget(std::nullopt);
    const bool side = PagerDragGeometry::sideIsAfter(point, m_appHover->hit, m_appHover->hit.center().x());
    // The hold starts over after a visit to the middle or a change of half, and starts when none
    // is running. Moves within one half let it run on, so a slightly unsteady pointer still
    // reaches the end of the hold.
    if (m_appHover->centered || side != m_appHover->after || !m_appHoverTimer.isPending()) {
        const QString id = m_appHover->id;
        m_appHoverTimer.start(kAppHoverDelay, [this, id] { appHoverFired(id); });
    }
    m_appHover->after = side;
    m_appHover->centered = false;
    return true;
}

void PagerIconDrag::holdFolderSideHover(const QString &folder, bool after, LauncherModel &model)
{
    // The same folder and side keep their hold: starting anew on each move would never let it end,
    // and would replace an insertion already previewed by the approach.
    if (m_folderSideHover && m_folderSideHover->id == folder && m_folderSideHover->after == after)
        return;
    cancelFolderSideHover();
    model.previewFolderApproach(folder);
    m_folderSideHover = FolderSideHover {folder, after, false};
    m_folderSideTimer.start(kFolderSideDelay, [this, folder, after] { folderSideFired(folder, after); });
}

// --- Timers ------------------------------------------------------------------------------

void PagerIconDrag::edgeFlipFired(int direction)
{
    LauncherModel *model = m_surface.model();
    if (!m_iconDragImage || !model || direction != m_iconEdgeDirection)
        return;
    // Spent before the range check below, so this visit to the edge is over even if no page is
    // there any more. The check is repeated because the page or the page count may have changed
    // during the hold.
    m_iconEdgeReady = false;
    const int target = m_surface.engine().page() + direction;
    if (target < 0 || target >= model->pageCount())
        return;
    // The hovers and the target belong to the page being left, so they are cleared before the
    // engine is set to the new one. The undo comes first because the cancel forgets what to undo.
    undoAppliedFolderSide(*model);
    cancelFolderSideHover();
    cancelAppHover();
    m_surface.setNativeMergeTarget(std::nullopt);
    setDragTarget(std::nullopt, *model);
    m_surface.engine().configure(target, model->pageCount(), m_surface.width());
    m_surface.apply({PagingEngine::Action::settle(target, 0)});
}

void PagerIconDrag::appHoverFired(const QString &id)
{
    LauncherModel *model = m_surface.model();
    if (!m_iconDragImage || !model || !m_appHover || m_appHover->id != id || m_appHover->centered
        || m_appHover->applied)
        return;
    // Takes the model's answer: if it refuses, the hover stays unapplied, and a later move in the
    // cell starts another hold.
    m_appHover->applied = model->previewNativeAppInsertion(id, m_appHover->after);
}

void PagerIconDrag::folderSideFired(const QString &folder, bool after)
{
    LauncherModel *model = m_surface.model();
    if (!m_iconDragImage || !model || !m_folderSideHover || m_folderSideHover->id != folder
        || m_folderSideHover->after != after || m_folderSideHover->applied)
        return;
    // From here on leaving this side has to be undone, which undoAppliedFolderSide() reads from
    // this flag.
    m_folderSideHover->applied = true;
    model->previewFolderSideReorder(folder, after);
}

// --- Finishing ---------------------------------------------------------------------------

void PagerIconDrag::finishIconDrag(bool commit)
{
    // The filter, the poll and the Dock handoff can each end the drag; the first one clears
    // m_iconDragImage and later calls stop here.
    if (!m_iconDragImage)
        return;
    LauncherModel *model = m_surface.model();
    m_iconReleaseTimer.cancel();
    if (commit && model) {
        // A drop before a hold is over still does what the hold would have done, unless the model
        // already has a merge in view. This has to come before the cancels below, which forget the
        // hovers.
        if (m_appHover && !m_appHover->applied && !model->dragMergeTarget())
            model->previewNativeAppInsertion(m_appHover->id, m_appHover->after);
        if (m_folderSideHover && !m_folderSideHover->applied)
            model->previewFolderSideReorder(m_folderSideHover->id, m_folderSideHover->after);
    }
    cancelFolderSideHover();
    cancelAppHover();
    m_iconEdgeTimer.cancel();
    m_iconEdgeDirection = 0;
    stopMonitor();
    // The members are emptied before the source is told, so a call that comes back into this
    // object finds no drag under way.
    const QPointer<DragImageView> image = std::exchange(m_iconDragImage, nullptr);
    if (IconSurface *source = std::exchange(m_iconDragSource, nullptr))
        source->finishInternalDrag();
    m_iconDragTarget.reset();
    m_dragFolderHitRects.clear();

    if (commit && model && model->draggingID() && model->dragMergeTarget()) {
        const QString target = *model->dragMergeTarget();
        if (IconSurface *cell = m_surface.currentPageIcon(target)) {
            const LayoutItem *folder = find(model->items(), target);
            const bool isFolder = folder && folder->isFolder();
            // The place the icon flies to: a folder of 3 apps gives slot 3, the next free one
            // counting from 0. For two applications it is 1, behind the target's own icon. A
            // folder of 5 gives slot 5, for which the picture also fades.
            const int slot = isFolder ? int(folder->apps.size()) : 1;
            const QRectF slotRect = cell->folderDropRect(slot);
            QRectF destination;
            // The flight moves the picture within its parent, so the destination has to be in the
            // overlay's coordinates, like the picture's own geometry.
            if (m_overlay)
                destination = QRectF(
                    m_overlay->mapFromGlobal(cell->mapToGlobal(slotRect.topLeft())), slotRect.size());
            else
                destination = mapRect(cell, &m_surface, slotRect);
            m_completingIconDrop = true;
            if (isFolder)
                cell->setMergeDropSettling(true);
            Flight flight;
            flight.image = image;
            // If the picture is already gone the flight still runs its time with nothing to move,
            // and completeFlight() carries out the drop as usual.
            flight.from = image ? QRectF(image->geometry()) : destination;
            flight.to = destination;
            flight.fades = slot >= 4;
            flight.draggedID = *model->draggingID();
            flight.targetID = target;
            flight.cell = cell;
            startFlight(std::move(flight));
            // Leaves the model's drag and the overlay open on purpose; completeFlight() or
            // cancelForTeardown() closes both.
            return;
        }
    }

    // Without a merge icon to fly to, everything ends at once: the picture and overlay go, and the
    // model keeps or drops its preview according to `commit`.
    delete image.data();
    closeDragOverlay();
    m_surface.setNativeMergeTarget(std::nullopt);
    if (model)
        model->finishDragging(commit);
}

void PagerIconDrag::startFlight(Flight flight)
{
    const double now = m_surface.frameClock().now();
    const double duration
        = MotionPreferences::shared().reduceMotion() ? kReducedFlightDuration : kFlightDuration;
    flight.animation = Animation::basic(0, 1, duration, kFlightCurve).beginningAt(now);
    // A widget holds one graphics effect, so this also replaces the shadow. Flights that do not
    // fade keep the shadow, and the cast in stepFlight() passes over it.
    if (flight.fades && flight.image)
        flight.image->setGraphicsEffect(new QGraphicsOpacityEffect(flight.image));
    m_flight = std::move(flight);
    m_flightFrames.wake();
}

bool PagerIconDrag::stepFlight(double now)
{
    if (!m_flight)
        return false;
    const double progress = m_flight->animation->valueAt(now);
    if (m_flight->image) {
        m_flight->image->setGeometry(lerp(m_flight->from, m_flight->to, progress).toRect());
        if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_flight->image->graphicsEffect()))
            fade->setOpacity(1 - progress);
    }
    // True asks for another frame. The last position is set above before the flight completes, so
    // the picture reaches its destination.
    if (m_flight->animation->isRunning(now))
        return true;
    completeFlight();
    return false;
}

void PagerIconDrag::completeFlight()
{
    // The flight is taken out first, so a second call during the clean-up returns at once.
    const std::optional<Flight> flight = std::exchange(m_flight, std::nullopt);
    if (!flight)
        return;
    delete flight->image.data();
    closeDragOverlay();
    m_surface.setNativeMergeTarget(std::nullopt);
    m_completingIconDrop = false;
    // The model may have moved on during the flight. The drop is made only if it still drags the
    // same item toward the same target; with another target the drag is ended uncommitted, and
    // with another dragged item it is left alone.
    if (LauncherModel *model = m_surface.model(); model && model->draggingID() == flight->draggedID) {
        if (model->dragMergeTarget() == flight->targetID) {
            model->drop(flight->draggedID, flight->targetID, 0.5);
            model->finishDragging(true);
        } else {
            model->finishDragging(false);
        }
    }
    // Cleared whatever the model holds now: a cell left settling never shows a merge
    // preview again.
    if (flight->cell)
        flight->cell->setMergeDropSettling(false);
}

void PagerIconDrag::cancelForTeardown()
{
    LauncherModel *model = m_surface.model();
    // Ends whichever phase is under way at once and without committing: a flight is stopped where
    // it is, a drag is dropped with no flight. The model's drag is ended only if it is still the
    // one begun here.
    if (m_flight) {
        m_flightFrames.sleep();
        const Flight flight = *std::exchange(m_flight, std::nullopt);
        delete flight.image.data();
        closeDragOverlay();
        m_completingIconDrop = false;
        if (model && model->draggingID() == flight.draggedID)
            model->finishDragging(false);
        if (flight.cell)
            flight.cell->setMergeDropSettling(false);
        return;
    }
    if (!m_iconDragImage)
        return;
    const QString dragged = m_draggedID;
    m_iconReleaseTimer.cancel();
    cancelFolderSideHover();
    cancelAppHover();
    m_iconEdgeTimer.cancel();
    m_iconEdgeDirection = 0;
    stopMonitor();
    delete std::exchange(m_iconDragImage, nullptr).data();
    if (IconSurface *source = std::exchange(m_iconDragSource, nullptr))
        source->finishInternalDrag();
    m_iconDragTarget.reset();
    m_dragFolderHitRects.clear();
    closeDragOverlay();
    if (model && model->draggingID() == dragged)
        model->finishDragging(false);
}

// --- The Dock ----------------------------------------------------------------------------

bool PagerIconDrag::handoffToDockIfNeeded(const QMouseEvent &event)
{
    LauncherModel *model = m_surface.model();
    IconSurface *source = m_iconDragSource;
    if (!source || source->isFolder() || !model)
        return false;
    const QString id = source->itemID();
    if (!IconSurface::isApplicationFile(id) || !model->records().contains(id))
        return false;
    const QPointF global = event.globalPosition();
    QScreen *screen = m_surface.window()->screen();
    if (!screen)
        screen = QGuiApplication::screenAt(global.toPoint());
    if (!screen)
        return false;
    const QRectF frame(screen->geometry());
    if (!frame.contains(global))
        return false;
    const QMarginsF dock = model->dockInsets();
    // An inset of 0 means no Dock on that side; without that test the bare screen edge would
    // count. On a screen from 0 to 1080 with a bottom inset of 70, the Dock begins at y = 1010,
    // less the tolerance.
    const bool atDock = (dock.bottom() > 0 && global.y() >= frame.bottom() - dock.bottom() - kDockTolerance)
        || (dock.left() > 0 && global.x() <= frame.left() + dock.left() + kDockTolerance)
        || (dock.right() > 0 && global.x() >= frame.right() - dock.right() - kDockTolerance);
    if (!atDock)
        return false;

    // Ending the drag calls into the source and the model, which may delete the icon, so it is
    // watched and checked afterwards.
    const QPointer<IconSurface> cell(source);
    finishIconDrag(false);
    if (!cell)
        return true;
    m_externalDragSource = cell;
    const QPointer<PagerIconDrag> self(this);
    // Set before the outside drag starts, so an end during that call is noticed too. The icon may
    // outlive this object, hence the guarded pointer in place of a bare `this`.
    cell->onExternalDragFinish = [self] {
        if (self)
            self->m_externalDragSource = nullptr;
    };
    if (!cell->beginExternalApplicationDrag(cell->mapFromGlobal(global))) {
        m_externalDragSource = nullptr;
        cell->onExternalDragFinish = nullptr;
    }
    return true;
}

// --- Folder drags' destination -------------------------------------------------------------

std::optional<std::pair<QString, bool>> PagerIconDrag::insertionTarget(QPointF windowPoint) const
{
    LauncherModel *model = m_surface.model();
    if (!model)
        return std::nullopt;
    const QPointF point = m_surface.mapFrom(m_surface.window(), windowPoint);
    if (!QRectF(m_surface.rect()).contains(point))
        return std::nullopt;
    const QList<LayoutItem> items = model->itemsOnPage(m_surface.engine().page());
    if (items.isEmpty())
        return std::nullopt;
    const PagerDragGeometry::Grid grid {QSizeF(m_surface.size()), model->preferences().columns,
        model->preferences().rows, m_surface.iconSize(), m_surface.tileWidth()};
    const PagerDragGeometry::Position position = PagerDragGeometry::locate(grid, point);
    const int count = int(items.size());
    // A slot behind the last item stands for the place after it: with 5 items, slot 9 gives item 4
    // and after. On an item the half of the tile decides: with tiles 100 wide, offset 49 is before
    // and 50 after.
    const LayoutItem &item = items.at(std::min(position.slot, count - 1));
    const bool after = position.slot >= count || position.xOffset >= grid.tileWidth / 2;
    return std::make_pair(item.id, after);
}
