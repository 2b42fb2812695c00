/*
 * Converts one wheel event into one engine sample, keeping no state between events: the delta and
 * its unit first, then the time and the scroll phase.
 */
#include "pages/WheelPagingInput.h"

#include <QWheelEvent>

namespace WheelPagingInput {

namespace {

// One notch of a classic wheel in angle-delta units (eighths of a degree).
constexpr double angleDeltaPerNotch = 120;

} // namespace

PagingEngine::Input fromEvent(const QWheelEvent &event)
{
    PagingEngine::Input input;
    const QPoint pixels = event.pixelDelta();
    // A pixel delta of (0, 0) counts as absent, so such an event is read in notches.
    input.precise = !pixels.isNull();
    if (input.precise) {
        input.x = pixels.x();
        input.y = pixels.y();
    } else {
        // An angle delta of 120 gives 1 and a finer step of 30 gives 0.25; the floating-point
        // divisor keeps the fraction.
        input.x = event.angleDelta().x() / angleDeltaPerNotch;
        input.y = event.angleDelta().y() / angleDeltaPerNotch;
    }
    input.time = double(event.timestamp()) / 1000;
    switch (event.phase()) {
    case Qt::ScrollBegin:
        input.phase = PagingEngine::Phase::Began;
        break;
    case Qt::ScrollUpdate:
        input.phase = PagingEngine::Phase::Changed;
        break;
    case Qt::ScrollEnd:
        input.phase = PagingEngine::Phase::Ended;
        break;
    case Qt::ScrollMomentum:
        // Momentum is marked by its own flag; the phase keeps its default.
        input.momentum = true;
        break;
    case Qt::NoScrollPhase:
        break;
    }
    return input;
}

} // namespace WheelPagingInput
