#pragma once

#include "model/PageTransitionStyle.h"
#include "motion/Transform3D.h"

#include <QList>

#include <array>

// One loop of a page transition as the settings preview plays it: two miniature pages
// change from page 0 to page 1 and back, with rests in between, using the pager's own
// formulas (PageTransitionGeometry). The loop is sampled once, at 60 samples a second plus
// the phase boundaries, into a table of key frames; playing it only interpolates linearly
// between neighbouring samples, so a frame costs a lookup and no formula.
//
// Times are in seconds, horizontal offsets in points from the preview's horizontal centre,
// angles in radians in the design's sense (positive = counter-clockwise on screen).
class PageTransitionExample
{
public:
    // The phases of one loop.
    struct Timing
    {
        double cycle; // C: the whole loop
        double transition; // T: one page change
        double hold; // H: the rest on page 1
        double leadIn; // L: the rest on page 0 before the change

        double forwardEnd() const { return leadIn + transition; } // F
        double returnStart() const { return forwardEnd() + hold; } // R0
        double returnEnd() const { return returnStart() + transition; } // R1
    };

    // Where the loop stands at one moment.
    struct Phase
    {
        double position; // in pages: 0 shows page 0, 1 shows page 1
        int sourcePage;
        int targetPage;
        double direction; // +1 toward page 1, −1 back
        bool moving;
        double elapsed; // u: the time into the current page change (0 at rest)
    };

    // How one miniature page looks at one moment.
    struct PageLook
    {
        double offsetX = 0; // from the preview's horizontal centre
        double opacity = 1;
        Transform3D transform; // about the page's centre
    };

    // How the whole preview looks at one moment.
    struct Frame
    {
        std::array<PageLook, 2> pages;
        double iconAngle = 0; // the spin of every icon (the magic style only)
    };

    // The key frames of one loop of `style` in a preview `width` points wide.
    PageTransitionExample(PageTransitionStyle style, double width);

    PageTransitionStyle style() const { return m_style; }
    double width() const { return m_width; }
    const Timing &timing() const { return m_timing; }
    // The sampled times, ascending, from 0 to the cycle.
    const QList<double> &sampleTimes() const { return m_times; }
    // The sampled times as fractions of the cycle (the key times).
    QList<double> keyTimes() const;
    // The frame sampled at sampleTimes()[index].
    const Frame &sample(qsizetype index) const { return m_frames[index]; }

    // The frame `elapsed` seconds after the loop began, the loop repeating for ever; before
    // it began (negative), its first frame. Between samples every value (each transform entry
    // included) is interpolated linearly.
    Frame frameAt(double elapsed) const;

    // ---- the formulas the samples come from ----

    // The phases of `style`: a flip takes cubeDuration in a loop of 2.4 s, the other styles
    // 0.42 s in 2 s; each rests 0.22 s before the change and 0.34 s (flip 0.38 s) on page 1.
    static Timing timing(PageTransitionStyle style);
    // j / 60 for j = 0 … ceil(60 · cycle), capped at the cycle, with the four phase
    // boundaries and the cycle added, sorted, and thinned so that neighbours lie at least
    // 0.0001 s apart.
    static QList<double> sampleTimes(const Timing &timing);
    // The phase at `time` into the loop.
    static Phase phaseAt(PageTransitionStyle style, double time);
    // The fraction of one page change covered `elapsed` seconds into it: the flip's cube
    // travel, else a critically damped spring normalised to reach 1 at the transition's end.
    static double travel(PageTransitionStyle style, double elapsed);
    // The look of page `page` (0 or 1) at `time` into the loop of a preview `width` wide.
    static PageLook pageLook(PageTransitionStyle style, double width, int page, double time);
    // The icons' spin at `time` into the loop: one smooth turn forward as page 1 comes in and
    // one back as page 0 returns, for the magic style; 0 for the others.
    static double iconAngle(PageTransitionStyle style, double time);
    // How far the pages slide per page of position, as a fraction of the width: none for the
    // flip, 0.32 for fade and depth, the whole width for standard and magic.
    static double slideFactor(PageTransitionStyle style);

private:
    PageTransitionStyle m_style;
    double m_width;
    Timing m_timing;
    QList<double> m_times;
    QList<Frame> m_frames;
};
