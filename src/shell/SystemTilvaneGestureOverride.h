#pragma once

#include "shell/SystemGestureParameters.h"

#include <QSettings>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Switches the system's own four- and five-finger pinch gestures off while the launcher
// recognises those gestures itself, and puts back exactly what it changed. The values found
// before the first takeover are kept in the user defaults, so that a run that ended without
// restoring (a crash, a forced quit) still lets a later restore put them back.
class SystemTilvaneGestureOverride
{
public:
    using Values = SystemGestureParameters::Values;
    // The current values of both parameters, or nullopt when they cannot be read.
    using Read = std::function<std::optional<Values>()>;
    // Sets the given parameters; true when every set succeeded.
    using Write = std::function<bool(const Values &)>;

    // The parameter names, in the order they are read and written.
    static inline const QStringList keys
        = {SystemGestureParameters::kFourFingerPinch, SystemGestureParameters::kFiveFingerPinch};
    // The user-defaults key of the backup: a JSON object from parameter name to integer.
    static inline const QString kBackupKey = QStringLiteral("SystemTilvaneGestureBackupV1");

    // The program's user defaults and the shared system parameters.
    SystemTilvaneGestureOverride();
    SystemTilvaneGestureOverride(std::unique_ptr<QSettings> defaults, Read read, Write write);
    SystemTilvaneGestureOverride(SystemTilvaneGestureOverride &&) noexcept;
    SystemTilvaneGestureOverride &operator=(SystemTilvaneGestureOverride &&) noexcept;
    ~SystemTilvaneGestureOverride();

    // Switches both gestures off, first keeping the current values as the backup unless a
    // backup exists. True when both read 0 afterwards; a takeover that cannot be written or
    // verified is undone with restore() and answers false. Without readable values nothing
    // happens and the answer is false.
    bool activate();
    // Puts the backed-up values back into the parameters that still read 0 (one the user has
    // switched on meanwhile keeps the user's value), then drops the backup. A backup that is
    // not an object of integers is left alone; one that cannot be applied and verified stays
    // for a later attempt.
    void restore();

private:
    std::optional<Values> storedBackup(bool *unusable) const;
    void store(const Values &backup);
    void removeBackup();

    std::unique_ptr<QSettings> m_defaults;
    Read m_read;
    Write m_write;
};
