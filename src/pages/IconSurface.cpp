#include "pages/IconSurface.h"

#include "motion/FrameClock.h"
#include "motion/MotionPreferences.h"
#include "motion/ProjectiveTransform.h"
#include "motion/TimingFunction.h"
#include "pages/BoxBlur.h"
#include "pages/DesignCoordinates.h"
#include "pages/FolderArtworkView.h"
#include "pages/IconCellMetrics.h"
#include "pages/IconDragHandler.h"
#include "pages/PixmapTiles.h"
#include "pages/RemovalBadge.h"
#include "platform/ApplicationLauncher.h"

#include <QCache>
#include <QDrag>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

using namespace IconCellMetrics;

const QString kHoverKey = QStringLiteral("hover.scale");
const QString kThumbnailKey = QStringLiteral("folder.thumbnail");
constexpr double kHoverDuration = 0.16;
constexpr double kThumbnailDuration = 0.24;
constexpr TimingFunction kStateChangeCurve {0.22, 0.75, 0.2, 1.0};
// Room around the caption for its shadow, in points.
constexpr qreal kCaptionShadowRoom = 2;

// The columns of `image` (its full height) from `margin` pixels (at least one) left of the
// first one that holds anything to `margin` pixels right of the last one, within the image;
// all of it when nothing is drawn.
QRect inkedColumns(const QImage &image, int margin)
{
    // Grown by one pixel, except where that would leave the image: a margin of one or more
    // reaches the edge from either column.
    const QRect inked = PixmapTiles::inkedPart(image);
    if (inked.isEmpty())
        return image.rect();
    const int left = std::max(inked.left() + 1 - margin, 0);
    const int right = std::min(inked.right() - 1 + margin, image.width() - 1);
    return QRect(left, 0, right - left + 1, image.height());
}

} // namespace

IconSurface::IconSurface(QWidget *parent)
    : IconSurface(FrameClock::shared(), parent)
{ }

IconSurface::IconSurface(FrameClock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_frames([this](double now) { return stepMotion(now); }, clock)
    , m_removal(new RemovalBadge(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    m_removal->hide();
    connect(m_removal, &QAbstractButton::clicked, this, &IconSurface::removeAction);
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        catchUpHold();
        // A timer may fire a moment before the clock reaches the deadline.
        if (const std::optional<double> deadline = m_press.holdDeadline())
            m_holdTimer.start(std::max(1, int(std::ceil((*deadline - m_clock.now()) * 1000))));
    });
}

IconSurface::~IconSurface() = default;

// --- Values --------------------------------------------------------------------------------

void IconSurface::setImage(const IconPicture &picture)
{
    if (picture.pixmap.cacheKey() == m_picture.pixmap.cacheKey())
        return;
    m_picture = picture;
    m_inkedPart.reset();
    if (m_picture.pixmap.isNull())
        m_picture.artwork = kDefaultArtwork;
    setNeedsLayout();
}

void IconSurface::setItemID(const QString &id)
{
    if (id == m_itemID)
        return;
    m_itemID = id;
    m_nativeMergePreview = false;
    m_settlingMergeDrop = false;
    setNeedsLayout();
}

void IconSurface::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    m_captionTextWidth.reset();
    setNeedsLayout();
}

void IconSurface::setIconSize(qreal iconSize)
{
    if (iconSize == m_iconSize)
        return;
    m_iconSize = iconSize;
    setNeedsLayout();
}

void IconSurface::setShowName(bool show)
{
    if (show == m_showName)
        return;
    m_showName = show;
    setNeedsLayout();
}

void IconSurface::setShowRemoval(bool show)
{
    if (show == m_showRemoval)
        return;
    m_showRemoval = show;
    setNeedsLayout();
}

void IconSurface::setIsFolder(bool isFolder)
{
    if (isFolder == m_isFolder)
        return;
    m_isFolder = isFolder;
    setNeedsLayout();
}

