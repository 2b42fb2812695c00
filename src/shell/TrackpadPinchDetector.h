#pragma once

#include "shell/PinchContact.h"

#include <QList>

// Recognises one gesture of four or five fingers from a touchpad's stream of frames: a pinch
// (fingers moving together) or a spread (five fingers moving apart). The posture at which
// the fingers settled is the baseline; the gesture counts when, within 0.04 to 1.5 s of it
// and on two frames in a row, the mean distance between the fingers has shrunk to at most
// 0.78 of the baseline's (pinch) or grown to at least 1.24 of it (spread), by at least 0.055,
// from a baseline of at least 0.12, while the hand's centre moved less than 0.22. It
// answers once per gesture: again only after the fingers lift or pause for over 0.35 s.
class TrackpadPinchDetector
{
public:
    enum class Direction {
        Inward, // pinch: 4 or 5 fingers
        Outward, // spread: exactly 5 fingers
    };

    static constexpr double kPauseResets = 0.35;
    static constexpr double kSmallestDivisor = 0.001;
    static constexpr double kPinchRatio = 0.78;
    static constexpr double kSpreadRatio = 1.24;
    static constexpr double kMinimumChange = 0.055;
    static constexpr double kMinimumBaselineSpread = 0.12;
    static constexpr double kEarliest = 0.04;
    static constexpr double kLatest = 1.5;
    static constexpr double kMaximumDrift = 0.22;
    static constexpr int kQualifyingFrames = 2;

    explicit TrackpadPinchDetector(Direction direction);

    // Takes one frame's fingers and its time in seconds; true exactly once per recognised
    // gesture. A time that is not finite or earlier than the last one is ignored.
    bool update(QList<PinchContact> contacts, double timestamp);

    Direction direction() const { return m_direction; }

private:
    void clearGesture();
    bool hasFingerCount(qsizetype count) const;

    Direction m_direction;
    QList<PinchContact> m_baseline; // sorted by id
    double m_beganAt = 0;
    double m_lastTimestamp = 0;
    bool m_triggered = false;
    int m_qualifyingFrames = 0;
};
