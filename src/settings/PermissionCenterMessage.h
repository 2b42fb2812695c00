#pragma once

#include "model/AppDataAccessStatus.h"

#include <QString>

// What the permission centre says and allows for a state of the data-access probe.
namespace PermissionCenterMessage {

// The alert's title.
inline const QString kTitle = QStringLiteral("权限管理");

// The short phrase for a status, without a closing full stop: "尚未检查", "正在检查…",
// "示例目录已允许", the denial with the way to grant access, or "未发现当前账户的应用沙盒".
QString statusPhrase(AppDataAccessStatus status);

// The whole message: what the launcher asks for, the status phrase, and how full cleaning is
// granted, in three paragraphs.
QString text(AppDataAccessStatus status);

// Whether the probe may be requested: not while one runs, and not before the catalogue holds
// an application to probe.
bool canRequest(AppDataAccessStatus status, bool hasRecords);

} // namespace PermissionCenterMessage
