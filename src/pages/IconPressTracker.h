#pragma once

#include <QPointF>

#include <optional>

// What one press on an icon cell becomes: a click (released early and without moving), a
// hold (kept down for 0.55 s while the window is visible) or a drag (moved more than 6
// points). A hold does not end the press: the release after it does not click, and moving
// on still drags. Pure and clock-free: every step is told the time, and the one-shot hold
// timer is a deadline that the widget asks about when its timer fires and before every
// later step, so a test that steps the time needs no timer at all.
class IconPressTracker
{
public:
    // Seconds a press must last to hold.
    static constexpr double kHoldDelay = 0.55;
    // Points the pointer must move, strictly more, for a drag.
    static constexpr double kDragThreshold = 6;

    // A press at `windowPosition` (window coordinates, points) at `time`: forgets the last
    // press and arms the hold for time + kHoldDelay.
    void press(QPointF windowPosition, double time);
    // Runs the hold timer when it is due at `now`, once: it holds (and answers true, the
    // moment to call onHold) when the press is still on, no drag runs and the window is
    // visible; otherwise the timer passes without effect.
    bool fireHoldIfDue(double now, bool windowVisible);
    // Whether a move to `windowPosition` starts a drag: a press is on, no drag runs, there
    // is an image to drag, and the pointer lies more than kDragThreshold from the press.
    bool movesIntoDrag(QPointF windowPosition, bool hasImage) const;
    // A drag starts (handed on or the cell's own): the timer is disarmed and the press can
    // no longer click or start another drag.
    void beginDrag();
    // The button went up: answers whether it clicks (a press is on that neither held nor
    // dragged). The press and its timer end.
    bool release();
    // The drag ended: the cell is free for the next press.
    void finishDrag();
    // Forgets the press and its timer (the cell goes away); a drag under way stays marked.
    void cancelPress();

    // The moment the hold timer fires, while it is armed.
    std::optional<double> holdDeadline() const { return m_holdDeadline; }
    bool isPressed() const { return m_pressPosition.has_value(); }
    bool isHeld() const { return m_held; }
    bool isDragging() const { return m_dragging; }

private:
    std::optional<QPointF> m_pressPosition;
    std::optional<double> m_holdDeadline;
    bool m_held = false;
    bool m_dragging = false;
};