void IconSurface::setFolderImages(const QList<QPixmap> &images)
{
    const auto samePicture = [](const QPixmap &a, const QPixmap &b) { return a.cacheKey() == b.cacheKey(); };
    if (std::equal(images.begin(), images.end(), m_folderImages.begin(), m_folderImages.end(), samePicture))
        return;
    m_folderImages = images;
    setNeedsLayout();
}

void IconSurface::setMergePreview(bool preview)
{
    if (preview == m_mergePreview)
        return;
    m_mergePreview = preview;
    setNeedsLayout();
}

void IconSurface::setEditing(bool editing)
{
    const bool changed = editing != m_editing;
    m_editing = editing;
    if (editing) {
        setHovered(false);
        m_removal->setVisible(m_showRemoval && !mergePreviewShows());
    } else {
        m_removal->hide();
    }
    if (changed)
        setNeedsLayout();
    // The motion follows the preferences too (reduced motion), which may have changed since.
    if (!editing || !changed)
        synchronizeEditMotion();
}

void IconSurface::setNativeMergePreview(bool preview)
{
    if (preview == m_nativeMergePreview)
        return;
    m_nativeMergePreview = preview;
    setNeedsLayout();
    layoutIfNeeded();
}

void IconSurface::setMergeDropSettling(bool settling)
{
    if (settling == m_settlingMergeDrop)
        return;
    m_settlingMergeDrop = settling;
    setNeedsLayout();
    layoutIfNeeded();
}

bool IconSurface::mergePreviewShows() const
{
    return !m_settlingMergeDrop && (m_mergePreview || m_nativeMergePreview);
}

int IconSurface::folderState() const
{
    return IconCellMetrics::folderState(m_isFolder, mergePreviewShows());
}

void IconSurface::setPresentedOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    m_removal->setPresentedOpacity(opacity);
    update();
}

// --- Geometry ------------------------------------------------------------------------------

void IconSurface::setCellGeometry(const QRectF &frame)
{
    const QRect geometry = overflowGeometry(frame);
    // The same cell again lays out the same: its drawn content stays.
    if (geometry == this->geometry() && frame.size() == m_cellSize
        && frame.topLeft() - QPointF(geometry.topLeft()) == m_cellOrigin)
        return;
    m_cellOrigin = frame.topLeft() - QPointF(geometry.topLeft());
    m_cellSize = frame.size();
    setGeometry(geometry);
    setNeedsLayout();
}

void IconSurface::resizeEvent(QResizeEvent *)
{
    // A plain resize (not through setCellGeometry) keeps the room around the bounds.
    const QSizeF expected = m_cellSize + QSizeF(2 * kOverflow, 2 * kOverflow);
    if (std::abs(expected.width() - width()) > 1 || std::abs(expected.height() - height()) > 1) {
        m_cellOrigin = QPointF(kOverflow, kOverflow);
        m_cellSize = QSizeF(std::max(0.0, width() - 2 * kOverflow), std::max(0.0, height() - 2 * kOverflow));
    }
    setNeedsLayout();
}

QRectF IconSurface::toWidget(const QRectF &designRect) const
{
    return DesignCoordinates::toQt(designRect, m_cellSize.height()).translated(m_cellOrigin);
}

QPointF IconSurface::toDesign(QPointF widgetPoint) const
{
    return DesignCoordinates::toDesign(widgetPoint - m_cellOrigin, m_cellSize.height());
}

QRectF IconSurface::iconRectInDesign() const
{
    return IconCellMetrics::iconRect(m_cellSize, m_iconSize);
}

QRectF IconSurface::artworkRectInDesign() const
{
    return IconCellMetrics::artworkRect(iconRectInDesign(), m_picture.artwork);
}

qreal IconSurface::captionTextWidth() const
{
    if (!m_captionTextWidth)
        m_captionTextWidth = QFontMetricsF(captionFont()).horizontalAdvance(m_caption);
    return *m_captionTextWidth;
}

QRectF IconSurface::captionRectInDesign() const
{
    return IconCellMetrics::captionRect(m_cellSize, captionTextWidth());
}

