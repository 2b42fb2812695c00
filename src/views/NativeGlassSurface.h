#pragma once

#include <QPainterPath>
#include <QWidget>

#include <functional>

// The glass backing of a small floating control (the editing bar's buttons, the toast, the
// page overview's button): the regular material painted in a shape, with the control's
// content as child widgets on top.
//
// Forced dark, the material is dark whatever the surroundings, the content is dark glass
// (DarkGlassScope), and the backing takes no clicks: a click on its empty parts goes on to the widget
// below it. Otherwise the material follows the surrounding palette, the content inherits
// it, and the backing is part of the control: a click inside the shape stays here and is
// reported by tapped().
class NativeGlassSurface : public QWidget
{
    Q_OBJECT

public:
    // The shape of the backing for the widget's rectangle.
    using Shape = std::function<QPainterPath(const QRectF &rect)>;

    // A surface in `shape` (a capsule when none is given).
    explicit NativeGlassSurface(Shape shape = {}, bool forceDark = false, QWidget *parent = nullptr);

    // Whether the surface is dark whatever its surroundings (see above).
    bool forceDark() const { return m_forceDark; }
    // Switching back from dark lets the content inherit its surroundings again.
    void setForceDark(bool forceDark);

    // The backing's outline in the widget.
    QPainterPath shapePath() const;

Q_SIGNALS:
    // A left click was pressed and released inside the shape of a surface that is not
    // forced dark.
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Whether a click at `point` stops at the backing.
    bool takesClick(QPointF point) const;

    Shape m_shape;
    bool m_forceDark = false;
    bool m_pressed = false;
};
