#pragma once

#include "motion/FrameDriver.h"
#include "motion/Transform3D.h"
#include "pages/LayerProperty.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <optional>

class FrameClock;

// A folder as its icon cell draws it: a rounded dark translucent container holding up to
// nine mini-icons of its members on a three-by-three grid, the first at the top left. Its
// contents share one transform, the hover scale and the page angle of the magic transition,
// both about the middle of the view. The merge preview (an item about to be dropped onto
// it) darkens the container.
//
// It draws itself when shown on its own (the drag image of a folder); an icon cell keeps it
// hidden and draws it inside its own wiggling content with paint(). It never takes mouse
// input. Main thread only.
class FolderArtworkView : public QWidget
{
    Q_OBJECT

public:
    // Mini-icons shown at most.
    static constexpr int kMaxImages = 9;
    // Scale of a hovered folder.
    static constexpr double kHoverScale = 1.08;
    // The container's translucent material: the wallpaper beneath shows through it.
    static QColor material();

    // Animations live on `clock`, which must outlive the view.
    explicit FolderArtworkView(QWidget *parent = nullptr);
    FolderArtworkView(FrameClock &clock, QWidget *parent = nullptr);

    // Places the view at `frame`, in the parent's coordinates, keeping its exact size
    // (possibly fractional) for drawing and for the grid. Plain geometry changes set the
    // frame too.
    void setFrame(const QRectF &frame);
    QRectF frame() const { return m_frame; }
    // The exact size of the view.
    QSizeF boundsSize() const { return m_frame.size(); }

    // Shows the first nine of `images`. The same pixmaps (by identity) in the same order
    // change nothing.
    void setImages(const QList<QPixmap> &images);
    const QList<QPixmap> &images() const { return m_images; }
    // Darkens the container while an item is about to be dropped onto the folder.
    void setMergePreview(bool active);
    bool mergePreviewActive() const { return m_mergePreviewActive; }
    // The square the grid is laid out in, in the view's coordinates; empty means the
    // view's bounds. The icon cell keeps the grid over its container whatever the view's frame.
    void setThumbnailContentRect(const QRectF &rect);
    QRectF thumbnailContentRect() const { return m_thumbnailContentRect; }
    // The frame of mini-icon `index` (0…8) in the view's coordinates, before the contents'
    // transform; sized and spaced by the grid's width only.
    QRectF thumbnailRect(int index) const;

    // Scales the contents about the middle, over 0.16 s (ease-out) from what shows when
    // `animated`, at once otherwise.
    void setHoverScale(double scale, bool animated);
    double hoverScale() const { return m_scale.value(); }
    // Turns the contents about the middle to `angle` radians (counter-clockwise) at once.
    void setPageAngle(double angle);
    double pageAngle() const { return m_angle.value(); }

    // The contents' transform at `angle` and `scale` (the hover scale when none), in the
    // design's axes about the view's bottom-left corner.
    Transform3D centeredTransform(double angle, std::optional<double> scale = std::nullopt) const;
    // The transform that turns by `angle` and scales by `scale` a layer of `size` about its
    // middle, written about the layer's anchor point `anchor` (unit coordinates, origin
    // bottom-left): the middle stays where it is whatever the anchor.
    static Transform3D centeredTransform(QSizeF size, QPointF anchor, double angle, double scale);

    // What shows at `now`: the contents' scale and angle, the view's opacity, and the
    // contents' transform as Qt draws it in the view's coordinates.
    double presentedScale(double now) const { return m_scale.presented(now); }
    double presentedAngle(double now) const { return m_angle.presented(now); }
    double presentedOpacity(double now) const { return m_opacity.presented(now); }
    QTransform contentsTransform(double now) const;

    // The contents shrink or grow from `fromScale` to the hover scale over 0.18 s: the
    // icon cell keeps the container's on-screen size when its frame changes.
    void animateContainerResize(double fromScale);
    // Fades the view in from `fromOpacity` over 0.18 s.
    void animateReveal(double fromOpacity);
    // Removes every animation, rests at scale 1 and angle 0, fully opaque.
    void resetMotion();
    // Whether something still moves at `now`.
    bool isAnimating(double now) const;

    // The angle turned by the magic transition, for PageRotationTarget.
    LayerProperty &angleProperty() { return m_angle; }
    FrameClock &clock() const { return m_clock; }

    // Draws the artwork into `painter`, set up in the view's coordinates, as it shows at
    // `now`.
    void paint(QPainter &painter, double now) const;

Q_SIGNALS:
    // Something started to move or changed: whoever draws the view needs frames.
    void motionStarted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void changed();

    void adoptGeometry();
    // How many pixels of mini-icon `index`'s picture are transparent at least along each
    // side, found once per picture.
    int clearEdge(int index) const;

    FrameClock &m_clock;
    FrameDriver m_frames;
    QRectF m_frame;
    bool m_settingFrame = false;
    QList<QPixmap> m_images;
    mutable QList<int> m_clearEdges;
    // The container's outline as the raster engine fills it, for the size and the device
    // scale it was made for.
    struct ContainerOutline
    {
        QSizeF size;
        double deviceScale = 0;
        QPolygonF points;
    };
    mutable ContainerOutline m_containerOutline;
    QRectF m_thumbnailContentRect;
    bool m_mergePreviewActive = false;
    LayerProperty m_scale {1};
    LayerProperty m_angle {0};
    LayerProperty m_opacity {1};
};
