#include "views/PageReorderCard.h"

#include "platform/PictureArena.h"
#include "views/LauncherDim.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

const QString PageReorderCard::kDeleteTitle = QStringLiteral("删除空白页");

namespace {

// The round white button with a dark x-mark in a page card's corner.
class DeleteButton : public QAbstractButton
{
public:
    explicit DeleteButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setToolTip(PageReorderCard::kDeleteTitle);
        setAccessibleName(PageReorderCard::kDeleteTitle);
    }

protected:
    bool hitButton(const QPoint &position) const override
    {
        const QPointF centre = QRectF(rect()).center();
        const QPointF d = QPointF(position) + QPointF(0.5, 0.5) - centre;
        return std::hypot(d.x(), d.y()) <= width() / 2.0;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.95f, 0.95f, 0.95f, isDown() ? 0.75f : 0.92f));
        painter.drawEllipse(circle);
        // The x-mark of a 10-point semibold symbol.
        const qreal half = 10 * 0.36;
        const QPointF c = circle.center();
        painter.setPen(QPen(QColor(72, 72, 74), 1.9, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
        painter.drawLine(c + QPointF(-half, half), c + QPointF(half, -half));
    }
};

// What assistive technology sees of a card: a button with a label, a value, the press and
// the card's own actions (the widget interface already offers actions; these replace them).
class CardAccessible : public QAccessibleWidget
{
public:
    explicit CardAccessible(PageReorderCard *card)
        : QAccessibleWidget(card, QAccessible::Button)
    { }

    PageReorderCard *card() const { return static_cast<PageReorderCard *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return card()->accessibleValue();
        return QAccessibleWidget::text(t);
    }

    // Its content is a picture, not parts to explore.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override
    {
        QStringList names {pressAction()};
        for (const auto &action : card()->accessibilityActions())
            names << action.name;
        return names;
    }

    void doAction(const QString &name) override
    {
        if (!card()->isEnabled())
            return;
        if (name == pressAction()) {
            card()->accessibilityPress();
            return;
        }
        for (const auto &action : card()->accessibilityActions()) {
            if (action.name == name) {
                // A copy: the action may rebuild the card's actions.
                const auto perform = action.perform;
                if (perform)
                    perform();
                return;
            }
        }
    }
};

QAccessibleInterface *cardAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("PageReorderCard") && object && object->isWidgetType())
        return new CardAccessible(static_cast<PageReorderCard *>(object));
    return nullptr;
}

} // namespace

PageReorderCard::PageReorderCard(QWidget *parent)
    : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&cardAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setAttribute(Qt::WA_NoSystemBackground);
    m_deleteButton = new DeleteButton(this);
    m_deleteButton->setGeometry((kDeleteButtonFrame.translated(kBleed, kBleed)).toRect());
    m_deleteButton->hide();
    connect(m_deleteButton, &QAbstractButton::clicked, this, &PageReorderCard::deletePressed);
}

void PageReorderCard::setContent(Content content)
{
    m_content = std::move(content);
    // Rendered when the card is next painted: the cards of a long overview that lie beyond
    // the scrolled area cost nothing until they show.
    m_rendering = QPixmap();
    m_renewed = false;
    update();
}

void PageReorderCard::renewContent(Content content)
{
    m_content = std::move(content);
    m_renewed = true;
    update();
}

void PageReorderCard::render()
{
    const qreal ratio = devicePixelRatioF();
    const bool renewed = std::exchange(m_renewed, false);
    if (!m_content || size().isEmpty()) {
        m_rendering = QPixmap();
        return;
    }
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (renewed && m_rendering.size() == pixels && qFuzzyCompare(m_rendering.devicePixelRatio(), ratio)) {
        m_rendering.fill(Qt::transparent);
    } else if (m_arena) {
        m_rendering = QPixmap::fromImage(m_arena->transparentImage(pixels), Qt::NoFormatConversion);
    } else {
        m_rendering = QPixmap(pixels);
        m_rendering.fill(Qt::transparent);
    }
    m_rendering.setDevicePixelRatio(ratio);
    QPainter painter(&m_rendering);
    m_content(painter, QRectF(kBleed, kBleed, m_slot.width(), m_slot.height()));
    ++m_renderCount;
}

QPixmap PageReorderCard::contentPicture() const
{
    if (!m_content || m_slot.isEmpty())
        return QPixmap();
    const qreal ratio = devicePixelRatioF();
    QPixmap picture((m_slot.size() * ratio).toSize());
    if (picture.isNull())
        return picture;
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        m_content(painter, QRectF(QPointF(0, 0), m_slot.size()));
    }
    const QImage content = picture.toImage();
    QPixmap solid = QPixmap::fromImage(solidEdges(content, surroundings(content)));
    solid.setDevicePixelRatio(ratio);
    return solid;
}

