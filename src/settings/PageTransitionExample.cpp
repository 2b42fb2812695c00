/*
 * Precomputes a looping two-page demonstration of a page transition as a series of frames.
 * timing() fixes the cycle, sampleTimes() spreads key times over it, and the constructor computes
 * one frame per time, so m_times and m_frames match index by index. For each time, phaseAt() tells
 * which part of the cycle it falls in, and pageLook() and iconAngle() turn that into what is
 * shown. frameAt() interpolates between the stored frames.
 */
#include "settings/PageTransitionExample.h"

#include "pages/PageTransitionGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kSamplesPerSecond = 60;
// Sample times closer than this are one key time.
constexpr double kMinimumSpacing = 0.0001;

double lerp(double from, double to, double fraction)
{
    return from + (to - from) * fraction;
}

// Mixes the two matrices entry by entry, which is no true rotation between distant poses; it
// serves here because neighbouring samples lie only about 1/60 second apart.
PageTransitionExample::PageLook lerp(
    const PageTransitionExample::PageLook &from, const PageTransitionExample::PageLook &to, double fraction)
{
    std::array<double, 16> entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = lerp(from.transform.entries()[i], to.transform.entries()[i], fraction);
    return {lerp(from.offsetX, to.offsetX, fraction), lerp(from.opacity, to.opacity, fraction),
        Transform3D::fromRows(entries)};
}

// 1 − (1 − x)²: fast at first, slowing toward the end.
double easeOut(double x)
{
    return 1 - (1 - x) * (1 - x);
}

} // namespace

PageTransitionExample::PageTransitionExample(PageTransitionStyle style, double width)
    : m_style(style)
    , m_width(width)
    , m_timing(timing(style))
    , m_times(sampleTimes(m_timing))
{
    m_frames.reserve(m_times.size());
    for (const double time : std::as_const(m_times))
        m_frames.append(
            {{pageLook(style, width, 0, time), pageLook(style, width, 1, time)}, iconAngle(style, time)});
}

QList<double> PageTransitionExample::keyTimes() const
{
    QList<double> fractions;
    fractions.reserve(m_times.size());
    for (const double time : m_times)
        fractions.append(time / m_timing.cycle);
    return fractions;
}

PageTransitionExample::Frame PageTransitionExample::frameAt(double elapsed) const
{
    // A negative time must not go further: fmod would keep its sign and the search below would
    // leave no previous frame.
    if (elapsed <= 0)
        return m_frames.first();
    // Wraps the time so that the example repeats: 5 seconds into a cycle of 2 is shown as 1.
    const double time = std::fmod(elapsed, m_timing.cycle);
    // Finds the first key time strictly after `time`. The list starts at 0 and `time` is not
    // negative, so an earlier entry exists. Between key times 0.50 and 0.52, a time of 0.505 gives
    // the fraction 0.25.
    const auto after = std::upper_bound(m_times.cbegin(), m_times.cend(), time);
    if (after == m_times.cend())
        return m_frames.last();
    const qsizetype next = after - m_times.cbegin();
    const qsizetype previous = next - 1;
    const double span = m_times[next] - m_times[previous];
    const double fraction = span > 0 ? (time - m_times[previous]) / span : 1;
    const Frame &from = m_frames[previous];
    const Frame &to = m_frames[next];
    return {{lerp(from.pages[0], to.pages[0], fraction), lerp(from.pages[1], to.pages[1], fraction)},
        lerp(from.iconAngle, to.iconAngle, fraction)};
}

PageTransitionExample::Timing PageTransitionExample::timing(PageTransitionStyle style)
{
    if (style == PageTransitionStyle::Flip)
        return {2.4, PageTransitionGeometry::cubeDuration, 0.38, 0.22};
    return {2.0, 0.42, 0.34, 0.22};
}

QList<double> PageTransitionExample::sampleTimes(const Timing &timing)
{
    const int last = int(std::ceil(kSamplesPerSecond * timing.cycle));
    QList<double> times;
    times.reserve(last + 6);
    // Rounding the count up can carry the last sample past the cycle, so it is capped at the
    // cycle's end.
    for (int j = 0; j <= last; ++j)
        times.append(std::min(j / kSamplesPerSecond, timing.cycle));
    // Motion starts and stops at these moments, which can fall between two regular samples;
    // interpolation would blur them if they had no key time of their own.
    times << timing.leadIn << timing.forwardEnd() << timing.returnStart() << timing.returnEnd()
          << timing.cycle;
    std::sort(times.begin(), times.end());

    QList<double> kept;
    kept.reserve(times.size());
    for (const double time : std::as_const(times)) {
        // Compares with the last time kept, so the earlier of two close times stays: 0.5 and
        // 0.50005 leave only 0.5. This also keeps the spans in frameAt() above zero.
        if (kept.isEmpty() || time >= kept.last() + kMinimumSpacing)
            kept.append(time);
    }
    return kept;
}

