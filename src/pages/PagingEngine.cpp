#include "pages/PagingEngine.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

// Resistance past the first or last page: the displayed offset grows ever more slowly and
// never reaches 0.32 · 0.45 of a page.
constexpr double edgeFactor = 0.32;
constexpr double edgeReach = 0.45;

// Movement below which a tracked gesture has not chosen its axis yet.
constexpr double axisLockDistance = 3;
// Smallest step that counts as movement.
constexpr double movementEpsilon = 0.01;
// A velocity older than this counts as none when the gesture ends.
constexpr double staleVelocityAge = 0.12;
// Swipes are ignored this long after any scroll sample or accepted swipe.
constexpr double swipeQuietTime = 0.5;
// Travel beyond which an uncommitted gesture that pushed further still moves the pages on.
constexpr double pushDistance = 3;
// Shown offset below which the pages count as having been at rest when a gesture began.
constexpr double restOffset = 2;

// A whole page near `value`, halves away from zero, without overflowing an int.
int roundedPage(double value)
{
    constexpr double limit = 1 << 30;
    return int(std::round(std::clamp(value, -limit, limit)));
}

} // namespace

PagingEngine::Actions::Actions(std::initializer_list<Action> actions)
{
    for (const Action &action : actions) {
        Q_ASSERT(m_count < m_actions.size());
        m_actions[m_count++] = action;
    }
}

void PagingEngine::Actions::append(const Actions &more)
{
    for (const Action &action : more) {
        Q_ASSERT(m_count < m_actions.size());
        m_actions[m_count++] = action;
    }
}

bool PagingEngine::Actions::operator==(const Actions &other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}

PagingEngine::PagingEngine(int page, int pageCount, double width)
    : m_page(page)
    , m_pageCount(pageCount)
    , m_width(width)
{ }

void PagingEngine::configure(int page, int pageCount, double width)
{
    m_pageCount = std::max(pageCount, 1);
    m_width = std::max(width, 1.0);
    m_page = clampedPage(page);
    m_tracking.reset();
}

void PagingEngine::reset()
{
    m_tracking.reset();
    m_wheelLatched = false;
    m_wheelSum = 0;
    m_wheelAxis.reset();
    m_lastWheelTime = -std::numeric_limits<double>::infinity();
    m_lastScrollTime = -std::numeric_limits<double>::infinity();
}

int PagingEngine::clampedPage(int page) const
{
    return std::min(m_pageCount - 1, std::max(page, 0));
}

double PagingEngine::displayedOffset(const Tracking &tracking, double raw) const
{
    const bool pastFirst = tracking.startPage == 0 && raw > 0;
    const bool pastLast = tracking.startPage == m_pageCount - 1 && raw < 0;
    if (!pastFirst && !pastLast)
        return raw;
    return edgeFactor * raw / (1 + std::abs(raw) / (edgeReach * m_width));
}

void PagingEngine::begin(double time, double startingOffset)
{
    const double shown = startingOffset;
    double raw = shown;
    if ((m_page == 0 && shown > 0) || (m_page == m_pageCount - 1 && shown < 0)) {
        // The inverse of the edge resistance: the raw pull that shows this offset.
        const double sign = shown < 0 ? -1 : 1;
        raw = sign * std::abs(shown) / std::max(edgeFactor - std::abs(shown) / (edgeReach * m_width), 0.01);
    }
    Tracking tracking;
    tracking.startPage = m_page;
    tracking.offset = raw;
    tracking.initialOffset = shown;
    tracking.rawInitialOffset = raw;
    tracking.lastTime = time;
    tracking.lastMovement = time;
    m_tracking = tracking;
}

PagingEngine::Actions PagingEngine::update(double x, double y, double time)
{
    if (!m_tracking)
        return {};
    Tracking &tracking = *m_tracking;
    tracking.sumX += x;
    tracking.sumY += y;

    double delta;
    if (!tracking.axis) {
        if (std::max(std::abs(tracking.sumX), std::abs(tracking.sumY)) < axisLockDistance)
            return {};
        // A tie locks horizontal; the first step after the lock carries all the movement so far.
        tracking.axis
            = std::abs(tracking.sumX) >= std::abs(tracking.sumY) ? Axis::Horizontal : Axis::Vertical;
        delta = *tracking.axis == Axis::Horizontal ? tracking.sumX : tracking.sumY;
    } else {
        delta = *tracking.axis == Axis::Horizontal ? x : y;
    }

    if (std::abs(delta) > movementEpsilon) {
        const double dt = time - tracking.lastTime;
        tracking.velocity = 0.45 * tracking.velocity + 0.55 * delta / std::clamp(dt, 1.0 / 240, 0.06);
        tracking.travel = std::clamp(tracking.travel + delta, -m_width, m_width);
        tracking.offset = tracking.rawInitialOffset + tracking.travel;
        tracking.lastMovement = time;
    }
    tracking.lastTime = time;
    return {Action::move(tracking.startPage, displayedOffset(tracking, tracking.offset))};
}

