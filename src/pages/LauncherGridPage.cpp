/*
 * Keeps one tile per item id, sets the tiles on the grid and handles presses and drops that reach
 * the page itself. New content arrives through configure(), and buildTiles() matches it against
 * the tiles already there before placeTiles() gives each its slot. When the order changed,
 * stepGlide() then moves the tiles frame by frame. m_order holds the display order and m_tiles the
 * tiles under the same ids, so both must change together. A press runs from mousePressEvent() to
 * mouseReleaseEvent() through m_pressPosition and m_pagingDrag.
 */
#include "pages/LauncherGridPage.h"

#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "motion/TimingFunction.h"
#include "pages/AppTile.h"
#include "pages/GridPageMetrics.h"
#include "pages/TileContext.h"

#include <QDropEvent>
#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>

#include <utility>

namespace {

constexpr TimingFunction kGlideCurve {0.22, 0.68, 0, 1};

QList<QString> idsOf(const QList<LayoutItem> &items)
{
    QList<QString> ids;
    ids.reserve(items.size());
    for (const LayoutItem &item : items)
        ids << item.id;
    return ids;
}

} // namespace

LauncherGridPage::LauncherGridPage(TileContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_glide([this](double now) { return stepGlide(now); }, context.clock())
    , m_backgroundDrop(context.model())
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
}

LauncherGridPage::~LauncherGridPage() = default;

// The hash has no order of its own, so the tiles are read out by m_order; an id repeated in the
// content gives one tile.
QList<AppTile *> LauncherGridPage::tiles() const
{
    QList<AppTile *> ordered;
    for (const QString &id : m_order)
        ordered << m_tiles.value(id).tile;
    return ordered;
}

// Null when the page has no tile for `id`, which includes every id while the page is not live.
AppTile *LauncherGridPage::tile(const QString &id) const
{
    const auto found = m_tiles.constFind(id);
    return found == m_tiles.cend() ? nullptr : found->tile;
}

void LauncherGridPage::configure(const Content &content)
{
    m_content = content;
    if (!m_live) {
        m_stale = true;
        return;
    }
    buildTiles();
}

void LauncherGridPage::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    // Tiles go to the store shared through the context rather than being deleted. Marking the page
    // stale makes the next setLive(true) rebuild them even if no configure() came in between.
    if (!live) {
        removeTiles();
        m_stale = true;
    } else if (std::exchange(m_stale, false)) {
        buildTiles();
    }
}

void LauncherGridPage::removeTiles()
{
    // The frame driver stops first, as there is nothing left to move once the tiles are handed
    // over.
    m_glide.sleep();
    for (const Placement &placement : std::as_const(m_tiles))
        m_context.spareTiles().keep(placement.tile);
    m_tiles.clear();
    m_order.clear();
}

void LauncherGridPage::buildTiles()
{
    const Content &content = m_content;
    // Must be read before m_order is cleared below: A, B, C becoming A, C, B glides, while the
    // same ids in the same order are placed at once.
    const bool reordered = idsOf(content.items) != m_order;
    LauncherModel &model = m_context.model();

    // The selection marks the first occurrence of the selected item in the visible list.
    QHash<QString, int> firstVisible;
    if (content.selectedIndex) {
        const QList<LayoutItem> visible = model.visibleItems();
        // Inserting the value already stored keeps the lowest index: for A, B, A the id A stays at
        // 0 when index 2 is reached.
        for (int index = 0; index < visible.size(); ++index)
            firstVisible.insert(visible[index].id, firstVisible.value(visible[index].id, index));
    }

    // The old map serves as a stock: each tile used again is taken out of it, and what remains at
    // the end is deleted.
    QHash<QString, Placement> previous = std::move(m_tiles);
    m_tiles.clear();
    m_order.clear();
    // The tiles of items that left the page show the items that came: a keystroke swaps most
    // of a page, and a tile made anew costs its widgets, its accessibility and, when shown
    // under the pointer, a round trip to the window system.
    QSet<QString> staying;
    for (const LayoutItem &item : content.items)
        staying.insert(item.id);
    QList<AppTile *> leaving;
    for (auto placement = previous.cbegin(); placement != previous.cend(); ++placement) {
        if (!staying.contains(placement.key()))
            leaving.append(placement->tile);
    }
    const auto takeLeaving = [&](const LayoutItem &item) -> AppTile * {
        for (qsizetype index = 0; index < leaving.size(); ++index) {
            AppTile *tile = leaving.at(index);
            if (tile->mayShowInstead(item)) {
                // The tile's entry is removed under its old id, so this must happen before
                // configure() gives it the new item. Left in the map, the tile would be deleted
                // below while in use.
                previous.remove(tile->fields().item.id);
                leaving.removeAt(index);
                return tile;
            }
        }
        return nullptr;
    };
    for (const LayoutItem &item : content.items) {
        if (m_tiles.contains(item.id))
            continue; // one tile per id
        const bool fresh = !previous.contains(item.id);
        // Sources are tried from nearest to costliest: a tile leaving this page, then a spare one,
        // then a new one. An id that stays keeps its own tile and its position values.
        AppTile *reused = fresh ? takeLeaving(item) : nullptr;
        // A tile of a page let go comes hidden, as a new one does.
        AppTile *spare = fresh && !reused ? m_context.spareTiles().take(item, this) : nullptr;
        Placement placement = fresh ? Placement {reused ? reused
                                      : spare           ? spare
                                                        : new AppTile(m_context, this),
                                  AnimatedValue(), AnimatedValue()}
                                    : previous.take(item.id);
        AppTile::Fields fields;
        fields.item = item;
        fields.iconSize = content.iconSize;
        fields.selected = content.selectedIndex && firstVisible.contains(item.id)
            && firstVisible.value(item.id) == *content.selectedIndex;
        fields.revision = content.revision;
        fields.editing = content.editing;
        placement.tile->configure(fields);
        placement.tile->setDropDelegate(ItemDropDelegate(model, item.id, content.tileWidth));
        // A child added to a parent already on screen stays hidden until shown; kept and reused
        // tiles need no such call.
        if (fresh && !reused)
            placement.tile->show();
        m_order << item.id;
        m_tiles.insert(item.id, placement);
    }
    // Only tiles whose id left the page and that no arriving item took over are still here.
    for (const Placement &gone : std::as_const(previous))
        delete gone.tile;
    placeTiles(reordered);
}

