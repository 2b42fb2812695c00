/*
 * Keeps the two gesture parameters in a map in memory, shared through one lazily created instance;
 * reading and writing here cannot fail.
 */
#include "shell/SystemGestureParameters.h"

SystemGestureParameters &SystemGestureParameters::shared()
{
    static SystemGestureParameters parameters;
    return parameters;
}

SystemGestureParameters::SystemGestureParameters()
    : m_values {{kFourFingerPinch, 1}, {kFiveFingerPinch, 1}}
{ }

std::optional<SystemGestureParameters::Values> SystemGestureParameters::read() const
{
    return m_values;
}

bool SystemGestureParameters::write(const Values &values)
{
    // Going through the known names keeps foreign ones out of the map.
    for (const QString &name : {kFourFingerPinch, kFiveFingerPinch}) {
        if (values.contains(name))
            m_values[name] = values.value(name);
    }
    return true;
}
