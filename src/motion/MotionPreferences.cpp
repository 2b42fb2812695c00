/*
 * Combines an environment override with the system setting into one reduce-motion answer and
 * signals when that answer changes.
 */
#include "motion/MotionPreferences.h"

namespace {

std::optional<bool> environmentOverride()
{
    const QByteArray value = qgetenv("TILVANE_REDUCE_MOTION").trimmed().toLower();
    if (value == "1" || value == "true")
        return true;
    if (value == "0" || value == "false")
        return false;
    return std::nullopt;
}

} // namespace

MotionPreferences::MotionPreferences(QObject *parent)
    : QObject(parent)
    , m_override(environmentOverride())
{ }

MotionPreferences &MotionPreferences::shared()
{
    static MotionPreferences preferences;
    return preferences;
}

void MotionPreferences::setSystemReduceMotion(bool reduce)
{
    // Comparing the combined answer, not m_system, keeps the signal silent while an override hides
    // the system setting.
    const bool before = reduceMotion();
    m_system = reduce;
    if (reduceMotion() != before)
        Q_EMIT reduceMotionChanged(reduceMotion());
}
