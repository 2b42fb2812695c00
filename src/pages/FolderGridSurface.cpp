/*
 * Shows one folder page and runs an icon drag from it. configure() feeds the tile content,
 * skipping the rebuild while its key is unchanged. A drag starts in beginIconDrag(), is driven by
 * eventFilter() through updateDrag(), and ends in finish(), which tears down the panel before
 * telling the model the outcome. A non-null m_floating marks a running drag. Changes of order go
 * through the model rather than straight to the tiles.
 */
#include "pages/FolderGridSurface.h"

#include "model/LauncherModel.h"
#include "pages/DragImageView.h"
#include "pages/DragInsertion.h"
#include "pages/DragWindowSystem.h"
#include "pages/FolderGrid.h"
#include "pages/FolderGridContent.h"
#include "pages/IconSurface.h"
#include "pages/PagingSurface.h"
#include "pages/TileContext.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

FolderGridSurface::FolderGridSurface(TileContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{ }

FolderGridSurface::~FolderGridSurface()
{
    // A drag must not outlive the grid that runs it.
    if (m_floating)
        finish(false, false, std::nullopt);
}

void FolderGridSurface::configure(LauncherModel &model, const QString &folderID, const QStringList &ids,
    double iconSize, double panelWidth, int pageIndex)
{
    m_model = &model;
    m_folderID = folderID;
    m_ids = ids;
    m_iconSize = iconSize;
    m_panelWidth = panelWidth;
    m_pageIndex = pageIndex;
    if (m_floating && !model.draggingID())
        finish(false, false, std::nullopt);

    // A fixed revision keeps content changes during a drag from forcing a rebuild; a previewed
    // order still does so through the ids.
    const qint64 revision = model.draggingID() ? 0 : model.contentRevision();
    // Whatever the tiles are built from must be part of this key, or the early return below would
    // leave them stale. The null character between ids keeps "a", "b" distinct from "ab".
    const QString key = folderID + u'|' + QString::number(pageIndex) + u'|' + ids.join(QChar(0)) + u'|'
        + model.draggingID().value_or(QString()) + u'|'
        + (model.isEditing() ? QStringLiteral("true") : QStringLiteral("false")) + u'|'
        + QString::number(revision) + u'|' + QString::number(iconSize) + u'|' + QString::number(panelWidth);
    if (key == m_renderKey) {
        // The key leaves the selection out, which moves with every arrow key: the tiles
        // follow it without being built again.
        if (m_host)
            m_host->showSelection(model.selectedIndex());
        return;
    }
    m_renderKey = key;

    FolderGridContent::Fields fields;
    fields.folderID = folderID;
    fields.ids = ids;
    fields.iconSize = iconSize;
    fields.cellWidth = FolderGrid::cellWidth(panelWidth);
    fields.leadingInset = FolderGrid::leadingInset(panelWidth);
    fields.columnGap = FolderGrid::columnGap;
    fields.editing = model.isEditing();
    fields.revision = revision;
    fields.pageIndex = pageIndex;
    fields.panelWidth = panelWidth;
    if (!m_host) {
        m_host = new FolderGridContent(m_context, this);
        m_host->lower();
        m_host->setGeometry(rect());
        m_host->show();
    }
    m_host->configure(fields);
}

void FolderGridSurface::resizeEvent(QResizeEvent *)
{
    if (m_host)
        m_host->setGeometry(rect());
}

// --- Dragging ------------------------------------------------------------------------------

void FolderGridSurface::beginIconDrag(IconSurface &source, const QPixmap &image, const QMouseEvent &event)
{
    QWidget *launcher = window();
    if (m_floating || !m_model || m_model->openFolderID() != m_folderID || !m_ids.contains(source.itemID())
        || !launcher->windowHandle()) {
        // The source is told even on refusal, so that it does not wait for a drag that never
        // started.
        source.finishInternalDrag();
        return;
    }
    const QPointF screenPoint = event.globalPosition();
    const QPointF point = mapFromGlobal(screenPoint);

    // The panel: a small click-through window at the launcher's level where the window
    // system can show one over the launcher, else a click-through layer of the launcher
    // window itself.
    QWidget *panel = nullptr;
    if (DragWindowSystem::supportsOverlayWindow()) {
        panel = new QWidget(launcher,
            Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
                | Qt::X11BypassWindowManagerHint);
        // Showing the panel must not activate it, so that key presses, Escape among them, keep
        // going to the launcher.
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->setAttribute(Qt::WA_TranslucentBackground);
    } else {
        panel = new QWidget(launcher);
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        panel->setAttribute(Qt::WA_NoSystemBackground);
    }
    // Rounded up so that a fractional icon size is not cut off: 64.5 gives 65.
    panel->resize(int(std::ceil(m_iconSize)), int(std::ceil(m_iconSize)));
    // The image is a child of the panel, so deleting the panel deletes it and its shadow too.
    auto *floating = new DragImageView(panel);
    floating->setGeometry(panel->rect());
    floating->setImage(image);
    auto *shadow = new QGraphicsDropShadowEffect(floating);
    shadow->setColor(QColor(0, 0, 0, 41));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 3);
    floating->setGraphicsEffect(shadow);
    floating->show();
    m_dragWindow = panel;
    m_floating = floating;
    m_dragSource = &source;
    m_draggedID = source.itemID();
    // Puts the panel under the pointer before it is first shown.
    updateDrag(point, screenPoint);
    panel->show();
    panel->raise();

    m_model->beginDragging(m_draggedID, true);
    qApp->installEventFilter(this);
    m_monitoring = true;
    // Repeated now that the model knows of the drag, so the preview matches the pointer before any
    // mouse move.
    updateDrag(point, screenPoint);
}