QRectF IconSurface::badgeFrameInDesign() const
{
    return badgeFrame(artworkRectInDesign());
}

QRectF IconSurface::iconRect() const
{
    return toWidget(iconRectInDesign());
}

QRectF IconSurface::artworkRect() const
{
    return toWidget(artworkRectInDesign());
}

QRectF IconSurface::captionRect() const
{
    return toWidget(captionRectInDesign());
}

QRectF IconSurface::folderContainerRect() const
{
    return toWidget(IconCellMetrics::folderContainerRect(iconRectInDesign()));
}

QRectF IconSurface::removalRect() const
{
    return m_removal->frame();
}

QRectF IconSurface::folderDropRect(int index) const
{
    if (!m_folderArtwork)
        return iconRect();
    return m_folderArtwork->thumbnailRect(std::clamp(index, 0, 3))
        .translated(m_folderArtwork->frame().topLeft());
}

QWidget *IconSurface::target(QPointF point) const
{
    const QPointF p = toDesign(point);
    if (m_editing && m_showRemoval && !mergePreviewShows()
        && contains(badgeHitFrame(badgeFrameInDesign()), p))
        return m_removal;
    if (contains(iconHitRect(iconRectInDesign()), p))
        return const_cast<IconSurface *>(this);
    if (m_showName && contains(captionRectInDesign(), p))
        return const_cast<IconSurface *>(this);
    return nullptr;
}

// --- Layout --------------------------------------------------------------------------------

void IconSurface::setNeedsLayout()
{
    m_needsLayout = true;
    m_contentPicture = QPixmap();
    update();
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_layoutQueued = false;
            layoutIfNeeded();
        },
        Qt::QueuedConnection);
}

void IconSurface::layoutIfNeeded()
{
    if (m_needsLayout)
        layout();
}

QRectF IconSurface::presentedIconFrame(double now) const
{
    const QRectF to = iconRectInDesign();
    const double progress = m_iconMove.presented(now);
    if (progress >= 1 || m_iconFrameFrom.isNull())
        return toWidget(to);
    const auto mix = [progress](qreal a, qreal b) { return a + (b - a) * progress; };
    return toWidget(QRectF(mix(m_iconFrameFrom.x(), to.x()), mix(m_iconFrameFrom.y(), to.y()),
        mix(m_iconFrameFrom.width(), to.width()), mix(m_iconFrameFrom.height(), to.height())));
}

void IconSurface::layout()
{
    m_needsLayout = false;
    const double now = m_clock.now();
    const QRectF icon = iconRectInDesign();
    const bool preview = mergePreviewShows();
    const int state = folderState();
    const bool stateChanged = m_previousFolderState && *m_previousFolderState != state;

    // What shows before anything moves, for the folder-state animations.
    const QRectF oldIconFrame
        = DesignCoordinates::toDesign(presentedIconFrame(now).translated(-m_cellOrigin), m_cellSize.height());
    const bool hadArtwork = m_folderArtwork != nullptr;
    const double oldArtworkWidth = hadArtwork ? m_folderArtwork->boundsSize().width() : 0;
    const double oldArtworkScale = hadArtwork ? m_folderArtwork->presentedScale(now) : 1;
    const double oldArtworkOpacity = hadArtwork ? m_folderArtwork->presentedOpacity(now) : 0;

    const QRectF container = IconCellMetrics::folderContainerRect(icon);
    const QRectF base = m_isFolder ? container : artworkRectInDesign();
    if (state != 0 && !m_folderArtwork) {
        // Drawn by this cell inside its wiggling content, never on its own.
        m_folderArtwork = new FolderArtworkView(m_clock, this);
        m_folderArtwork->hide();
        connect(m_folderArtwork, &FolderArtworkView::motionStarted, this, &IconSurface::wakeMotion);
    } else if (state == 0 && m_folderArtwork) {
        delete m_folderArtwork;
        m_folderArtwork = nullptr;
    }

    if (m_folderArtwork) {
        const QRectF frame = toWidget(folderArtworkFrame(preview, container, base));
        m_folderArtwork->setFrame(frame);
        m_folderArtwork->setThumbnailContentRect(toWidget(container).translated(-frame.topLeft()));
        m_folderArtwork->setImages(m_isFolder ? m_folderImages : QList<QPixmap>());
        m_folderArtwork->setMergePreview(preview);
        if (stateChanged && !MotionPreferences::shared().reduceMotion())
            animateFolderStateChange(
                oldIconFrame, hadArtwork, oldArtworkWidth, oldArtworkScale, oldArtworkOpacity);
    }

    // A hovered folder carries its hover scale on the artwork, an application on its icon.
    if (m_isFolder && m_hovered && m_folderArtwork) {
        m_iconScale.remove(kHoverKey);
        m_iconScale.setValue(1);
        if (m_folderArtwork->hoverScale() != kHoverScale)
            m_folderArtwork->setHoverScale(kHoverScale, false);
    } else if (!m_isFolder && m_folderArtwork && m_folderArtwork->hoverScale() != 1) {
        m_folderArtwork->setHoverScale(1, false);
    }
    m_previousFolderState = state;

    m_removal->setFrame(toWidget(badgeFrameInDesign()));
    m_removal->setVisible(m_editing && m_showRemoval && !preview);
    const QString removalName = QStringLiteral("卸载“") + m_caption + QStringLiteral("”");
    m_removal->setAccessibleName(removalName);
    m_removal->setToolTip(removalName);

    synchronizeEditMotion();
    update();
}

