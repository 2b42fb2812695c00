/*
 * Paints a pixmap fitted to the widget, while a folder artwork is a child widget laid over it and
 * resized along with it.
 */
#include "pages/DragImageView.h"

#include "pages/FolderArtworkView.h"

#include <QPainter>

DragImageView::DragImageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DragImageView::setImage(const QPixmap &image)
{
    m_image = image;
    update();
}

FolderArtworkView *DragImageView::folderArtwork() const
{
    return m_folderArtwork.data();
}

void DragImageView::setFolderArtwork(FolderArtworkView *artwork)
{
    if (artwork == m_folderArtwork)
        return;
    // The pointer is null if the old artwork was already destroyed elsewhere, and deleting null
    // does nothing. Passing the artwork already held returns earlier, so it is not deleted here.
    delete m_folderArtwork.data();
    m_folderArtwork = artwork;
    if (!artwork)
        return;
    artwork->setParent(this);
    artwork->setAttribute(Qt::WA_TransparentForMouseEvents);
    artwork->setGeometry(rect());
    artwork->show();
}

void DragImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    const QSizeF imageSize = m_image.deviceIndependentSize();
    const QSizeF fitted = imageSize.scaled(size(), Qt::KeepAspectRatio);
    // Half of the spare room goes on each side: a 200 by 100 image in a 100 by 100 view becomes
    // 100 by 50, 25 down.
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
}

void DragImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_folderArtwork)
        m_folderArtwork->setGeometry(rect());
}