void LauncherGridPage::placeTiles(bool glide)
{
    const Preferences &preferences = m_context.model().preferences();
    const double now = m_context.clock().now();
    bool moving = false;
    for (int index = 0; index < m_order.size(); ++index) {
        Placement &placement = m_tiles[m_order[index]];
        const QRectF slot = GridPageMetrics::slot(index, QSizeF(size()), preferences.columns,
            preferences.rows, m_content.iconSize, m_content.tileWidth);
        // A tile that had no place yet appears where it belongs.
        const bool placed = !placement.tile->slot().isNull();
        if (glide && placed) {
            placement.x.animateTo(slot.x(), now, kGlideDuration, kGlideCurve);
            placement.y.animateTo(slot.y(), now, kGlideDuration, kGlideCurve);
            // Asked after both targets are set, so the driver wakes only if some tile really has a
            // way to go.
            moving = moving || placement.x.isAnimating(now) || placement.y.isAnimating(now);
        } else {
            placement.x.jumpTo(slot.x());
            placement.y.jumpTo(slot.y());
        }
        placement.tile->setSlot(
            QRectF(QPointF(placement.x.presented(now), placement.y.presented(now)), slot.size()));
    }
    if (moving)
        m_glide.wake();
}

bool LauncherGridPage::stepGlide(double now)
{
    bool moving = false;
    for (Placement &placement : m_tiles) {
        // Only the position is animated; the size is the one placeTiles() gave the tile.
        const QRectF slot = placement.tile->slot();
        placement.tile->setSlot(
            QRectF(QPointF(placement.x.presented(now), placement.y.presented(now)), slot.size()));
        moving = moving || placement.x.isAnimating(now) || placement.y.isAnimating(now);
    }
    return moving;
}

void LauncherGridPage::resizeEvent(QResizeEvent *)
{
    // Tiles follow a resize directly, without gliding behind the window's edge.
    placeTiles(false);
}

// --- Background ----------------------------------------------------------------------------

void LauncherGridPage::mousePressEvent(QMouseEvent *event)
{
    // Ignoring the event lets Qt offer it to the parent widget.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPosition = event->position();
    m_pagingDrag = false;
}

void LauncherGridPage::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressPosition)
        return;
    // The distance is measured in a straight line, while only its horizontal part is reported: 8
    // right and 9 down is about 12.04, so paging starts with a translation of 8. Once set, the
    // flag holds until release, even if the pointer returns to its start.
    if (!m_pagingDrag && QLineF(*m_pressPosition, event->position()).length() >= kPagingDragDistance)
        m_pagingDrag = true;
    LauncherModel &model = m_context.model();
    if (m_pagingDrag && model.onPagingDrag)
        model.onPagingDrag(event->position().x() - m_pressPosition->x(), false);
}

void LauncherGridPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressPosition)
        return;
    const qreal translation = event->position().x() - m_pressPosition->x();
    const bool paged = m_pagingDrag;
    // The press is closed before any callback runs, so code called from here finds no press under
    // way.
    m_pressPosition.reset();
    m_pagingDrag = false;
    LauncherModel &model = m_context.model();
    // A drag that paged never counts as a click, even with no onPagingDrag set.
    if (paged) {
        if (model.onPagingDrag)
            model.onPagingDrag(translation, true);
    } else if (model.isEditing()) {
        // In edit mode the click only ends editing; hiding takes another click.
        model.setIsEditing(false);
    } else if (const auto hide = model.onHide) {
        hide();
    }
}

void LauncherGridPage::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering passes the same test as moving, since Qt sends move events only after an accepted
    // enter.
    dragMoveEvent(event);
}

void LauncherGridPage::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasText() || !m_backgroundDrop.validateDrop()) {
        event->ignore();
        return;
    }
    // The chosen action holds only with accept(); acceptProposedAction() would put the proposed
    // one back.
    event->setDropAction(m_backgroundDrop.dropUpdated(event->possibleActions()));
    event->accept();
}

void LauncherGridPage::dropEvent(QDropEvent *event)
{
    // The text test comes first, so performDrop() is not run for a drag that carries no text.
    if (!event->mimeData()->hasText() || !m_backgroundDrop.performDrop()) {
        event->ignore();
        return;
    }
    event->setDropAction(m_backgroundDrop.dropUpdated(event->possibleActions()));
    event->accept();
}
