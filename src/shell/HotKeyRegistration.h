#pragma once

#include <QString>

#include <optional>

class GlobalHotKey;

// Registering the hot key that the `shortcut` preference names.
namespace HotKeyRegistration {

// The toast shown when the combination cannot be taken.
inline const QString kFailedToast = QStringLiteral("快捷键注册失败，可在设置中选择其他组合");

// Releases what `hotKey` holds and grabs the combination `shortcut` names ("none": nothing).
// Answers the toast to show: kFailedToast when the grab failed (no X11 session, or another
// program holds the combination), nullopt otherwise.
std::optional<QString> apply(GlobalHotKey &hotKey, const QString &shortcut);

} // namespace HotKeyRegistration
