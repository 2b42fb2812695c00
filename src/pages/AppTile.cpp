/*
 * Shows one application or folder in a slot of its parent and turns clicks, holds, drags, menus
 * and drops into calls on the model, the context or a drop delegate. configure() stores the fields
 * and runs build(), which fills a LauncherIcon with pictures and callbacks and applies it to the
 * child icon surface; picturesArrived() repeats that build from the stored fields. configure() and
 * setSlot() both end in placeIcon(), which fits the widget around the slot. Drag events are tested
 * against the slot by slotX(), and m_dropEntered remembers whether the delegate has been told of a
 * drag.
 */
#include "pages/AppTile.h"

#include "model/LauncherModel.h"
#include "pages/IconCellMetrics.h"
#include "pages/IconSurface.h"
#include "pages/RemovalBadge.h"
#include "pages/TileContext.h"
#include "pages/TileContextMenu.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

const QString kBeginEditingAction = QStringLiteral("整理应用");

// The tile as one element: a button named by its title that opens the item, with the named
// action "整理应用"; its removal badge is reachable only in edit mode.
class AppTileAccessible : public QAccessibleWidget
{
public:
    explicit AppTileAccessible(AppTile *tile)
        : QAccessibleWidget(tile, QAccessible::Button)
    { }

    AppTile *tile() const { return static_cast<AppTile *>(widget()); }

    QStringList actionNames() const override { return {pressAction(), kBeginEditingAction}; }
    void doAction(const QString &name) override
    {
        LauncherModel &model = tile()->context().model();
        if (name == pressAction())
            model.open(tile()->fields().item);
        else if (name == kBeginEditingAction)
            model.beginEditing();
    }
    int childCount() const override { return badge() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        QWidget *shown = badge();
        return index == 0 && shown ? QAccessible::queryAccessibleInterface(shown) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QWidget *shown = badge();
        return shown && child && child->object() == shown ? 0 : -1;
    }

private:
    // childCount(), child() and indexOfChild() all ask here, so they agree on whether the badge
    // exists at that moment.
    QWidget *badge() const
    {
        QWidget *removal = tile()->icon()->removalBadge();
        return tile()->fields().editing && removal->isVisible() ? removal : nullptr;
    }
};

// Returning null for other objects lets Qt go on to its other accessibility factories.
QAccessibleInterface *appTileAccessible(const QString &, QObject *object)
{
    if (auto *tile = qobject_cast<AppTile *>(object))
        return new AppTileAccessible(tile);
    return nullptr;
}

} // namespace

