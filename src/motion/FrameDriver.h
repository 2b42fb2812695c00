#pragma once

#include <functional>

class FrameClock;

// What keeps frames coming for one view while its values move. The view wakes it when it
// starts an animation; on every frame the step runs (typically: ask for a repaint) and says
// whether anything still moves; once nothing does, the driver falls asleep and, when no
// other driver is awake, the frame clock stops.
class FrameDriver
{
public:
    // Called once per frame while awake with the frame's time; returns whether to stay awake.
    using Step = std::function<bool(double now)>;

    // A sleeping driver on `clock`, which must outlive the calls made through it.
    explicit FrameDriver(Step step, FrameClock &clock);
    // A sleeping driver on the program's frame clock.
    explicit FrameDriver(Step step);
    ~FrameDriver();
    FrameDriver(const FrameDriver &) = delete;
    FrameDriver &operator=(const FrameDriver &) = delete;

    // Asks for frames until the step says it is done (or sleep() is called). Waking an
    // awake driver changes nothing.
    void wake();
    // Stops asking for frames at once, for example when the view is hidden.
    void sleep();
    bool isAwake() const { return m_awake; }

    // The clock's time now: the time base for the animations this driver shows.
    double now() const;
    FrameClock &clock() const { return m_clock; }

private:
    friend class FrameClock;

    Step m_step;
    FrameClock &m_clock;
    bool m_awake = false;
};
