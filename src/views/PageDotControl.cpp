/*
 * Paints the page dots over a glass capsule that fades with the pointer, while one child button
 * per dot takes the clicks. Pointer events only report to the PageDotHover object; its change
 * signal leads to followHover(), which sets new animation targets and wakes the driver, whose
 * callback asks for repaints. The lists of buttons and scales run in parallel, and setCount()
 * keeps them the same length.
 */
#include "views/PageDotControl.h"

#include "motion/FrameClock.h"
#include "motion/Spring.h"
#include "motion/TimingFunction.h"
#include "views/GlassMetrics.h"
#include "views/LauncherInk.h"
#include "views/PageDotHover.h"
#include "views/PageDotMetrics.h"
#include "views/SearchGlass.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

// One dot's frame: takes clicks and the pointer; the control paints its face.
class PageDotControl::DotButton : public QAbstractButton
{
public:
    DotButton(PageDotControl &control, int index)
        : QAbstractButton(&control)
        , m_control(control)
        , m_index(index)
    {
        setFocusPolicy(Qt::NoFocus);
        setGeometry(PageDotMetrics::dotFrame(index).toRect());
        connect(this, &QAbstractButton::clicked, &control, [this] { Q_EMIT m_control.dotClicked(m_index); });
    }

protected:
    // The base class leaves painting pure virtual, so a body is required; an empty one lets the
    // dot painted by the control show through.
    void paintEvent(QPaintEvent *) override { }
    void enterEvent(QEnterEvent *event) override
    {
        if (m_control.m_hover)
            m_control.m_hover->enterDot(m_index);
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        if (m_control.m_hover)
            m_control.m_hover->leaveDot(m_index);
        QAbstractButton::leaveEvent(event);
    }

private:
    PageDotControl &m_control;
    // Stays the dot's position for life, because setCount() adds and removes dots only at the end
    // of the row.
    int m_index;
};

PageDotControl::PageDotControl(PageDotHover &hover, QWidget *parent, FrameClock *clock)
    : QWidget(parent)
    , m_hover(&hover)
    , m_driver(
          [this](double now) {
              // Asked for before the check, so the frame on which the motion ends is painted too.
              update();
              bool moving = m_glass.isAnimating(now);
              for (const AnimatedValue &scale : std::as_const(m_scales))
                  moving = moving || scale.isAnimating(now);
              return moving;
          },
          clock ? *clock : FrameClock::shared())
{
    // Without tracking, moves arrive only while a button is held, and the capsule test in
    // mouseMoveEvent() would miss a hovering pointer.
    setMouseTracking(true);
    setFixedSize(sizeHint());
    // Takes the present hover state without a fade; later changes are animated by followHover().
    m_glass.jumpTo(hover.controlHovered() ? 1 : 0);
    connect(&hover, &PageDotHover::changed, this, &PageDotControl::followHover);
}

void PageDotControl::setCount(int count)
{
    // A negative count is treated as no dots.
    const int dots = std::max(count, 0);
    if (dots == m_buttons.size())
        return;
    while (m_buttons.size() > dots) {
        delete m_buttons.takeLast();
        m_scales.removeLast();
    }
    // A widget shown while the pointer is in its window asks the window system where the
    // pointer is; the children of a widget being shown do not ask again. Thousands of
    // applications make hundreds of dots at once, so they come with the control shown once,
    // unless the pointer is on it and would leave it and come back.
    const bool showsAgain = m_buttons.size() < dots && isVisible() && !isWindow() && !underMouse();
    if (showsAgain)
        setVisible(false);
    while (m_buttons.size() < dots) {
        const int index = int(m_buttons.size());
        auto *button = new DotButton(*this, index);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        button->show();
        m_buttons.append(button);
        // A dot created where the hover already points starts at the hovered size instead of
        // growing into it.
        m_scales.append(AnimatedValue(hoveredDot() == index ? PageDotMetrics::kHoverScale : 1));
    }
    // The size hint is computed from the number of buttons, so this has to follow both loops.
    setFixedSize(sizeHint());
    if (showsAgain) {
        setVisible(true);
        m_driver.wake(); // hiding stopped a fade of the glass
    }
    updateAccessibleTexts();
    update();
}

void PageDotControl::setSelection(int index)
{
    if (m_selection == index)
        return;
    // Stored without a range check: an index that matches no dot simply leaves every dot painted
    // as unselected.
    m_selection = index;
    updateAccessibleTexts();
    update();
}