void IconSurface::animateFolderStateChange(const QRectF &oldIconFrame, bool hadArtwork,
    double oldArtworkWidth, double oldArtworkScale, double oldArtworkOpacity)
{
    const double newWidth = m_folderArtwork->boundsSize().width();
    if (hadArtwork && newWidth > 0)
        m_folderArtwork->animateContainerResize(oldArtworkScale * oldArtworkWidth / newWidth);
    if (oldIconFrame != iconRectInDesign()) {
        m_iconFrameFrom = oldIconFrame;
        m_iconMove.setValue(1);
        const double now = m_clock.now();
        m_iconMove.add(kThumbnailKey,
            Animation::basic(0, 1, kThumbnailDuration, kStateChangeCurve).beginningAt(now), now);
    }
    m_folderArtwork->animateReveal(hadArtwork ? oldArtworkOpacity : 0);
    wakeMotion();
}

// --- Motion --------------------------------------------------------------------------------

void IconSurface::synchronizeEditMotion()
{
    if (m_editing && !MotionPreferences::shared().reduceMotion()) {
        if (!isVisible() || m_cellSize.width() <= 0 || m_cellSize.height() <= 0 || m_wiggle)
            return;
        m_wiggle.emplace(m_itemID, m_clock.now());
        wakeMotion();
        return;
    }
    if (!m_wiggle)
        return;
    m_wiggle.reset();
    m_contentPicture = QPixmap();
    m_removal->setMotion(QTransform());
    update();
}

QTransform IconSurface::contentTransform(double now) const
{
    if (!m_wiggle)
        return QTransform();
    return ProjectiveTransform::toQTransform(m_wiggle->transform(now), cellBounds().center());
}

bool IconSurface::hoverBlockedBySpin(double now) const
{
    if (m_isFolder)
        return m_folderArtwork && m_folderArtwork->angleProperty().has(PageRotationTarget::kSpinKey, now);
    return m_iconAngle.has(PageRotationTarget::kSpinKey, now);
}

void IconSurface::setHovered(bool hovered)
{
    const bool wanted = hovered && !m_editing && !m_press.isDragging() && !hoverBlockedBySpin(m_clock.now());
    if (wanted == m_hovered)
        return;
    m_hovered = wanted;
    applyHoverScale(true);
}

