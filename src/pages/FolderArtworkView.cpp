#include "pages/FolderArtworkView.h"

#include "motion/FrameClock.h"
#include "motion/ProjectiveTransform.h"
#include "motion/TimingFunction.h"
#include "pages/BandedFill.h"
#include "pages/DesignCoordinates.h"
#include "pages/IconCellMetrics.h"
#include "pages/PixmapTiles.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QString kHoverKey = QStringLiteral("hover.scale");
const QString kResizeKey = QStringLiteral("folder.container.resize");
const QString kRevealKey = QStringLiteral("folder.reveal");

constexpr double kHoverDuration = 0.16;
constexpr double kResizeDuration = 0.18;
constexpr double kRevealDuration = 0.18;
constexpr TimingFunction kStateChangeCurve {0.22, 0.75, 0.2, 1.0};

// The tint laid over it while an item is about to be dropped in.
const QColor kMergeTint(0, 0, 0, qRound(0.18 * 255));
constexpr qreal kCornerRatio = 0.23;

} // namespace

QColor FolderArtworkView::material()
{
    // A dark tint through which the blurred wallpaper shows, lighter than black so that the
    // container reads as glass over the darkest picture too.
    return QColor(40, 40, 44, 112);
}

FolderArtworkView::FolderArtworkView(QWidget *parent)
    : FolderArtworkView(FrameClock::shared(), parent)
{ }

FolderArtworkView::FolderArtworkView(FrameClock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_frames(
          [this](double now) {
              update();
              return isAnimating(now);
          },
          clock)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(this, &FolderArtworkView::motionStarted, this, [this] {
        if (isVisible())
            m_frames.wake();
    });
}

void FolderArtworkView::setFrame(const QRectF &frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    m_settingFrame = true;
    setGeometry(frame.toAlignedRect());
    m_settingFrame = false;
    changed();
}

void FolderArtworkView::adoptGeometry()
{
    if (!m_settingFrame)
        m_frame = QRectF(geometry());
}

void FolderArtworkView::moveEvent(QMoveEvent *)
{
    adoptGeometry();
}

void FolderArtworkView::resizeEvent(QResizeEvent *)
{
    adoptGeometry();
}

void FolderArtworkView::changed()
{
    Q_EMIT motionStarted();
}

void FolderArtworkView::setImages(const QList<QPixmap> &images)
{
    const QList<QPixmap> shown = images.mid(0, kMaxImages);
    const bool same = shown.size() == m_images.size()
        && std::equal(shown.cbegin(), shown.cend(), m_images.cbegin(),
            [](const QPixmap &a, const QPixmap &b) { return a.cacheKey() == b.cacheKey(); });
    if (same)
        return;
    m_images = shown;
    m_clearEdges.clear();
    changed();
}

void FolderArtworkView::setMergePreview(bool active)
{
    if (active == m_mergePreviewActive)
        return;
    m_mergePreviewActive = active;
    changed();
}

void FolderArtworkView::setThumbnailContentRect(const QRectF &rect)
{
    if (rect == m_thumbnailContentRect)
        return;
    m_thumbnailContentRect = rect;
    changed();
}

QRectF FolderArtworkView::thumbnailRect(int index) const
{
    const qreal height = m_frame.height();
    const QRectF grid
        = m_thumbnailContentRect.isEmpty() ? QRectF(QPointF(0, 0), m_frame.size()) : m_thumbnailContentRect;
    return DesignCoordinates::toQt(
        IconCellMetrics::thumbnailSlot(DesignCoordinates::toDesign(grid, height), index), height);
}

void FolderArtworkView::setHoverScale(double scale, bool animated)
{
    const double now = m_clock.now();
    const double from = m_scale.presented(now);
    m_scale.setValue(scale);
    m_scale.remove(kHoverKey);
    if (animated)
        m_scale.add(kHoverKey,
            Animation::basic(from, scale, kHoverDuration, TimingFunction::easeOut()).beginningAt(now), now);
    changed();
}

void FolderArtworkView::setPageAngle(double angle)
{
    m_angle.setValue(angle);
    changed();
}

Transform3D FolderArtworkView::centeredTransform(double angle, std::optional<double> scale) const
{
    return centeredTransform(m_frame.size(), QPointF(0, 0), angle, scale.value_or(m_scale.value()));
}

Transform3D FolderArtworkView::centeredTransform(QSizeF size, QPointF anchor, double angle, double scale)
{
    const double cx = (0.5 - anchor.x()) * size.width();
    const double cy = (0.5 - anchor.y()) * size.height();
    std::array<double, 16> entries
        = (Transform3D::rotation(angle, 0, 0, 1) * Transform3D::scale(scale, scale, 1)).entries();
    entries[12] = cx - scale * (cx * std::cos(angle) - cy * std::sin(angle));
    entries[13] = cy - scale * (cx * std::sin(angle) + cy * std::cos(angle));
    return Transform3D::fromRows(entries);
}

