#pragma once

#include <QImage>
#include <QMap>
#include <QPointF>
#include <QWidget>

// The square preview of the icon crop panel: the picture filling the square, enlarged by a
// zoom about its centre and moved by an offset, clipped to the icon's rounded square over
// a faint backing that shows through transparent parts, with a thin border. It keeps no
// crop state of its own: a drag anywhere in the square is reported as the pointer's
// translation since the press, and the panel decides where the picture goes.
class IconCropPreview : public QWidget
{
    Q_OBJECT

public:
    // A preview of `side` points showing `image` at zoom 1 and no offset.
    IconCropPreview(const QImage &image, qreal side, QWidget *parent = nullptr);

    qreal side() const { return m_side; }
    // What is shown: the zoom (at least 1) and the offset in points, y downwards.
    void setCrop(qreal zoom, QPointF offset);
    qreal zoom() const { return m_zoom; }
    QPointF offset() const { return m_offset; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // A left-button drag moved (also at its press, with no translation yet): the pointer's
    // translation from where it was pressed, in points.
    void dragChanged(QPointF translation);
    // The left button of a drag was released.
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The picture reduced to at most twice the pixels it covers at `pixelsPerImagePixel`,
    // so that drawing it never skips source pixels; the full picture when it is not larger.
    const QImage &pictureFor(qreal pixelsPerImagePixel);

    QImage m_image;
    qreal m_side;
    qreal m_zoom = 1;
    QPointF m_offset;
    bool m_dragging = false;
    QPointF m_pressPosition;
    QMap<int, QImage> m_reduced; // by the number of halvings
};
