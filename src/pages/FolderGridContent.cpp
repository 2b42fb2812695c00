/*
 * Keeps a keyed set of app tiles in step with one folder page and slides them when their order
 * changes. configure() reuses tiles by id, stores each tile's destination in its "folderSlot"
 * property and may start a move. step() then sets the real slots, both directly from configure()
 * and as the callback of the frame driver. Selection can change through showSelection() without
 * touching places or a running move.
 */
#include "pages/FolderGridContent.h"

#include "model/LauncherModel.h"
#include "motion/TimingFunction.h"
#include "pages/AppTile.h"
#include "pages/FolderGrid.h"
#include "pages/TileContext.h"

#include <QMouseEvent>

namespace {

constexpr double kMoveDuration = 0.22;
constexpr TimingFunction kMoveCurve {0.22, 0.68, 0, 1};

QRectF lerp(const QRectF &from, const QRectF &to, double t)
{
    // Position and size are mixed separately: at t = 0.25, an x going from 0 to 200 is 50.
    const auto mix = [t](qreal a, qreal b) { return a + (b - a) * t; };
    return QRectF(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
        mix(from.height(), to.height()));
}

} // namespace

FolderGridContent::FolderGridContent(TileContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(context.model())
    , m_frames([this](double now) { return step(now); }, context.clock())
{
    setAttribute(Qt::WA_NoSystemBackground);
}

QRectF FolderGridContent::slot(int position) const
{
    const QPointF centre = FolderGrid::cellCentre(position, m_fields.panelWidth, m_fields.iconSize);
    const QSizeF size(m_fields.cellWidth, m_fields.iconSize + 34);
    // The slot is centred on the cell's centre: for a cell 160 wide, icon size 80 and centre (100,
    // 81) it is 160 × 114 with its top-left at (20, 24).
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

void FolderGridContent::configure(const Fields &fields)
{
    // Compared before m_fields is replaced. With no tiles yet, the first build places everything
    // without motion.
    const bool orderChanged = fields.ids != m_fields.ids && !m_tiles.isEmpty();
    m_fields = fields;
    const double now = m_frames.now();
    QHash<QString, AppTile *> kept;
    QHash<QString, QRectF> from;
    for (qsizetype position = 0; position < fields.ids.size(); ++position) {
        const QString &id = fields.ids.at(position);
        // Taking each reused tile out leaves in m_tiles only those no longer shown, which are
        // deleted after the loop.
        AppTile *tile = m_tiles.take(id);
        const bool isNew = !tile;
        if (isNew) {
            tile = new AppTile(m_context, this);
            tile->show();
        }
        AppTile::Fields values;
        values.item = LayoutItem::app(id);
        values.iconSize = fields.iconSize;
        values.selected = isSelected(m_model.selectedIndex(), position);
        values.parentFolderID = fields.folderID;
        values.revision = fields.revision;
        values.editing = fields.editing;
        values.minimumTileWidth = fields.cellWidth;
        // A new tile is configured even when the wanted values equal its default ones.
        if (tile->fields() != values || isNew)
            tile->configure(values);
        const QRectF target = slot(int(position));
        if (!isNew && orderChanged && tile->slot() != target)
            from.insert(id,
                m_move ? lerp(m_moveFrom.value(id, tile->slot()), tile->slot(), m_move->valueAt(now))
                       : tile->slot());
        // The destination needs its own store because the tile's slot holds the in-between place
        // during a move.
        tile->setProperty("folderSlot", target);
        kept.insert(id, tile);
    }
    qDeleteAll(m_tiles);
    m_tiles = kept;

    // With no new starting places, a running move is left alone and heads for the destinations
    // just stored.
    if (!from.isEmpty()) {
        m_moveFrom = from;
        m_move = Animation::basic(0, 1, kMoveDuration, kMoveCurve).beginningAt(now);
        m_frames.wake();
    }
    // Places tiles at once, so new ones need not wait for a frame.
    step(now);
}

bool FolderGridContent::isSelected(std::optional<int> selectedIndex, qsizetype position) const
{
    // An empty selection equals no position. On page 1, position 2 matches index 1 × 9 + 2 = 11.
    return selectedIndex == m_fields.pageIndex * FolderGrid::pageSize + int(position);
}

void FolderGridContent::showSelection(std::optional<int> selectedIndex)
{
    for (qsizetype position = 0; position < m_fields.ids.size(); ++position) {
        AppTile *tile = m_tiles.value(m_fields.ids.at(position));
        if (!tile)
            continue;
        AppTile::Fields values = tile->fields();
        values.selected = isSelected(selectedIndex, position);
        if (values != tile->fields())
            tile->configure(values);
    }
}

bool FolderGridContent::step(double now)
{
    const double progress = m_move ? m_move->valueAt(now) : 1;
    for (auto tile = m_tiles.cbegin(); tile != m_tiles.cend(); ++tile) {
        const QRectF target = tile.value()->property("folderSlot").toRectF();
        const auto start = m_moveFrom.constFind(tile.key());
        // A tile without a starting place, such as one added during the move, sits at its
        // destination.
        tile.value()->setSlot(start == m_moveFrom.cend() ? target : lerp(*start, target, progress));
    }
    if (m_move && m_move->isRunning(now))
        return true;
    m_move.reset();
    m_moveFrom.clear();
    return false;
}

void FolderGridContent::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held disarms the release.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void FolderGridContent::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // A tap on the empty grid only ends edit mode.
    if (m_model.isEditing())
        m_model.setIsEditing(false);
    event->accept();
}
