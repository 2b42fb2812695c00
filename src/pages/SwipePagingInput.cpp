#include "pages/SwipePagingInput.h"

#include <QNativeGestureEvent>

#include <cmath>
#include <numbers>

namespace SwipePagingInput {

double horizontalDelta(const QNativeGestureEvent &event)
{
    const double across = std::cos(event.value() * std::numbers::pi / 180);
    if (!std::isfinite(across) || std::abs(across) < 0.5)
        return 0;
    return across > 0 ? -1 : 1;
}

double time(const QNativeGestureEvent &event)
{
    return double(event.timestamp()) / 1000;
}

} // namespace SwipePagingInput
