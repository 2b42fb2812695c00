#pragma once

#include <QTimer>

#include <functional>
#include <optional>

class FrameClock;

// A delayed action of an icon drag (a hover, an edge flip, the button-release poll), due
// at a time of the drag's frame clock. A Qt timer wakes it; it runs only once the clock has
// reached its time, so a test that moves a manual clock runs it with fireIfDue() and never
// waits. Main thread only.
class DragTimer
{
public:
    // Times are read from `clock`, which must outlive the timer.
    explicit DragTimer(FrameClock &clock);

    // Arms `action` `seconds` from now (again every `seconds` when `repeating`), replacing
    // what was armed before.
    void start(double seconds, std::function<void()> action, bool repeating = false);
    // Drops the armed action.
    void cancel();
    // An action is armed.
    bool isPending() const { return m_deadline.has_value(); }

    // Runs the armed action when its time has come (a one-shot one is disarmed first, so
    // that the action may arm it again); true when it ran.
    bool fireIfDue();

private:
    void wakeAt(double deadline);

    FrameClock &m_clock;
    QTimer m_timer;
    std::optional<double> m_deadline;
    double m_interval = 0;
    bool m_repeating = false;
    std::function<void()> m_action;
};
