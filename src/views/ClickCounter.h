#pragma once

#include <QPointF>

#include <optional>

// Counts the presses of a multiple click: a press that follows the previous one within the
// double-click interval and distance continues the count, any other starts again at 1. The
// time is handed in, so that tests need no waiting.
class ClickCounter
{
public:
    // A counter with the interval (seconds) and the distance (points) of the platform's
    // double click.
    ClickCounter();
    // A counter with the given interval and distance.
    ClickCounter(double interval, qreal distance);

    // Counts a press at `time` (seconds on a monotonic scale) at `position` (window
    // coordinates) and returns its click count: 1, 2, 3, …
    int press(double time, QPointF position);

private:
    struct Press
    {
        double time = 0;
        QPointF position;
        int count = 0;
    };

    double m_interval;
    qreal m_distance;
    std::optional<Press> m_last;
};
