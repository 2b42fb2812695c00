/*
 * Finds the segment that contains the progress, rescales the progress to 0…1 within it, bends it
 * by that segment's timing function and blends the two neighbouring values. The indexing relies on
 * the list sizes asserted in the constructor.
 */
#include "motion/Keyframes.h"

#include <algorithm>
#include <utility>

Keyframes::Keyframes(QList<double> values, QList<double> keyTimes, QList<TimingFunction> timingFunctions)
    : m_values(std::move(values))
    , m_keyTimes(std::move(keyTimes))
    , m_timingFunctions(std::move(timingFunctions))
{
    Q_ASSERT(!m_values.isEmpty());
    Q_ASSERT(m_keyTimes.isEmpty() || m_keyTimes.size() == m_values.size());
    Q_ASSERT(m_timingFunctions.isEmpty() || m_timingFunctions.size() == m_values.size() - 1);
}

double Keyframes::keyTime(qsizetype index) const
{
    if (!m_keyTimes.isEmpty())
        return m_keyTimes[index];
    return double(index) / double(m_values.size() - 1);
}

double Keyframes::value(double progress) const
{
    if (m_values.size() == 1)
        return m_values.first();
    const double p = std::clamp(progress, 0.0, 1.0);
    qsizetype segment = 0;
    while (segment + 2 < m_values.size() && keyTime(segment + 1) <= p)
        ++segment;
    const double start = keyTime(segment);
    const double end = keyTime(segment + 1);
    // Two equal key times leave no stretch to divide by, so the segment counts as finished and the
    // later value shows at once.
    double local = end > start ? std::clamp((p - start) / (end - start), 0.0, 1.0) : 1.0;
    if (!m_timingFunctions.isEmpty())
        local = m_timingFunctions[segment].value(local);
    return m_values[segment] + (m_values[segment + 1] - m_values[segment]) * local;
}
