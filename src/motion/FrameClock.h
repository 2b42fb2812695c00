#pragma once

#include "platform/Clock.h"

#include <QList>
#include <QObject>
#include <QTimer>

class FrameDriver;

// The one source of animation frames. It ticks at the screen's frame rate only while some
// FrameDriver is awake, and stops its timer as soon as none is: at rest and while the
// launcher is hidden nothing ticks. Times come from a Clock, so tests step time by hand
// and call tick() themselves.
class FrameClock : public QObject
{
    Q_OBJECT

public:
    // A clock reading `clock`, ticking `framesPerSecond` (above 0) times a second while awake.
    FrameClock(const Clock &clock, double framesPerSecond, QObject *parent = nullptr);
    ~FrameClock() override;

    // The clock of the program: the steady clock, at the primary screen's refresh rate
    // (60 when there is no screen). Created on first use, after the application object.
    static FrameClock &shared();

    // The time now, in seconds on the clock's scale: the time base of every animation
    // driven by this clock.
    double now() const { return m_clock.now(); }
    // Whether the frame timer runs (some driver is awake).
    bool isRunning() const { return m_timer.isActive(); }
    // The number of awake drivers.
    qsizetype awakeCount() const { return m_drivers.size(); }

    // Runs one frame now: every awake driver steps with the same time; a driver whose step
    // says it is done falls asleep. The timer stops when no driver stays awake.
    void tick();

private:
    friend class FrameDriver;
    void attach(FrameDriver *driver);
    void detach(FrameDriver *driver);

    const Clock &m_clock;
    QTimer m_timer;
    QList<FrameDriver *> m_drivers;
};
