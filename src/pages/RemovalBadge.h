#pragma once

#include <QAbstractButton>
#include <QRectF>
#include <QTransform>

// The small round button over the top-left corner of an icon in edit mode that asks to
// uninstall the application. A press counts within its frame grown by 2 points; it draws
// itself where its cell's wiggle carries it, so its widget keeps a few points of room around
// the frame. Presses in that room that miss it go on to the cell beneath.
class RemovalBadge : public QAbstractButton
{
    Q_OBJECT

public:
    // Room kept around the frame for the wiggle, in points.
    static constexpr qreal kPaintRoom = 4;

    explicit RemovalBadge(QWidget *parent = nullptr);

    // Places the badge's disc at `frame`, in the parent's coordinates.
    void setFrame(const QRectF &frame);
    QRectF frame() const { return m_frame; }
    // The cell's content transform (in the parent's coordinates) the badge moves with.
    void setMotion(const QTransform &motion);
    // Shows the badge at `opacity`, as its cell.
    void setPresentedOpacity(qreal opacity);

    // Draws the badge's disc and cross into `frame`, lighter while `pressed`.
    static void paintBadge(QPainter &painter, const QRectF &frame, bool pressed);

protected:
    bool hitButton(const QPoint &position) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF m_frame;
    QTransform m_motion;
    qreal m_opacity = 1;
};
