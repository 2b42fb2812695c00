/*
 * Shows a bundle's icon, name and path as a tile that can be dragged out as a file url. A left
 * press records its position, a move far enough from it starts the drag, and a release before that
 * cancels it.
 */
#include "views/BundleDragTile.h"

#include "views/LauncherInk.h"
#include "views/SystemFont.h"
#include "views/UninstallControls.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

BundleDragTile::BundleDragTile(const QImage &icon, const QString &name, const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    QLabel *picture = UninstallControls::iconLabel(icon, 32, this);
    row->addWidget(picture);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    QLabel *title = LauncherInk::plainLabel(this, SystemFont::of(13, QFont::Medium));
    title->setText(name);
    texts->addWidget(title);
    auto *location = new ElidedLabel(path, SystemFont::of(11), 0.55, this);
    // Lets presses on the path text fall through to the tile, so a drag can start there too.
    location->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(location);
    row->addLayout(texts, 1);
    setCursor(Qt::OpenHandCursor);
}

QMimeData *BundleDragTile::dragData() const
{
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(m_path)});
    return data;
}

void BundleDragTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(LauncherInk::white(0.05));
    painter.drawRoundedRect(QRectF(rect()), 9, 9);
}

void BundleDragTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position().toPoint();
    event->accept();
}

void BundleDragTile::mouseMoveEvent(QMouseEvent *event)
{
    // The distance adds both axes: with a start distance of 10, a move of 6 across and 4 down is
    // enough, 5 and 4 is not.
    if (!m_pressAt
        || (event->position().toPoint() - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec(), which returns only when the drag ends, so that another drag needs a
    // fresh press.
    m_pressAt.reset();
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->setPixmap(grab());
    // Move is not offered, since the bundle must stay where it is; copy is the default.
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

void BundleDragTile::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressAt.reset();
    event->accept();
}