bool FolderGridSurface::eventFilter(QObject *watched, QEvent *event)
{
    // Qt delivers input to the native window object first and then to widgets. Acting only on the
    // former handles each event once, and returning true there keeps it from the widgets.
    if (!watched->isWindowType() || !m_floating)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        finish(false, false, std::nullopt);
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool release = event->type() == QEvent::MouseButtonRelease;
        // A release counts only for the left button, a move only while that button is held.
        if (release ? mouse->button() != Qt::LeftButton : !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPointF screenPoint = mouse->globalPosition();
        const QPointF point = mapFromGlobal(screenPoint);
        // Also done for a release, so that the order kept is the one under the final point.
        updateDrag(point, screenPoint);
        if (release) {
            const QRectF bounds(rect());
            const QRectF near
                = bounds.adjusted(-kDetachDistance, -kDetachDistance, kDetachDistance, kDetachDistance);
            // For a grid 600 wide and a point level with it, x = 500 commits, x = 640 is within
            // the 55 point margin and cancels, and x = 700 detaches.
            finish(bounds.contains(point), !near.contains(point), window()->mapFromGlobal(screenPoint));
        }
        return true;
    }
    default:
        return false;
    }
}

void FolderGridSurface::updateDrag(QPointF point, QPointF screenPoint)
{
    if (!m_floating || !m_model)
        return;
    if (m_dragWindow) {
        // A separate window is moved in screen coordinates, a child layer in those of its parent.
        const QPointF centre = m_dragWindow->isWindow()
            ? screenPoint
            : m_dragWindow->parentWidget()->mapFromGlobal(screenPoint);
        m_dragWindow->move(
            (centre - QPointF(m_dragWindow->width() / 2.0, m_dragWindow->height() / 2.0)).toPoint());
    }
    const QStringList members = FolderGrid::shownMembers(*m_model, m_folderID);
    // Outside the grid the panel still follows the pointer, but the last previewed order stays.
    if (!QRectF(rect()).contains(point) || members.isEmpty())
        return;
    const double cellWidth = FolderGrid::cellWidth(m_panelWidth);
    const double inset = FolderGrid::leadingInset(m_panelWidth);
    // With inset 20, gap 24 and cells 160 wide, x = 400 gives floor(380 / 184) = 2. Clamping sends
    // points in the margins to the nearest column, and a gap belongs to the cell on its left.
    const int column
        = std::clamp(int(std::floor((point.x() - inset) / (FolderGrid::columnGap + cellWidth))), 0, 2);
    const int row = std::clamp(int(std::floor((point.y() - 24) / (m_iconSize + 50))), 0, 2);
    // The slot counts through the whole folder, as the member list does: page 1, row 2, column 2
    // is 9 + 6 + 2 = 17.
    const int slot = m_pageIndex * FolderGrid::pageSize + row * FolderGrid::columns + column;
    const qsizetype index = members.indexOf(m_draggedID);
    // A dragged item missing from the members is treated as if it came from the slot under the
    // pointer.
    const int source = index < 0 ? slot : int(index);
    const bool leftHalf = point.x() - (inset + column * (FolderGrid::columnGap + cellWidth)) < cellWidth / 2;
    const int target = DragInsertion::targetIndex(source, slot, leftHalf, int(members.size()));
    // A folder is reordered only in manual order.
    if (m_model->preferences().sortMode != SortMode::Manual)
        return;
    // A partly filled last page has slots beyond the last member, so the target is checked before
    // it is used as an index.
    if (target >= 0 && target < members.size())
        m_model->previewNativeFolderReorder(members.at(target), m_folderID);
}

PagingSurface *FolderGridSurface::pager(QWidget *view)
{
    // A pager in folder mode is passed over, but its children are still searched.
    if (auto *surface = qobject_cast<PagingSurface *>(view); surface && !surface->folderID())
        return surface;
    for (QObject *child : view->children()) {
        if (!child->isWidgetType())
            continue;
        if (PagingSurface *found = pager(static_cast<QWidget *>(child)))
            return found;
    }
    return nullptr;
}

void FolderGridSurface::closePanel()
{
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
    delete m_dragWindow.data();
    m_dragWindow = nullptr;
    m_floating = nullptr;
    // The pointer is cleared before the call, so a nested closePanel() cannot notify the source
    // twice. It is already null if the source was destroyed.
    if (IconSurface *source = std::exchange(m_dragSource, nullptr))
        source->finishInternalDrag();
}

void FolderGridSurface::finish(bool commit, bool detach, std::optional<QPointF> windowPoint)
{
    // closePanel() clears m_floating, so a nested call, such as from configure() once the model
    // drops its drag, ends here.
    if (!m_floating)
        return;
    // Copied because the model calls below may lead to configure() replacing the members.
    const QString dragged = m_draggedID;
    const QString folderID = m_folderID;
    std::optional<LauncherModel::FolderExitDestination> destination;
    // The drop place is looked up before the model changes, while the pager is still as the user
    // saw it. Without a pager or a target, the destination stays empty.
    if (detach && windowPoint) {
        if (PagingSurface *launcherPager = pager(window())) {
            if (const auto target = launcherPager->insertionTarget(*windowPoint))
                destination = LauncherModel::FolderExitDestination {target->first, target->second};
        }
    }
    closePanel();
    const QPointer<LauncherModel> model = m_model;
    if (!model)
        return;
    // Going away mid-drag ends only a drag of this item.
    if (model->draggingID() == dragged)
        model->finishDragging(commit && !detach);
    if (detach && !dragged.isEmpty()) {
        model->removeFromFolder(dragged, folderID, destination);
        model->setOpenFolderID(std::nullopt);
    }
}
