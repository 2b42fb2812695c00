/*
 * Draws and hit-tests one selectable icon tile, with every position taken from IconChoiceMetrics
 * so that size hint, painting and clicks agree. The setters only store state and ask for a
 * repaint, or for a new layout when the least width changes. The scaled thumbnail is made during
 * painting, when the device pixel ratio is known, and kept until the picture or the ratio changes.
 */
#include "settings/IconChoiceButton.h"

#include "settings/ApplicationIconChoices.h"
#include "settings/IconChoiceMetrics.h"
#include "settings/IconPanelStyle.h"
#include "views/LauncherInk.h"
#include "views/SystemFont.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

namespace {

// A filled disc with a check mark cut out of it, filling `box`.
QPainterPath checkmarkCircle(const QRectF &box)
{
    QPainterPath disc;
    disc.addEllipse(box);
    // The tick is given in fractions of the width, so it scales with the box: at 15 points it runs
    // (4.2, 7.8), (6.6, 10.05), (10.8, 5.25) with a stroke 1.8 wide.
    const qreal s = box.width();
    QPainterPath tick;
    tick.moveTo(box.left() + s * 0.28, box.top() + s * 0.52);
    tick.lineTo(box.left() + s * 0.44, box.top() + s * 0.67);
    tick.lineTo(box.left() + s * 0.72, box.top() + s * 0.35);
    QPainterPathStroker stroker;
    stroker.setWidth(s * 0.12);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The tick is a hole and not a second colour, so the tile's background shows through it.
    return disc.subtracted(stroker.createStroke(tick));
}

} // namespace

IconChoiceButton::IconChoiceButton(const QString &title, AppIconStyle style, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(title);
    setAccessibleName(ApplicationIconChoices::accessibleName(title));
    setFont(SystemFont::of(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void IconChoiceButton::setThumbnail(const QImage &thumbnail)
{
    // Read before the new picture is stored, to tell whether the title moves. The custom style
    // always has the place, so only the other styles need a new layout, when going between no
    // picture and some picture.
    const bool hadPlace = showsThumbnailPlace();
    m_thumbnail = thumbnail;
    m_scaledThumbnail = QImage();
    if (showsThumbnailPlace() != hadPlace)
        updateGeometry();
    update();
}

void IconChoiceButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

bool IconChoiceButton::showsThumbnailPlace() const
{
    return !m_thumbnail.isNull() || m_style == AppIconStyle::Custom;
}

QSize IconChoiceButton::sizeHint() const
{
    return minimumSizeHint();
}

QSize IconChoiceButton::minimumSizeHint() const
{
    // Both sizes are rounded up, so that a fraction of a point lost does not elide a title that
    // should just fit.
    const qreal titleWidth = fontMetrics().horizontalAdvance(text());
    return QSize(int(std::ceil(IconChoiceMetrics::minimumWidth(titleWidth, showsThumbnailPlace()))),
        int(std::ceil(IconChoiceMetrics::choiceHeight())));
}

bool IconChoiceButton::hitButton(const QPoint &position) const
{
    // A QPoint names a whole pixel; the half added tests its centre against the rounded outline.
    return IconChoiceMetrics::choiceContains(QSizeF(size()), QPointF(position) + QPointF(0.5, 0.5));
}

void IconChoiceButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void IconChoiceButton::paintEvent(QPaintEvent *)
{
    using namespace IconChoiceMetrics;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF choice(rect());
    const QPalette &colours = palette();

    QColor background = m_selected ? IconPanelStyle::accent(colours) : LauncherInk::white();
    background.setAlphaF(float(m_selected ? kSelectedFillOpacity : kFillOpacity));
    painter.fillPath(choiceShape(choice), background);

    const QRectF thumbnail = thumbnailRect(choice);
    if (!m_thumbnail.isNull()) {
        const qreal ratio = devicePixelRatioF();
        // At a ratio of 2 the side is 84 pixels, drawn as 42 points. A 200 × 100 picture becomes
        // 84 × 42 pixels, that is 42 × 21 points, centred in the square below.
        if (m_scaledThumbnail.isNull() || m_scaledRatio != ratio) {
            const int side = int(std::ceil(kThumbnailSide * ratio));
            // Scaled to fit the square, as the picture stands.
            m_scaledThumbnail = m_thumbnail.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_scaledThumbnail.setDevicePixelRatio(ratio);
            m_scaledRatio = ratio;
        }
        const QSizeF drawn = m_scaledThumbnail.deviceIndependentSize();
        QPainterPath clip;
        clip.addRoundedRect(thumbnail, kThumbnailRadius, kThumbnailRadius);
        // The clip rounds the picture's corners; it must be undone before the title and the mark
        // are drawn outside it.
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(QRectF(thumbnail.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn),
            m_scaledThumbnail);
        painter.restore();
    } else if (m_style == AppIconStyle::Custom) {
        // Qt counts dash lengths in pen widths, hence the divisions. The half-width inset keeps
        // the whole stroke inside the thumbnail's square.
        QPen dashes(LauncherInk::white(kPlaceholderOpacity), kDashWidth);
        dashes.setDashPattern({kDashLength / kDashWidth, kDashGap / kDashWidth});
        painter.setPen(dashes);
        painter.setBrush(Qt::NoBrush);
        const qreal inset = kDashWidth / 2;
        painter.drawRoundedRect(thumbnail.adjusted(inset, inset, -inset, -inset), kThumbnailRadius - inset,
            kThumbnailRadius - inset);
    }

    const qreal left = titleLeft(choice, showsThumbnailPlace());
    const QRectF check = checkmarkRect(choice);
    // Mirrors the sum in minimumWidth: a tile 152 wide with a thumbnail has its mark at 129, so
    // the title runs from 59 to 109.
    const qreal right = check.left() - kContentSpacing - kMinTitleGap - kContentSpacing;
    painter.setPen(LauncherInk::white());
    painter.setFont(font());
    // In a tile narrower than its least width the right bound can fall left of the title's start;
    // the width is then held at 0.
    const QRectF titleBox(left, choice.top(), std::max<qreal>(0, right - left), choice.height());
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(text(), Qt::ElideRight, int(titleBox.width())));

    if (m_selected)
        painter.fillPath(checkmarkCircle(check), IconPanelStyle::accent(colours));
}