// One cycle rests on page 0, moves to page 1, rests there, moves back and rests again. The
// position is a fractional page number: a quarter of the way back it is 1 - 0.25 = 0.75. The end
// of a move still counts as moving, so the key frame on it shows the completed move.
PageTransitionExample::Phase PageTransitionExample::phaseAt(PageTransitionStyle style, double time)
{
    const Timing t = timing(style);
    if (time < t.leadIn)
        return {0, 0, 0, +1, false, 0};
    if (time <= t.forwardEnd()) {
        const double u = time - t.leadIn;
        return {travel(style, u), 0, 1, +1, true, u};
    }
    if (time < t.returnStart())
        return {1, 1, 1, -1, false, 0};
    if (time <= t.returnEnd()) {
        const double u = time - t.returnStart();
        return {1 - travel(style, u), 1, 0, -1, true, u};
    }
    return {0, 0, 0, +1, false, 0};
}

double PageTransitionExample::travel(PageTransitionStyle style, double elapsed)
{
    const double transition = timing(style).transition;
    if (style == PageTransitionStyle::Flip)
        return PageTransitionGeometry::cubeTravel(elapsed / transition);
    if (elapsed >= transition)
        return 1;
    // The pager's settle spring from rest, stretched so that it arrives exactly at the end.
    const double normalised = PageTransitionGeometry::springTravel(elapsed, 0)
        / PageTransitionGeometry::springTravel(transition, 0);
    // Keeps the position between the two pages even if the spring runs past its target.
    return std::clamp(normalised, 0.0, 1.0);
}

PageTransitionExample::PageLook PageTransitionExample::pageLook(
    PageTransitionStyle style, double width, int page, double time)
{
    const Phase phase = phaseAt(style, time);
    // In the fade style with a width of 1000 and position 0.25, page 0 stands at 0.32 * 1000 *
    // -0.25 = -80 and page 1 at 240.
    const double offsetX = slideFactor(style) * width * (page - phase.position);
    if (style == PageTransitionStyle::Flip) {
        const auto face = PageTransitionGeometry::cubeFace(
            width, page, phase.position, phase.sourcePage, phase.targetPage, phase.direction);
        return {offsetX, face.opacity, face.transform};
    }

    double opacity;
    double scale;
    if (phase.moving) {
        const bool outgoing = page == phase.sourcePage;
        // The second argument is the distance from the centre: the outgoing page goes from 0 to 1
        // and the incoming one from 1 to 0. Only these ends come from visual(); the way between
        // them is eased here.
        const auto start = PageTransitionGeometry::visual(style, outgoing ? 0 : 1, outgoing);
        const auto end = PageTransitionGeometry::visual(style, outgoing ? 1 : 0, outgoing);
        const double transition = timing(style).transition;
        const double v = std::min(phase.elapsed / transition, 1.0);
        // The page that fades out in the fade style is gone well before the change ends.
        const double e = style == PageTransitionStyle::Fade && outgoing
            ? std::min(phase.elapsed / std::max(0.6 * transition, 0.12), 1.0)
            : v;
        opacity = float(start.opacity + easeOut(e) * (end.opacity - start.opacity));
        // An extra cubic factor brings the outgoing page to 0 at the end and starts the incoming
        // one from 0; halfway, both have 1 - 0.125 = 0.875.
        if (style == PageTransitionStyle::Depth)
            opacity *= outgoing ? 1 - v * v * v : 1 - (1 - v) * (1 - v) * (1 - v);
        scale = start.scale + (end.scale - start.scale) * easeOut(v);
    } else {
        // The position is a whole number at rest, so the distance is 0 for the page shown and 1
        // for the other.
        const double distance = std::min(std::abs(page - phase.position), 1.0);
        const auto look = PageTransitionGeometry::visual(style, distance, false);
        opacity = look.opacity;
        // Hides the other page at rest, matching the 0 that the cubic factor reaches at the end of
        // a move.
        if (style == PageTransitionStyle::Depth && distance > 0)
            opacity = 0;
        scale = look.scale;
    }
    return {offsetX, opacity, Transform3D::scale(scale, scale, 1)};
}

double PageTransitionExample::iconAngle(PageTransitionStyle style, double time)
{
    if (style != PageTransitionStyle::Magic)
        return 0;
    const Timing t = timing(style);
    // The spin takes at most 0.3 seconds, so it can finish before the pages arrive.
    const double spin = std::min(t.transition, 0.3);
    double p = 0;
    if (time < t.leadIn)
        p = 0;
    else if (time < t.leadIn + spin)
        p = (time - t.leadIn) / spin;
    else if (time < t.returnStart())
        p = 1;
    else if (time < t.returnStart() + spin)
        p = 1 - (time - t.returnStart()) / spin;
    // Smoothstep over one full turn, with no speed at either end: p = 0.25 gives 0.15625 of a
    // turn, or 56.25 degrees. On the return p falls from 1 to 0, so the icon turns back.
    return (3 - 2 * p) * p * p * 2 * std::numbers::pi;
}

// The share of the width that a page moves per page of position. At 1 the pages stay edge to edge,
// at 0.32 they overlap, and at 0 the flip leaves all movement to the cube's transform.
double PageTransitionExample::slideFactor(PageTransitionStyle style)
{
    switch (style) {
    case PageTransitionStyle::Flip:
        return 0;
    case PageTransitionStyle::Fade:
    case PageTransitionStyle::Depth:
        return 0.32;
    case PageTransitionStyle::Standard:
    case PageTransitionStyle::Magic:
        break;
    }
    return 1;
}