void IconSurface::applyHoverScale(bool animated)
{
    const double target = m_hovered ? kHoverScale : 1.0;
    if (m_isFolder) {
        if (m_folderArtwork)
            m_folderArtwork->setHoverScale(target, animated);
        return;
    }
    const double now = m_clock.now();
    const double current = m_iconScale.presented(now);
    m_iconScale.setValue(target);
    if (animated && std::abs(current - target) > 0.001)
        m_iconScale.add(kHoverKey,
            Animation::basic(current, target, kHoverDuration, TimingFunction::easeOut()).beginningAt(now),
            now);
    else
        m_iconScale.remove(kHoverKey);
    wakeMotion();
}

void IconSurface::prepareForPageRotation()
{
    if (!m_hovered)
        return;
    m_hovered = false;
    applyHoverScale(false);
}

QList<PageRotationTarget> IconSurface::pageRotationTargets()
{
    if (m_isFolder) {
        if (!m_folderArtwork)
            return {};
        FolderArtworkView *artwork = m_folderArtwork;
        return {PageRotationTarget(
            artwork, &artwork->angleProperty(), [artwork] { Q_EMIT artwork->motionStarted(); }, artwork)};
    }
    return {PageRotationTarget(this, &m_iconAngle, [this] { wakeMotion(); })};
}

void IconSurface::stop()
{
    m_pointerCaptured = false;
    m_holdTimer.stop();
    m_press.cancelPress();
    m_wiggle.reset();
    m_contentPicture = QPixmap();
    m_iconScale.removeAll();
    m_iconScale.setValue(1);
    m_iconAngle.removeAll();
    m_iconAngle.setValue(0);
    m_iconMove.removeAll();
    m_iconMove.setValue(1);
    m_hovered = false;
    if (m_folderArtwork)
        m_folderArtwork->resetMotion();
    m_removal->setMotion(QTransform());
    m_frames.sleep();
    update();
}

void IconSurface::wakeMotion()
{
    m_contentPicture = QPixmap();
    update();
    if (isVisible())
        m_frames.wake();
}

bool IconSurface::isMoving(double now) const
{
    return m_wiggle || m_iconScale.isAnimating(now) || m_iconAngle.isAnimating(now)
        || m_iconMove.isAnimating(now) || (m_folderArtwork && m_folderArtwork->isAnimating(now));
}

bool IconSurface::stepMotion(double now)
{
    update();
    m_removal->setMotion(contentTransform(now));
    return isMoving(now);
}

void IconSurface::showEvent(QShowEvent *)
{
    setNeedsLayout();
    // Frames run only for a cell that moves: a still cell shown with a new page (every search
    // keystroke shows a page of them) would otherwise be painted a second time on the next frame.
    // A cell laid out before it had a window starts its wiggle now.
    if (isMoving(m_clock.now()))
        wakeMotion();
    else
        synchronizeEditMotion();
}

void IconSurface::hideEvent(QHideEvent *)
{
    m_frames.sleep();
}

// --- Pointer -------------------------------------------------------------------------------

void IconSurface::pointerMoved(QPointF point)
{
    // Hover follows the pointer only in the active window.
    if (!isActiveWindow())
        return;
    setHovered(contains(iconRectInDesign(), toDesign(point)));
}

void IconSurface::pointerExited()
{
    if (!m_hovered)
        return;
    m_hovered = false;
    applyHoverScale(true);
}

void IconSurface::enterEvent(QEnterEvent *event)
{
    pointerMoved(event->position());
}

void IconSurface::leaveEvent(QEvent *)
{
    pointerExited();
}

void IconSurface::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        pointerExited();
    QWidget::changeEvent(event);
}

void IconSurface::catchUpHold()
{
    if (!m_press.fireHoldIfDue(m_clock.now(), window()->isVisible()))
        return;
    if (const auto hold = onHold)
        hold();
}

void IconSurface::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || target(event->position()) != this) {
        event->ignore();
        return;
    }
    m_pointerCaptured = true;
    m_press.press(event->scenePosition(), m_clock.now());
    m_holdTimer.start(int(std::ceil(IconPressTracker::kHoldDelay * 1000)));
    event->accept();
}

void IconSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        pointerMoved(event->position());
        return;
    }
    // A press the cell let pass belongs to the page beneath, with its moves.
    if (!m_pointerCaptured) {
        event->ignore();
        return;
    }
    if (!m_press.isPressed())
        return;
    const QPointer<IconSurface> self(this);
    catchUpHold();
    if (self && m_press.movesIntoDrag(event->scenePosition(), !image().isNull()))
        startDrag(*event);
}

void IconSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pointerCaptured) {
        event->ignore();
        return;
    }
    m_pointerCaptured = false;
    m_holdTimer.stop();
    const QPointer<IconSurface> self(this);
    catchUpHold();
    if (!self)
        return;
    if (m_press.release()) {
        if (const auto click = onClick)
            click();
    }
}

// --- Drags ---------------------------------------------------------------------------------

bool IconSurface::isApplicationFile(const QString &itemID)
{
    return ApplicationLauncher::isBundlePath(itemID) || ApplicationLauncher::isDesktopEntryPath(itemID);
}

QMimeData *IconSurface::dragMimeData(const QString &itemID, const QString &listedFile)
{
    auto *data = new QMimeData;
    data->setText(itemID);
    if (isApplicationFile(itemID))
        data->setUrls({QUrl::fromLocalFile(listedFile)});
    return data;
}

void IconSurface::startDrag(const QMouseEvent &event)
{
    m_holdTimer.stop();
    m_press.beginDrag();
    setHovered(false);
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *handler = dynamic_cast<IconDragHandler *>(ancestor)) {
            handler->beginIconDrag(*this, image(), event);
            return;
        }
    }

    const QPointer<IconSurface> self(this);
    if (const auto begin = onDragBegin)
        begin();
    if (!self)
        return;
    const QRectF icon = iconRect();
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap
        = image().scaled((icon.size() * ratio).toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    runSystemDrag(
        dragMimeData(m_itemID, listedFile()), pixmap, (event.position() - icon.topLeft()).toPoint());
}

bool IconSurface::beginExternalApplicationDrag(QPointF point)
{
    if (!isApplicationFile(m_itemID) || image().isNull() || !isVisible())
        return false;
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap
        = image().scaled(QSize(int(std::lround(m_iconSize * ratio)), int(std::lround(m_iconSize * ratio))),
            Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    const QPoint hotSpot(int(m_iconSize / 2), int(m_iconSize / 2));
    m_press.beginDrag();
    // Started from the caller's own event handling, which must be able to return first.
    QMetaObject::invokeMethod(
        this,
        [this, pixmap, hotSpot] {
            auto *data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(listedFile())});
            runSystemDrag(data, pixmap, hotSpot);
        },
        Qt::QueuedConnection);
    Q_UNUSED(point);
    return true;
}

void IconSurface::runSystemDrag(QMimeData *data, const QPixmap &pixmap, QPoint hotSpot)
{
    const QPointer<IconSurface> self(this);
    const QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(pixmap);
    drag->setHotSpot(hotSpot);
    const Qt::DropAction action = drag->exec(kSystemDragActions, Qt::CopyAction);
    // Only a drop onto one of the launcher's own targets moves the item.
    const bool moved = action != Qt::IgnoreAction && drag && drag->target() != nullptr;
    if (self)
        systemDragEnded(moved);
}

void IconSurface::systemDragEnded(bool moved)
{
    m_press.finishDrag();
    const QPointer<IconSurface> self(this);
    if (const auto end = onDragEnd)
        end(moved);
    if (!self)
        return;
    if (const auto finish = std::exchange(onExternalDragFinish, nullptr))
        finish();
}

void IconSurface::finishInternalDrag()
{
    m_press.finishDrag();
}

void IconSurface::removeAction()
{
    if (const auto remove = onRemove)
        remove();
}

// --- Drawing -------------------------------------------------------------------------------