void PageDotControl::setLabelPrefix(const QString &prefix)
{
    if (m_labelPrefix == prefix)
        return;
    m_labelPrefix = prefix;
    updateAccessibleTexts();
}

QAbstractButton *PageDotControl::dot(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

qreal PageDotControl::presentedScale(int index) const
{
    // An index without a dot answers 1, the scale of a dot at rest.
    return index >= 0 && index < m_scales.size() ? m_scales[index].presented(m_driver.now()) : 1;
}

qreal PageDotControl::presentedGlassOpacity() const
{
    return m_glass.presented(m_driver.now());
}

QSize PageDotControl::sizeHint() const
{
    return PageDotMetrics::controlSize(int(m_buttons.size())).toSize();
}

void PageDotControl::followHover()
{
    const double now = m_driver.now();
    const Spring spring = Spring::withResponse(kScaleResponse, kScaleDamping);
    bool started = false;
    for (int index = 0; index < m_scales.size(); ++index) {
        const double target = hoveredDot() == index ? PageDotMetrics::kHoverScale : 1;
        // Only dots whose target differs get a spring: when the hover changes from dot 2 to dot 3,
        // dot 2 springs back to 1, dot 3 springs to the hover scale and the others are left alone.
        if (m_scales[index].value() != target) {
            m_scales[index].springTo(target, now, spring);
            started = true;
        }
    }
    const double glass = m_hover && m_hover->controlHovered() ? 1 : 0;
    if (m_glass.value() != glass) {
        m_glass.animateTo(glass, now, kGlassFadeDuration, TimingFunction::easeOut());
        started = true;
    }
    // One wake after all targets are set serves the dots and the glass together; when nothing
    // changed, the driver is not woken.
    if (started)
        m_driver.wake();
}

void PageDotControl::updateAccessibleTexts()
{
    for (int index = 0; index < m_buttons.size(); ++index) {
        m_buttons[index]->setAccessibleName(PageDotMetrics::label(m_labelPrefix, index));
        m_buttons[index]->setAccessibleDescription(PageDotMetrics::value(index == m_selection));
    }
}

std::optional<int> PageDotControl::hoveredDot() const
{
    // Without a hover object no dot counts as hovered, so each target falls back to 1.
    return m_hover ? m_hover->hoveredDot() : std::nullopt;
}

void PageDotControl::setControlHovered(bool hovered)
{
    if (m_hover)
        m_hover->setControlHovered(hovered);
}

bool PageDotControl::capsuleContains(QPointF point) const
{
    // The widget is a rectangle, so its corners outside the rounded ends do not count as hovering.
    return GlassMetrics::capsule(QRectF(rect())).contains(point);
}

bool PageDotControl::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        // Entering the rectangle is not enough, since the pointer may come in through a corner;
        // mouseMoveEvent() repeats the test as it moves on.
        setControlHovered(capsuleContains(static_cast<QEnterEvent *>(event)->position()));
        break;
    case QEvent::Leave:
        // Moving onto a dot is no leave: Qt tells a widget only about leaving it and its
        // children together.
        setControlHovered(false);
        break;
    case QEvent::Hide:
        // A hidden control needs no frames. setCount() also passes through here when it hides the
        // control for a moment, and wakes the driver afterwards.
        m_driver.sleep();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void PageDotControl::mouseMoveEvent(QMouseEvent *event)
{
    setControlHovered(capsuleContains(event->position()));
    QWidget::mouseMoveEvent(event);
}

void PageDotControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Read once, so that the glass and all dots are drawn for the same instant.
    const double now = m_driver.now();
    SearchGlass::paint(painter, QRectF(rect()), m_glass.presented(now));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int index = 0; index < m_buttons.size(); ++index) {
        painter.setBrush(LauncherInk::white(
            index == m_selection ? PageDotMetrics::kSelectedOpacity : PageDotMetrics::kOtherOpacity));
        // Only the radius is scaled, about the centre of the dot's fixed frame, so a growing dot
        // moves neither its neighbours nor its own click area.
        const qreal radius = PageDotMetrics::kDotDiameter / 2 * m_scales[index].presented(now);
        painter.drawEllipse(PageDotMetrics::dotFrame(index).center(), radius, radius);
    }
}