AppTile::AppTile(TileContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_watchingContext(&context)
    , m_icon(new IconSurface(context.clock(), this))
{
    // The static initialiser runs once per process, so the first tile installs the factory for all
    // later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&appTileAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_NoSystemBackground);
}

AppTile::~AppTile()
{
    // A window's children may go after its context (the context is its child too).
    if (m_watchingContext)
        m_watchingContext->watchPictures(this, {});
    LauncherIcon::dismantle(*m_icon);
}

void AppTile::picturesArrived()
{
    build();
}

void AppTile::stopWatchingPictures()
{
    if (m_watchingContext)
        m_watchingContext->watchPictures(this, {});
}

// Folders on either side rule the exchange out, and so does a tile that is pressed, under the
// pointer or being dragged, since its item would change in the middle of an interaction.
bool AppTile::mayShowInstead(const LayoutItem &item) const
{
    return !item.isFolder() && !m_fields.item.isFolder() && !m_icon->isPressed() && !m_icon->isHovered()
        && !underMouse() && m_context.model().draggingID() != m_fields.item.id;
}

void AppTile::configure(const Fields &fields)
{
    // Another item has no place on the page yet: it appears where it belongs, it does not
    // glide from where the previous one stood.
    if (fields.item.id != m_fields.item.id)
        m_slot = QRectF();
    m_fields = fields;
    build();
    // New fields can change the frame size even when the slot stays. After a change of item the
    // slot is null, so the frame is centred on the parent's origin until setSlot() is called.
    placeIcon();
}

void AppTile::build()
{
    LauncherModel &model = m_context.model();
    const LayoutItem &item = m_fields.item;
    const qreal ratio = devicePixelRatioF();

    LauncherIcon values;
    values.id = item.id;
    values.title = item.isFolder() ? item.title : model.displayName(item.id);
    values.iconSize = m_fields.iconSize;
    values.showName = model.preferences().showNames;
    values.editing = m_fields.editing;
    values.isFolder = item.isFolder();
    m_pictureIDs.clear();
    if (item.isFolder()) {
        QStringList shown;
        for (const QString &member : item.apps) {
            if (model.records().contains(member) && !model.hidden().contains(member))
                shown << member;
        }
        // Hidden and unknown members were dropped first, so they take up none of the nine places.
        // With twelve visible members, nine are fetched and watched, while folderPicture() still
        // gets all twelve.
        m_pictureIDs = shown.mid(0, 9);
        for (const QString &member : std::as_const(m_pictureIDs)) {
            // A member still being decoded keeps its slot, empty.
            const std::optional<IconPicture> picture = m_context.pictures().picture(member, ratio);
            values.folderImages << (picture ? picture->pixmap : QPixmap());
        }
        values.image = m_context.pictures().folderPicture(item.id, shown, ratio);
    } else {
        m_pictureIDs = {item.id};
        if (const auto record = model.records().constFind(item.id); record != model.records().cend())
            values.listedFile = record->listedPath;
        values.image = m_context.pictures().picture(item.id, ratio).value_or(IconPicture());
        values.showRemoval = m_context.removal().mayRemove(item.id);
    }

    // Each build registers again because the set of ids may have changed, for example when a
    // folder gains a member.
    m_context.watchPictures(this, m_pictureIDs);

    // The callbacks act on the model and the item as they were when the tile was built.
    const QPointer<LauncherModel> target(&model);
    // A QPointer turns null when its object is destroyed, so a callback that outlives the model or
    // the context does nothing.
    const QPointer<TileContext> context(&m_context);
    // The name item refers to m_fields, but capturing it by value makes a copy, so a later
    // configure() cannot change what this callback opens.
    values.onClick = [target, item] {
        if (target)
            target->open(item);
    };
    values.onHold = [target] {
        if (target)
            target->beginEditing();
    };
    values.onRemove = [context, id = item.id] {
        if (context)
            context->requestUninstall(id);
    };
    values.onDragBegin = [target, id = item.id] {
        if (target)
            target->beginDragging(id, false);
    };
    values.onDragEnd = [target](bool moved) {
        if (target)
            target->finishDragging(moved);
    };

    m_values = values;
    m_values.update(*m_icon);
    // The dragged item's own icon becomes invisible while its tile keeps its place; the next build
    // after the drag shows it again.
    m_icon->setPresentedOpacity(model.draggingID() == item.id ? 0 : 1);
    setAccessibleName(values.title);
    update();
}

void AppTile::setSlot(const QRectF &slot)
{
    m_slot = slot;
    placeIcon();
}

// The frame is in the parent's coordinates and shares the slot's centre: a slot from 0 to 100 with
// a frame 80 wide puts the left edge at 50 − 40 = 10.
QRectF AppTile::frame() const
{
    const QSizeF size = GridPageMetrics::tileFrameSize(m_fields.iconSize, m_fields.minimumTileWidth);
    return QRectF(m_slot.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void AppTile::placeIcon()
{
    const QRectF tileFrame = frame();
    const QRect geometry = IconCellMetrics::overflowGeometry(tileFrame.united(m_slot));
    if (geometry != this->geometry())
        setGeometry(geometry);
    // Converts from the parent's coordinates to the tile's own: a frame starting at 110 in a tile
    // placed at 90 starts at 20.
    m_icon->setCellGeometry(tileFrame.translated(-QPointF(geometry.topLeft())));
}

void AppTile::paintEvent(QPaintEvent *)
{
    if (!m_fields.selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(frame().translated(-QPointF(pos())), kSelectionRadius, kSelectionRadius);
    painter.fillPath(plate, QColor::fromRgbF(1, 1, 1, 0.14f));
}

QMenu *AppTile::createContextMenu(QWidget *parent)
{
    // The chosen entry runs later, when the tile may already show something else, so the item and
    // folder are copied and the context is checked again.
    const QPointer<TileContext> context(&m_context);
    const LayoutItem item = m_fields.item;
    const std::optional<QString> folder = m_fields.parentFolderID;
    return TileContextMenu::build(
        TileContextMenu::entries(TileContextMenu::conditionsFor(m_context, item, folder)),
        [context, item, folder](const TileContextMenu::Entry &entry) {
            if (context)
                TileContextMenu::perform(*context, item, folder, entry);
        },
        parent);
}

void AppTile::contextMenuEvent(QContextMenuEvent *event)
{
    // Only where a press would reach the cell: between icons it is the page's.
    if (!m_icon->target(m_icon->mapFrom(this, event->pos()))) {
        event->ignore();
        return;
    }
    QMenu *menu = createContextMenu(this);
    // popup() returns at once and the menu outlives this call, so it has to delete itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_icon->endHoverForMenu();
    menu->popup(event->globalPos());
    event->accept();
}

void AppTile::setDropDelegate(std::optional<ItemDropDelegate> delegate)
{
    // The old delegate must hear dropExited() before it is replaced. A new delegate for the same
    // target keeps the entered state, so reconfiguring during a drag causes no false exit.
    // m_dropEntered is set only while m_drop holds a delegate, which makes the dereference valid.
    if (m_dropEntered && (!delegate || delegate->targetID() != m_drop->targetID()))
        leaveDrop();
    m_drop = std::move(delegate);
    setAcceptDrops(m_drop.has_value());
}

std::optional<qreal> AppTile::slotX(QPointF position) const
{
    // The widget can reach beyond its slot, so being over the widget is not enough. With the tile
    // at 90 and the slot's left edge at 100, an event at 30 lies at 120 in the parent and yields
    // 20.
    const QPointF inParent = position + QPointF(pos());
    if (!IconCellMetrics::contains(m_slot, inParent))
        return std::nullopt;
    return inParent.x() - m_slot.left();
}

void AppTile::leaveDrop()
{
    m_dropEntered = false;
    if (m_drop)
        m_drop->dropExited();
}

void AppTile::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag can enter the widget outside the slot, so the move handler decides when the delegate
    // is told that it entered.
    dragMoveEvent(event);
}

void AppTile::dragMoveEvent(QDragMoveEvent *event)
{
    const std::optional<qreal> x = slotX(event->position());
    // Leaving the slot while still over the widget ends the hover here, because Qt sends no leave
    // event for that.
    if (!m_drop || !x || !m_drop->validateDrop(event->mimeData())) {
        if (m_dropEntered)
            leaveDrop();
        event->ignore();
        return;
    }
    if (!m_dropEntered) {
        m_dropEntered = true;
        m_drop->dropEntered(*x);
    }
    event->setDropAction(m_drop->dropUpdated(*x, event->possibleActions()));
    event->accept();
}

void AppTile::dragLeaveEvent(QDragLeaveEvent *)
{
    if (m_dropEntered)
        leaveDrop();
}

void AppTile::dropEvent(QDropEvent *event)
{
    // Clearing the flag directly, not through leaveDrop(), means that a drop sends no
    // dropExited().
    m_dropEntered = false;
    const std::optional<qreal> x = slotX(event->position());
    // The order matters: performDrop() runs only once a delegate, a position inside the slot and
    // acceptable data are established.
    if (!m_drop || !x || !m_drop->validateDrop(event->mimeData())
        || !m_drop->performDrop(event->mimeData(), *x)) {
        event->ignore();
        return;
    }
    event->setDropAction(DroppedItem::proposedAction(event->possibleActions()));
    event->accept();
}
