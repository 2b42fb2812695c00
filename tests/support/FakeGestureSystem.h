#pragma once

#include "shell/SystemTilvaneGestureOverride.h"

#include <QTemporaryDir>

// The system's pinch-gesture parameters for tests, with failures to order, and a user-defaults
// file of their own.
struct FakeGestureSystem
{
    SystemGestureParameters::Values values {
        {SystemGestureParameters::kFourFingerPinch, 1}, {SystemGestureParameters::kFiveFingerPinch, 1}};
    bool readFails = false;
    bool writeFails = false;
    bool writeIsIgnored = false; // the write answers success but changes nothing
    QList<SystemGestureParameters::Values> writes;
    QTemporaryDir folder;

    QString defaultsPath() const { return folder.filePath(QStringLiteral("defaults.ini")); }
    // Another view of the same user-defaults file, as the next run would open it.
    std::unique_ptr<QSettings> defaults() const
    {
        return std::make_unique<QSettings>(defaultsPath(), QSettings::IniFormat);
    }

    SystemTilvaneGestureOverride takeover()
    {
        return SystemTilvaneGestureOverride(
            defaults(),
            [this]() -> std::optional<SystemGestureParameters::Values> {
                if (readFails)
                    return std::nullopt;
                return values;
            },
            [this](const SystemGestureParameters::Values &written) {
                writes.append(written);
                if (writeFails)
                    return false;
                if (!writeIsIgnored) {
                    for (auto entry = written.cbegin(); entry != written.cend(); ++entry)
                        values[entry.key()] = entry.value();
                }
                return true;
            });
    }

    // The backup as stored, or a null value when there is none.
    QVariant backup() const { return defaults()->value(SystemTilvaneGestureOverride::kBackupKey); }
};
