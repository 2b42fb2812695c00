#pragma once

#include <QPixmap>
#include <QWidget>

class QPainter;

// Stands in for what a window holds while the window fades or its content shrinks away, where
// Qt cannot do either to live widgets cheaply: a picture of the content, drawn scaled about
// the centre and at an opacity over what the window shows beneath its children (nothing for a
// translucent window). Blending one picture costs a fraction of painting every widget again
// for each frame of a fade.
//
// A picture given by begin() stays still (the content does not change while it shrinks away).
// A picture of the window's children (follow()) is taken once the window is up, before the
// first frame that shows any of it; what they change afterwards is painted into it where it
// changed, when the window paints the change, so that what arrives during a fade shows in it
// (the whole picture is taken again only after a resize). rest() hands the window back to
// its live widgets at full opacity without painting them again: the last frame already showed
// exactly them, unless one asked to be repainted after the last picture (the window is then
// painted anew); the cover then stays in place, painting nothing. Hidden and empty until used.
class WindowCover : public QWidget
{
    Q_OBJECT

public:
    // A hidden cover inside `window`, above the window's other children once shown.
    explicit WindowCover(QWidget *window);

    // Covers the window with `picture`, still, at full size and opacity.
    void begin(const QPixmap &picture);
    // Covers the window with a picture of its children that follows them, at `opacity`; a
    // still picture is kept until end().
    void follow(double opacity);
    // Draws the picture at `scale` (1 = full size) about the window's centre, at the next frame.
    void setScale(double scale);
    double scale() const { return m_scale; }
    // Draws the picture at `opacity` now, taking the children's picture again first where they
    // changed.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    // Takes the children's picture now where the next frame of a following cover would have to
    // (whatever the opacity), so that the frame only blends it.
    void prepare();
    // Lays `picture` beneath the content while the cover shows, its top-left corner at `origin`
    // in the window, in place of what the window shows beneath its children (a null picture:
    // that again).
    void setUnderlay(const QPixmap &picture, QPoint origin);
    const QPixmap &underlay() const { return m_underlay; }
    // Lets the live widgets show from now on, at full opacity; what shows does not change,
    // unless a widget beneath asked to be repainted after the last picture: then the window
    // is painted anew.
    void rest();
    // Hides the cover and lets the picture go.
    void end();
    // The cover is showing a picture (still or following).
    bool isCovering() const { return m_mode == Mode::Still || m_mode == Mode::Following; }
    // The cover follows the window's children (else its picture is still, or there is none).
    bool isFollowing() const { return m_mode == Mode::Following; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Mode { Off, Still, Following, Resting };

    void cover(Mode mode);
    bool takePictureIfStale();
    // Pictures the window's children as they would show at full opacity, without this cover.
    void takePictureOfWindow();
    void paintNow();
    // The children's changes can be painted into the picture where they happen.
    bool canCatchChanges() const;
    // Paints the window's children anew into `region` of the picture.
    void paintIntoPicture(const QRegion &region);
    // Renders the window's children within `region` (all of them for an empty one) with `painter`.
    void renderChildren(QPainter &painter, const QRegion &region) const;
    bool backingStoreIsCleared(QPainter &painter) const;
    QBrush beneath() const;

    Mode m_mode = Mode::Off;
    QPixmap m_picture;
    QPixmap m_underlay;
    QPoint m_underlayOrigin;
    // The children asked to be repainted since the picture was taken.
    bool m_stale = true;
    bool m_painting = false;
    bool m_preparing = false;
    // The window paints what its children changed, beneath the cover.
    bool m_catching = false;
    // Where the window painted the children beneath the cover.
    QRegion m_caught;
    double m_scale = 1;
    double m_opacity = 1;
};
