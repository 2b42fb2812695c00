#pragma once

#include "platform/Clock.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// The hot corner: a pointer resting in the chosen corner of its screen toggles the launcher
// once per visit. Polled every kPollInterval seconds with what the poll sees; all positions
// are Qt's global coordinates (y grows downwards).
class HotCornerDwell
{
public:
    static constexpr double kPollInterval = 0.15; // seconds between polls
    static constexpr int kTolerance = 5; // the pointer must be nearer than this in x and in y
    static constexpr double kDwell = 0.45; // seconds the pointer must stay, strictly more

    // What one poll sees.
    struct Situation
    {
        QString corner; // the `hotCorner` preference: "none", "topLeft", "topRight", ...
        bool permissionCenterShown = false;
        QPoint pointer;
        QList<QRect> screens; // screen frames in the system's order
    };

    explicit HotCornerDwell(const Clock &clock = SteadyClock::shared());

    // One poll (checkHotCorner): true when the launcher should toggle now. A pointer on no
    // screen leaves the visit as it is; the permission centre or the corner "none" forgets it.
    bool check(const Situation &situation);

    // The corner point of `screen` for a `hotCorner` value: a value ending in "Left" takes
    // the left edge, any other the right edge (x + width); one beginning with "top" the top
    // edge, any other the bottom edge (y + height).
    static QPoint cornerPoint(const QRect &screen, const QString &corner);

    // When a poll first found the pointer in the corner during this visit.
    std::optional<double> enteredAt() const { return m_enteredAt; }
    // The corner has already toggled the launcher during this visit.
    bool triggered() const { return m_triggered; }

private:
    void reset();

    const Clock &m_clock;
    std::optional<double> m_enteredAt;
    bool m_triggered = false;
};
