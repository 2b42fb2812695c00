/*
 * Turns a data-access status into the alert's wording and into the condition for offering the
 * probe, with plain functions that keep no state.
 */
#include "settings/PermissionCenterMessage.h"

namespace PermissionCenterMessage {

QString statusPhrase(AppDataAccessStatus status)
{
    switch (status) {
    case AppDataAccessStatus::NotChecked:
        return QStringLiteral("尚未检查");
    case AppDataAccessStatus::Checking:
        return QStringLiteral("正在检查…");
    case AppDataAccessStatus::Allowed:
        return QStringLiteral("示例目录已允许");
    case AppDataAccessStatus::Denied:
        return QStringLiteral("未获授权。可在系统设置 → 隐私与安全性 → 完全磁盘访问中手动添加Tilvane");
    // Leaves the switch for the return below it, which also serves a value outside the
    // enumeration, so a phrase comes back on every path.
    case AppDataAccessStatus::NoContainer:
        break;
    }
    return QStringLiteral("未发现当前账户的应用沙盒");
}

QString text(AppDataAccessStatus status)
{
    // The phrase carries no full stop because the text joined after it begins with one.
    return QStringLiteral("Tilvane只在需要的功能中请求系统权限。\n\n其他 App 数据：") + statusPhrase(status)
        + QStringLiteral("。卸载管理会按所选应用检查关联文件；macOS 对其他 App 的沙盒数据逐个授权。\n\n"
                         "完整清理被隐私权限阻止时，需要在系统设置的完全磁盘访问列表中开启当前Tilvane。"
                         "输入管理员密码不会打开这个开关；系统要求重启应用时，待清理清单会保留。");
}

bool canRequest(AppDataAccessStatus status, bool hasRecords)
{
    return status != AppDataAccessStatus::Checking && hasRecords;
}

} // namespace PermissionCenterMessage
