#pragma once

#include <QObject>

#include <optional>

// Whether the user asked for less motion, kept as a cached flag: reading it costs nothing
// and never starts a process. The desktop-session layer feeds it the system setting as it
// learns and observes it; the environment variable TILVANE_REDUCE_MOTION ("1" or "true", "0" or "false",
// read once when the object is made) overrides the system setting, for tests and for
// trying either look.
class MotionPreferences : public QObject
{
    Q_OBJECT

public:
    explicit MotionPreferences(QObject *parent = nullptr);

    // The program's one instance. Created on first use.
    static MotionPreferences &shared();

    // Whether motion is to be reduced: the override when set, else the system setting
    // (false until the session reports it).
    bool reduceMotion() const { return m_override.value_or(m_system); }
    // Records the system setting; announces a change of reduceMotion() when it causes one.
    void setSystemReduceMotion(bool reduce);

Q_SIGNALS:
    // reduceMotion() changed to `reduce`.
    void reduceMotionChanged(bool reduce);

private:
    std::optional<bool> m_override;
    bool m_system = false;
};