QTransform FolderArtworkView::contentsTransform(double now) const
{
    // The design's transform is written about the bottom-left corner.
    return ProjectiveTransform::toQTransform(
        centeredTransform(presentedAngle(now), presentedScale(now)), QPointF(0, m_frame.height()));
}

void FolderArtworkView::animateContainerResize(double fromScale)
{
    const double now = m_clock.now();
    m_scale.add(kResizeKey,
        Animation::basic(fromScale, m_scale.value(), kResizeDuration, kStateChangeCurve).beginningAt(now),
        now);
    changed();
}

void FolderArtworkView::animateReveal(double fromOpacity)
{
    const double now = m_clock.now();
    m_opacity.setValue(1);
    m_opacity.add(kRevealKey, Animation::basic(fromOpacity, 1, kRevealDuration).beginningAt(now), now);
    changed();
}

void FolderArtworkView::resetMotion()
{
    m_scale.removeAll();
    m_angle.removeAll();
    m_opacity.removeAll();
    m_scale.setValue(1);
    m_angle.setValue(0);
    m_opacity.setValue(1);
    changed();
}

bool FolderArtworkView::isAnimating(double now) const
{
    return m_scale.isAnimating(now) || m_angle.isAnimating(now) || m_opacity.isAnimating(now);
}

void FolderArtworkView::paint(QPainter &painter, double now) const
{
    const QRectF bounds(QPointF(0, 0), m_frame.size());
    if (bounds.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * std::clamp(presentedOpacity(now), 0.0, 1.0));
    painter.setTransform(contentsTransform(now), true);

    const qreal radius = kCornerRatio * bounds.width();
    QPainterPath container;
    container.addRoundedRect(bounds, radius, radius);
    // The container's fill gives the raster engine so many spans that it hands them to its
    // worker threads, at many times the cost of the fill: a wiggle or a page turn fills it in
    // every frame, a folder coming to rest in many cells at once. Filled in bands it stays on
    // this thread: upright to the pixel, turned the same but for a few levels where a band
    // cuts an edge.
    const QTransform device = painter.deviceTransform();
    const double deviceScale = std::hypot(device.m11(), device.m12());
    const auto fillContainer = [&](const QColor &colour) {
        // The scale read off a turned transform wavers in its last digits from angle to angle.
        if (m_containerOutline.size != bounds.size()
            || std::abs(m_containerOutline.deviceScale - deviceScale) > 1e-9 * deviceScale)
            m_containerOutline
                = {bounds.size(), deviceScale, BandedFill::engineOutline(container, deviceScale)};
        BandedFill::fill(painter, m_containerOutline.points, colour);
    };
    fillContainer(material());
    if (m_mergePreviewActive)
        fillContainer(kMergeTint);

    // Turned (the magic page turn, a wiggle), a picture drawn with antialiasing goes through
    // coverage masks, which the raster engine hands to its worker threads at many times the
    // cost of plain drawing. A mini-icon transparent for a device pixel or more at its edges
    // comes out the same without: its edge pixels read nothing but transparency either way.
    const bool turned = device.type() > QTransform::TxScale;
    for (int index = 0; index < m_images.size(); ++index) {
        const QPixmap &image = m_images[index];
        const QRectF target = IconCellMetrics::aspectFit(image.deviceIndependentSize(), thumbnailRect(index));
        const bool clearEdges = turned && !image.isNull()
            && clearEdge(index) * deviceScale * target.width() / image.width() >= 1;
        painter.setRenderHint(QPainter::Antialiasing, !clearEdges);
        painter.drawPixmap(target, image, QRectF(image.rect()));
    }
    painter.restore();
}

int FolderArtworkView::clearEdge(int index) const
{
    if (m_clearEdges.size() != m_images.size())
        m_clearEdges = QList<int>(m_images.size(), -1);
    int &edge = m_clearEdges[index];
    if (edge < 0) {
        // The inked part is grown by one pixel where it can be: its distance from each side
        // is transparent, and one more pixel unless it touches that side.
        const QPixmap &image = m_images.at(index);
        const QRect inked = PixmapTiles::inkedPart(image.toImage());
        edge = inked.isEmpty() ? std::max(image.width(), image.height())
                               : std::min({inked.left(), inked.top(), image.width() - 1 - inked.right(),
                                   image.height() - 1 - inked.bottom()});
    }
    return edge;
}

void FolderArtworkView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The exact frame may start a fraction of a point inside the widget's whole points.
    painter.translate(m_frame.topLeft() - QPointF(pos()));
    paint(painter, m_clock.now());
}
