#pragma once

#include <QWidget>

// The two looks a panel's glass can ask for. Both paint the same dark panel material here;
// the choice is kept so that each panel states the glass it was designed with.
enum class NativeGlassPanelStyle {
    regular,
    clear,
};

// The backing of a whole panel (open folder, settings, icon crop, uninstall): a rounded
// rectangle of the dark panel material with the panel's content as child widgets on top.
// The rounded area is the panel: every click inside it, also on its empty parts, stops here
// and never reaches the dim below, while a click outside the rounded corners goes to
// whatever lies below. Everything inside, and every popup opened from inside, is drawn for
// dark glass (DarkGlassScope) in either colour scheme.
class NativeGlassPanel : public QWidget
{
    Q_OBJECT

public:
    // A panel with corners of `radius` points.
    explicit NativeGlassPanel(qreal radius, NativeGlassPanelStyle style = NativeGlassPanelStyle::regular,
        QWidget *parent = nullptr);

    // The corner radius in points; a change reshapes the panel and its click area at once.
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // The look the panel asks for; it does not change the painted material.
    NativeGlassPanelStyle style() const { return m_style; }
    void setStyle(NativeGlassPanelStyle style) { m_style = style; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Limits input (and drawing) to the rounded shape.
    void updateMask();

    qreal m_radius;
    NativeGlassPanelStyle m_style;
};
