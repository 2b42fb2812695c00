#pragma once

#include "motion/TimingFunction.h"

#include <QList>

// A value that passes through a list of key values at given fractions of a duration,
// moving in a straight line between neighbouring values, each stretch at its own pace.
class Keyframes
{
public:
    // `values` must not be empty. `keyTimes`, when given, holds one rising fraction of the
    // duration per value, from 0 to 1; without them the values are spread evenly.
    // `timingFunctions`, when given, holds one pace per stretch (one fewer than the values);
    // without them every stretch is linear.
    explicit Keyframes(
        QList<double> values, QList<double> keyTimes = {}, QList<TimingFunction> timingFunctions = {});

    const QList<double> &values() const { return m_values; }

    // The value at `progress`, the fraction of the duration (clamped to 0…1).
    double value(double progress) const;

private:
    double keyTime(qsizetype index) const;

    QList<double> m_values;
    QList<double> m_keyTimes;
    QList<TimingFunction> m_timingFunctions;
};
