/*
 * Paints a ring of spokes whose brightness depends only on the latest clock time. Showing the
 * widget takes the current time and wakes the driver; each tick stores the new time and schedules
 * a repaint, and hiding puts the driver to sleep.
 */
#include "settings/ProgressSpinner.h"

#include "motion/FrameClock.h"
#include "views/LauncherInk.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kSpokes = 8;
constexpr double kTurnsPerSecond = 1;
// The dimmest spoke keeps this share of the text colour's opacity.
constexpr qreal kFaintest = 0.2;

} // namespace

ProgressSpinner::ProgressSpinner(qreal side, QWidget *parent)
    : ProgressSpinner(side, FrameClock::shared(), parent)
{ }

ProgressSpinner::ProgressSpinner(qreal side, FrameClock &clock, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_driver(
          [this](double now) {
              m_now = now;
              update();
              return isVisible();
          },
          clock)
{
    setFixedSize(sizeHint());
}

QSize ProgressSpinner::sizeHint() const
{
    // Rounded up so that a fractional side still fits: 16.5 gives a widget of 17.
    const int side = int(std::ceil(m_side));
    return QSize(side, side);
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_now = m_driver.now();
    m_driver.wake();
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_driver.sleep();
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_side / 2, m_side / 2);
    // The lead moves in whole spokes: at 2.4 s the fraction 0.4 times 8 is 3.2, so spoke 3 leads.
    const int lead = int(std::floor(std::fmod(m_now * kTurnsPerSecond, 1.0) * kSpokes)) % kSpokes;
    QColor colour = LauncherInk::white();
    const qreal opacity = colour.alphaF();
    QPen pen(colour, m_side * 0.11, Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The spoke just passed by the lead is brightest; the ones behind it fade.
        const int behind = (lead - spoke + kSpokes) % kSpokes;
        // With spoke 3 leading, spoke 5 is (3 − 5 + 8) % 8 = 6 behind and keeps 1 − 0.8 · 6 / 7,
        // about 0.31 of the opacity. The lead keeps all of it, and the spoke 7 behind keeps 0.2.
        colour.setAlphaF(float(opacity * (1 - (1 - kFaintest) * behind / (kSpokes - 1))));
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        // Each angle is measured from the upright position, so the painter is restored after every
        // spoke; otherwise the rotations would add up.
        painter.rotate(360.0 * spoke / kSpokes);
        painter.drawLine(QPointF(0, -m_side * 0.25), QPointF(0, -m_side * 0.45));
        painter.restore();
    }
}