QRegion PageReorderCard::shape(const QPixmap &picture)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int start = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool inside = x < image.width() && qAlpha(line[x]) > 0;
            if (inside && start < 0)
                start = x;
            else if (!inside && start >= 0) {
                region += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    const qreal ratio = picture.devicePixelRatio();
    return ratio == 1 ? region : QTransform::fromScale(1 / ratio, 1 / ratio).map(region);
}

QImage PageReorderCard::solidEdges(const QImage &picture, const QColor &backdrop)
{
    // Without a compositor the drag window is shaped by every pixel that is not wholly
    // transparent and shows each of them opaque: a soft shadow would show as a box around the
    // rounded card, and an edge pixel made opaque as it is (premultiplied, so over black)
    // as a dark fringe. A kept pixel is laid over the backdrop instead, which is what a
    // compositor would show there.
    constexpr int kFaintest = 64;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb below = backdrop.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            if (alpha < kFaintest) {
                line[x] = 0;
                continue;
            }
            const int rest = 255 - alpha;
            const auto over
                = [rest](int top, int bottom) { return std::min(255, top + (bottom * rest + 127) / 255); };
            line[x] = qRgba(over(qRed(pixel), qRed(below)), over(qGreen(pixel), qGreen(below)),
                over(qBlue(pixel), qBlue(below)), 255);
        }
    }
    return image;
}

QColor PageReorderCard::surroundings(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 red = 0, green = 0, blue = 0, count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < 255)
                continue;
            red += qRed(line[x]);
            green += qGreen(line[x]);
            blue += qBlue(line[x]);
            ++count;
        }
    }
    if (count == 0)
        return Qt::black;
    const double shown = (1 - LauncherDim::pageOverview) / double(count);
    return QColor(
        int(std::lround(red * shown)), int(std::lround(green * shown)), int(std::lround(blue * shown)));
}

bool PageReorderCard::accessibilityPress()
{
    return onPress ? onPress() : false;
}

void PageReorderCard::setAccessibility(
    const QString &label, const QString &value, QList<AccessibilityAction> actions)
{
    setAccessibleName(label);
    m_accessibleValue = value;
    m_actions = std::move(actions);
}

void PageReorderCard::setDeletable(bool deletable)
{
    m_deleteButton->setVisible(deletable);
}

QAbstractButton *PageReorderCard::deleteButton() const
{
    return m_deleteButton;
}

void PageReorderCard::deletePressed()
{
    if (onDelete)
        onDelete();
}

void PageReorderCard::move(const QRectF &slot, bool animated, bool hidden, double now, bool reduceMotion)
{
    const bool sameSlot = m_slot == slot;
    m_slot = slot;
    const QSize size = slot.size().toSize() + QSize(2 * int(kBleed), 2 * int(kBleed));
    // A card of a new size is painted anew when it is next shown.
    if (this->size() != size)
        resize(size);
    setVisible(!hidden);
    if (hidden || !animated || (!sameSlot && reduceMotion)) {
        m_x.jumpTo(slot.x());
        m_y.jumpTo(slot.y());
    } else if (!sameSlot) {
        m_x.animateTo(slot.x(), now, kMoveDuration, kMoveCurve);
        m_y.animateTo(slot.y(), now, kMoveDuration, kMoveCurve);
    }
    showAt(now);
}

QRectF PageReorderCard::presentedSlot(double now) const
{
    return QRectF(QPointF(m_x.presented(now), m_y.presented(now)), m_slot.size());
}

bool PageReorderCard::isSliding(double now) const
{
    return m_x.isAnimating(now) || m_y.isAnimating(now);
}

bool PageReorderCard::showAt(double now)
{
    const QPointF origin = presentedSlot(now).topLeft() - QPointF(kBleed, kBleed);
    QWidget::move(QPoint(int(std::lround(origin.x())), int(std::lround(origin.y()))));
    return isSliding(now);
}

void PageReorderCard::paintEvent(QPaintEvent *)
{
    // Painted anew for new content, and when the card changed its size or moved to a screen
    // of another pixel ratio since its content was last rendered.
    const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (m_content
        && (m_renewed || m_rendering.isNull() || m_rendering.size() != pixels
            || !qFuzzyCompare(m_rendering.devicePixelRatio(), devicePixelRatioF())))
        render();
    if (m_rendering.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_rendering);
}

// Clicks, drags and double clicks on a card belong to its surface.
void PageReorderCard::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void PageReorderCard::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}

void PageReorderCard::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}