const IconSurface::DrawnCaption &IconSurface::drawnCaption() const
{
    const QRectF line = captionFrame(m_cellSize);
    const qreal ratio = devicePixelRatioF();
    // Asked on every paint: the caption at hand is told by its inputs, without building a key.
    const CaptionInputs inputs {m_caption, line.width(), ratio};
    if (inputs == m_captionInputs)
        return m_drawnCaption;
    m_captionInputs = inputs;
    const QString key = m_caption + QLatin1Char('\n') + QString::number(line.width()) + QLatin1Char('\n')
        + QString::number(ratio);

    const QFont font = captionFont();
    // Captions come back as a search narrows and widens, or as pages are built again: each is
    // drawn (with its blurred shadow) once and shared by the cells that show it.
    static QCache<QString, DrawnCaption> drawnCaptions(4 * 1024 * 1024);
    const QString sharedKey = key + QLatin1Char('\n') + font.key();
    if (const DrawnCaption *drawn = drawnCaptions.object(sharedKey)) {
        m_drawnCaption = *drawn;
        return m_drawnCaption;
    }
    const QString text = QFontMetricsF(font).elidedText(m_caption, Qt::ElideRight, line.width());
    const QSizeF size(line.width() + 2 * kCaptionShadowRoom, line.height() + 2 * kCaptionShadowRoom);
    const QSize pixels = (size * ratio).toSize();
    const QRectF textRect(kCaptionShadowRoom, kCaptionShadowRoom, line.width(), line.height());
    const auto drawText = [&](QImage &image, const QColor &colour, QPointF offset) {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(textRect.translated(offset), Qt::AlignHCenter | Qt::AlignTop, text);
    };

    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(ratio);
    shadow.fill(Qt::transparent);
    // Black at 22 %, softened by 1.5 points, 1 point below the text.
    drawText(shadow, Qt::black, QPointF(0, 1));
    // The line is as wide as the tile, the text mostly much narrower: only the columns the
    // text and its softened shadow reach are kept (with a transparent column either side, so
    // that a turned or scaled caption samples the same edge), which makes the picture, its
    // blur and every drawing of it several times smaller. Transparent columns blur to
    // transparent, so the columns kept come out exactly as in the whole line.
    const int radius = int(std::lround(0.75 * ratio));
    const QRect columns = inkedColumns(shadow, 2 * radius + 1);
    shadow = BoxBlur::blurred(shadow.copy(columns), radius);
    shadow.setDevicePixelRatio(ratio);

    QImage caption(columns.size(), QImage::Format_ARGB32_Premultiplied);
    caption.setDevicePixelRatio(ratio);
    caption.fill(Qt::transparent);
    {
        QPainter painter(&caption);
        painter.setOpacity(0.22);
        painter.drawImage(QPointF(0, 0), shadow);
    }
    drawText(caption, Qt::white, QPointF(-columns.x() / ratio, 0));
    m_drawnCaption = {QPixmap::fromImage(caption), columns.x() / ratio};
    drawnCaptions.insert(
        sharedKey, new DrawnCaption(m_drawnCaption), qint64(columns.width()) * columns.height() * 4);
    return m_drawnCaption;
}

QRectF IconSurface::captionPictureRect() const
{
    const DrawnCaption &drawn = drawnCaption();
    const QRectF line = toWidget(captionFrame(m_cellSize));
    return QRectF(line.topLeft() - QPointF(kCaptionShadowRoom - drawn.left, kCaptionShadowRoom),
        drawn.pixmap.deviceIndependentSize());
}

bool IconSurface::keepsContentPicture() const
{
    // A still icon and caption are two copies of pictures the cell holds already, no dearer
    // than a copy of one picture of both: a picture kept for every cell of the live pages
    // would be memory spent for nothing. A wiggle turns the content, where one picture is
    // resampled in a fraction of the time of its parts, and a folder's artwork is drawn from
    // shapes and mini-icons.
    return m_wiggle || m_folderArtwork;
}

bool IconSurface::contentMoves(double now) const
{
    return m_iconScale.isAnimating(now) || m_iconAngle.isAnimating(now) || m_iconMove.isAnimating(now)
        || (m_folderArtwork && m_folderArtwork->isAnimating(now));
}

