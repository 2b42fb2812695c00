/*
 * Paints the dim, keeps the folder panel centred on it and handles the taps and drops that land on
 * the dim. A tap needs a left press and a left release, linked by m_pressed. Drags are judged by
 * takes() while they move and judged again at the drop, after which the removal is queued on the
 * model.
 */
#include "views/FolderOverlay.h"

#include "model/LauncherModel.h"
#include "views/FolderOutsideDrop.h"
#include "views/FolderPanel.h"
#include "views/FolderPanelActions.h"
#include "views/LauncherDim.h"
#include "views/ModelSync.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

FolderOverlay::FolderOverlay(LauncherModel &model, ModelSync &sync, FolderViewState &state, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAcceptDrops(true);
    m_panel = new FolderPanel(model, sync, state, this);
    // After the panel's own step: the panel has its new size when it is centred.
    sync.addStep(this, [this] { placePanel(); });
    placePanel();
}

void FolderOverlay::placePanel()
{
    // The size goes first: it makes the panel refresh and perhaps resize itself, and the centring
    // below needs the resulting size.
    m_panel->setAvailableSize(QSizeF(size()));
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);
}

void FolderOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void FolderOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(LauncherDim::folder)));
}

void FolderOverlay::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void FolderOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the layer before the release closes nothing, nor does a release
    // whose press was made with another button.
    const bool tap
        = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        FolderPanelActions::dismissFolder(m_model);
}

bool FolderOverlay::takes(const QDropEvent *event) const
{
    const auto folder = m_model.openFolderID();
    // Qt gives a null source for a drag that began in another application, which is how foreign
    // text is told apart.
    return folder
        && FolderOutsideDrop::memberToRemove(event->mimeData(), event->source() != nullptr, m_model, *folder);
}

void FolderOverlay::dragEnterEvent(QDragEnterEvent *event)
{
    // An enter event is also a move event in Qt, so both get the same answer.
    dragMoveEvent(event);
}

void FolderOverlay::dragMoveEvent(QDragMoveEvent *event)
{
    if (!takes(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void FolderOverlay::dropEvent(QDropEvent *event)
{
    const auto folder = m_model.openFolderID();
    // Judged afresh, as the folder may have closed or changed since the last move.
    const auto member = folder
        ? FolderOutsideDrop::memberToRemove(event->mimeData(), event->source() != nullptr, m_model, *folder)
        : std::nullopt;
    if (!member) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // After the drag has ended, on a later turn, and only while the model lives.
    const QString id = *member;
    // A member is found only when a folder is open, so `folder` holds a value here.
    const QString folderID = *folder;
    QPointer<LauncherModel> model(&m_model);
    QMetaObject::invokeMethod(
        &m_model,
        [model, id, folderID] {
            if (model)
                model->removeFromFolder(id, folderID);
        },
        Qt::QueuedConnection);
}
