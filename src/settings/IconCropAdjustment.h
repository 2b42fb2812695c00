#pragma once

#include <QPointF>
#include <QSize>

// Where the user has put the picture in the crop panel's preview: the zoom and the offset
// (points, y downwards), and the offset at the start of the current drag. Every change keeps
// the picture covering the whole preview (IconCropMetrics::limited). Pure: the panel feeds
// it the slider's and the pointer's events and shows what it holds.
class IconCropAdjustment
{
public:
    // A picture of `imageSize` in a preview of `side` points, at zoom 1 and no offset.
    IconCropAdjustment(QSize imageSize, qreal side);

    qreal zoom() const { return m_zoom; }
    QPointF offset() const { return m_offset; }
    QPointF dragOrigin() const { return m_dragOrigin; }

    // A drag moved the pointer by `translation` since it began: the picture follows from
    // where the drag found it, as far as it may.
    void dragChanged(QPointF translation);
    // The drag ended: the next one starts from here.
    void dragEnded();
    // The slider set `zoom` (clamped to the slider's range): the picture is pulled back to
    // cover the preview at the new size, and a drag starts from there.
    void zoomChanged(qreal zoom);
    // "重置位置": zoom 1, no offset.
    void reset();

private:
    QSize m_imageSize;
    qreal m_side;
    qreal m_zoom = 1;
    QPointF m_offset;
    QPointF m_dragOrigin;
};
