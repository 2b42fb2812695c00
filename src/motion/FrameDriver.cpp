/*
 * Forwards a view's requests to its clock, which keeps the list of awake drivers and sets
 * `m_awake`.
 */
#include "motion/FrameDriver.h"

#include "motion/FrameClock.h"

#include <utility>

FrameDriver::FrameDriver(Step step, FrameClock &clock)
    : m_step(std::move(step))
    , m_clock(clock)
{ }

FrameDriver::FrameDriver(Step step)
    : FrameDriver(std::move(step), FrameClock::shared())
{ }

FrameDriver::~FrameDriver()
{
    // The clock holds a plain pointer to this driver, which must leave the list before it dies.
    if (m_awake)
        m_clock.detach(this);
}

void FrameDriver::wake()
{
    m_clock.attach(this);
}

void FrameDriver::sleep()
{
    if (m_awake)
        m_clock.detach(this);
}

double FrameDriver::now() const
{
    return m_clock.now();
}
