#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The system's own four- and five-finger pinch gestures, switched on or off by two integer
// parameters (0 is off). Linux desktops have no such parameters, so this is a stand-in that
// keeps them for the life of the process, both starting switched on (1), with the read and
// write rules the gesture takeover relies on.
class SystemGestureParameters
{
public:
    using Values = QMap<QString, qint64>;

    static inline const QString kFourFingerPinch = QStringLiteral("TrackpadFourFingerPinchGesture");
    static inline const QString kFiveFingerPinch = QStringLiteral("TrackpadFiveFingerPinchGesture");

    // The process's one set of parameters.
    static SystemGestureParameters &shared();

    SystemGestureParameters();

    // Both parameters by name; nullopt when they cannot be read.
    std::optional<Values> read() const;
    // Sets the parameters among the two that `values` names and ignores other names; true
    // when every set succeeded.
    bool write(const Values &values);

private:
    Values m_values;
};