void IconSurface::paintContent(QPainter &painter, double now) const
{
    // The icon's and the caption's pictures are transparent at their edges: drawn without
    // antialiasing they come out the same, and turned (a spin, the wiggle) they are resampled
    // in plain spans instead of through coverage masks, which costs a fraction. The folder
    // artwork smooths its own shapes.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_folderArtwork) {
        painter.save();
        painter.translate(m_folderArtwork->frame().topLeft());
        m_folderArtwork->paint(painter, now);
        painter.restore();
    }
    if (!m_isFolder && !image().isNull()) {
        const QRectF frame = presentedIconFrame(now);
        const double scale = m_iconScale.presented(now);
        const double angle = m_iconAngle.presented(now);
        painter.save();
        if (scale != 1 || angle != 0) {
            painter.setTransform(
                ProjectiveTransform::toQTransform(
                    Transform3D::rotation(angle, 0, 0, 1) * Transform3D::scale(scale, scale), frame.center()),
                true);
        }
        // Drawn in tiles and without its empty margins, the picture stays cheap when it is
        // scaled or turned.
        if (!m_inkedPart)
            m_inkedPart = PixmapTiles::inkedPart(image().toImage());
        const QRectF fitted = aspectFit(image().deviceIndependentSize(), frame);
        const QSizeF perPixel(fitted.width() / image().width(), fitted.height() / image().height());
        const QRectF inked(*m_inkedPart);
        PixmapTiles::draw(painter,
            QRectF(fitted.left() + inked.left() * perPixel.width(),
                fitted.top() + inked.top() * perPixel.height(), inked.width() * perPixel.width(),
                inked.height() * perPixel.height()),
            image(), inked);
        painter.restore();
    }
    if (m_showName && !m_caption.isEmpty()) {
        painter.drawPixmap(captionPictureRect().topLeft(), drawnCaption().pixmap);
    }
}

QRectF IconSurface::contentBounds(double now) const
{
    QRectF bounds;
    if (m_folderArtwork)
        bounds = m_folderArtwork->contentsTransform(now)
                     .mapRect(QRectF(QPointF(0, 0), m_folderArtwork->boundsSize()))
                     .translated(m_folderArtwork->frame().topLeft());
    if (!m_isFolder && !image().isNull()) {
        const QRectF frame = presentedIconFrame(now);
        QSizeF half = frame.size() / 2 * m_iconScale.presented(now);
        // A turned icon stays within the circle around its corners.
        if (m_iconAngle.presented(now) != 0)
            half = QSizeF(1, 1) * std::hypot(half.width(), half.height());
        bounds |= QRectF(frame.center() - QPointF(half.width(), half.height()), half * 2);
    }
    if (m_showName && !m_caption.isEmpty()) {
        bounds |= captionPictureRect();
    }
    return bounds;
}

void IconSurface::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0 || m_cellSize.isEmpty())
        return;
    const double now = m_clock.now();
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(contentTransform(now));
    if (contentMoves(now) || !keepsContentPicture()) {
        m_contentPicture = QPixmap();
        paintContent(painter, now);
        return;
    }
    // Content at rest is drawn once and then moved as one picture: a wiggling page turns
    // each cell's picture rather than drawing its parts anew every frame. The picture holds
    // only what is drawn, since every pixel of it is resampled on every frame.
    const qreal ratio = devicePixelRatioF();
    if (m_contentPicture.isNull() || m_contentPicture.devicePixelRatio() != ratio) {
        m_contentOrigin = contentBounds(now).toAlignedRect().intersected(rect());
        m_contentPicture = QPixmap(m_contentOrigin.size() * ratio);
        m_contentPicture.setDevicePixelRatio(ratio);
        m_contentPicture.fill(Qt::transparent);
        QPainter picture(&m_contentPicture);
        picture.translate(-m_contentOrigin.topLeft());
        paintContent(picture, now);
    }
    painter.drawPixmap(m_contentOrigin.topLeft(), m_contentPicture);
}