PagingEngine::Actions PagingEngine::finish(double time, bool cancelled)
{
    if (!m_tracking)
        return {};
    const Tracking tracking = *m_tracking;
    m_tracking.reset();

    const double velocity = time - tracking.lastMovement > staleVelocityAge ? 0 : tracking.velocity;
    const double threshold = std::min(0.1 * m_width, 36.0);
    const double travel = tracking.travel;
    const bool flick = std::abs(travel) > 14 && std::abs(velocity) > 250
        && std::abs(travel + 0.16 * velocity) > threshold && travel * velocity > 0;
    const bool commits = !cancelled && (std::abs(travel) > threshold || flick);
    const int direction = travel < 0 ? 1 : -1;

    int page = tracking.startPage;
    if (std::abs(tracking.initialOffset) <= restOffset) {
        if (commits)
            page = tracking.startPage + direction;
    } else {
        // The gesture grabbed pages that were still moving: decide from the page that was
        // mostly visible then, unless it pushed back toward its start without crossing it.
        const int nearest = roundedPage(tracking.startPage - tracking.initialOffset / m_width);
        if (commits) {
            const bool pushedBack
                = travel * tracking.initialOffset < 0 && tracking.offset * tracking.initialOffset > 0;
            page = pushedBack ? tracking.startPage : nearest + direction;
        } else if (!cancelled && std::abs(travel) > pushDistance && travel * tracking.initialOffset > 0) {
            page = roundedPage(tracking.startPage - tracking.offset / m_width);
        }
    }
    m_page = clampedPage(page);
    return {Action::settle(m_page, cancelled ? 0 : velocity)};
}

PagingEngine::Actions PagingEngine::scroll(const Input &input, double startingOffset)
{
    m_lastScrollTime = input.time;

    if (input.momentum) {
        // Momentum never moves the pages; its first sample ends the gesture it follows.
        m_lastWheelTime = input.time;
        m_wheelLatched = true;
        return isTracking() ? finish(input.time, false) : Actions {};
    }

    if (input.phase != Phase::None) {
        m_lastWheelTime = input.time;
        m_wheelLatched = true;
        switch (input.phase) {
        case Phase::Began:
            begin(input.time, startingOffset);
            return update(input.x, input.y, input.time);
        case Phase::Changed:
            if (!isTracking())
                begin(input.time, startingOffset);
            return update(input.x, input.y, input.time);
        case Phase::Ended: {
            Actions actions = update(input.x, input.y, input.time);
            actions.append(finish(input.time, false));
            return actions;
        }
        case Phase::Cancelled:
            return finish(input.time, true);
        case Phase::None:
            break;
        }
        return {};
    }

    // A discrete wheel tick. Ticks less than the quiet gap apart form one burst, and a burst
    // turns at most one page however long it goes on.
    if (input.time - m_lastWheelTime > m_wheelQuietGap) {
        m_wheelLatched = false;
        m_wheelSum = 0;
        m_wheelAxis.reset();
    }
    m_lastWheelTime = input.time;
    if (m_wheelLatched)
        return {};

    const bool moved = std::abs(input.x) + std::abs(input.y) > movementEpsilon;
    if (!m_wheelAxis && moved)
        m_wheelAxis = std::abs(input.x) > std::abs(input.y) ? Axis::Horizontal : Axis::Vertical;
    m_wheelSum += m_wheelAxis == Axis::Horizontal ? input.x : input.y;

    const double threshold = input.precise ? 8 : 0.5;
    if (std::abs(m_wheelSum) < threshold)
        return {};
    m_wheelLatched = true;
    m_page = clampedPage(m_page + (m_wheelSum < 0 ? 1 : -1));
    return {Action::settle(m_page, 0)};
}

PagingEngine::Actions PagingEngine::legacySwipe(double delta, double time)
{
    if (delta == 0 || std::isnan(delta) || time - m_lastScrollTime <= swipeQuietTime || isTracking())
        return {};
    m_lastScrollTime = time;
    m_page = clampedPage(m_page + (delta < 0 ? 1 : -1));
    return {Action::settle(m_page, 0)};
}
