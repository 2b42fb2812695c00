/*
 * Drives the awake drivers from one timer. attach starts the timer when needed, tick passes one
 * time to the drivers and detaches those that are done, and the timer stops once the list is
 * empty.
 */
#include "motion/FrameClock.h"

#include "motion/FrameDriver.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

FrameClock::FrameClock(const Clock &clock, double framesPerSecond, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    // Whole milliseconds, at least 1: 60 frames per second give 17, 120 give 8.
    m_timer.setInterval(std::max(1, int(std::lround(1000 / framesPerSecond))));
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::tick);
}

FrameClock::~FrameClock()
{
    // A driver that outlives the clock then sees itself asleep, and its destructor does not call
    // back into the clock.
    for (FrameDriver *driver : std::as_const(m_drivers))
        driver->m_awake = false;
}

FrameClock &FrameClock::shared()
{
    static FrameClock clock(SteadyClock::shared(), [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const double rate = screen ? screen->refreshRate() : 0;
        return rate >= 1 ? rate : 60.0;
    }());
    return clock;
}

void FrameClock::tick()
{
    const double time = now();
    // A step may wake, put to sleep or destroy other drivers: walk a copy and skip those
    // that left in the meantime.
    const QList<FrameDriver *> drivers = m_drivers;
    for (FrameDriver *driver : drivers) {
        if (!m_drivers.contains(driver))
            continue;
        const bool moving = driver->m_step(time);
        // The step may have destroyed its driver, so the pointer is looked up in the list before
        // it is used again.
        if (!moving && m_drivers.contains(driver))
            detach(driver);
    }
    if (m_drivers.isEmpty())
        m_timer.stop();
}

void FrameClock::attach(FrameDriver *driver)
{
    if (!m_drivers.contains(driver))
        m_drivers.append(driver);
    driver->m_awake = true;
    if (!m_timer.isActive())
        m_timer.start();
}

void FrameClock::detach(FrameDriver *driver)
{
    m_drivers.removeOne(driver);
    driver->m_awake = false;
    if (m_drivers.isEmpty())
        m_timer.stop();
}
