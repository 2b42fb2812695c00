#pragma once

#include <QElapsedTimer>

// A monotonic time source in seconds. Timing logic (holds, hovers, dwells, debounces,
// bursts, frames) reads the time through one of these, so that tests step time by hand
// instead of sleeping.
class Clock
{
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic scale; only differences between two readings mean anything.
    virtual double now() const = 0;
};

// The process's monotonic clock.
class SteadyClock final : public Clock
{
public:
    SteadyClock() { m_timer.start(); }
    double now() const override { return double(m_timer.nsecsElapsed()) / 1e9; }
    // One shared instance for code that was given no clock.
    static const SteadyClock &shared()
    {
        static const SteadyClock clock;
        return clock;
    }

private:
    QElapsedTimer m_timer;
};

// A clock that moves only when told to: for tests and for replaying recorded input.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(double start = 0)
        : m_now(start)
    { }
    double now() const override { return m_now; }
    void set(double seconds) { m_now = seconds; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};
