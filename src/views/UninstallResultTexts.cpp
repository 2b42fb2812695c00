/*
 * Turns a removal report into the wording of the result panel. The functions keep no state and
 * depend only on the report passed in, and the counts come from the same collections the panel
 * uses to decide which buttons exist, so labels and confirmations agree.
 */
#include "views/UninstallResultTexts.h"

namespace UninstallResultTexts {

QString title(const RemovalReport &report)
{
    return report.applicationName + QStringLiteral(" · 卸载扫描结果");
}

QString summary(const RemovalReport &report)
{
    // Refused paths come first because retrying is pointless until access is granted. A count of 0
    // is false in the inner condition, so failures with nothing left to clean fall through to the
    // general notice.
    if (report.hasFailures()) {
        if (!report.accessDeniedPaths.isEmpty())
            return QStringLiteral("部分项目被 macOS 权限阻止，请先按下方说明允许访问，再继续清理。");
        if (const qsizetype left = report.actionableRemaining().size())
            return QStringLiteral("还有 %1 项可清理项目，点击一键清理即可全部重试。").arg(left);
        return QStringLiteral("清理已结束，仍有操作提示需要查看。");
    }
    if (report.permanentlyDeleted)
        return QStringLiteral("所选项目已永久删除；原位置没有发现可清理的关联残留。");
    return QStringLiteral("所选项目已移到废纸篓；原位置没有发现可清理的关联残留。");
}

QString cleanAllButton(const RemovalReport &report)
{
    // With 3 actionable entries the label ends in "（3 项）" in both wordings.
    const qsizetype count = report.actionableRemaining().size();
    return report.accessDeniedPaths.isEmpty() ? QStringLiteral("一键清理全部（%1 项）").arg(count)
                                              : QStringLiteral("已开启，继续清理（%1 项）").arg(count);
}

QString entryCleanButton(const RemovalReport &report)
{
    return report.permanentlyDeleted ? QStringLiteral("永久删除") : QStringLiteral("移到废纸篓");
}

QString residualDeletionMessage(const RemovalReport &report)
{
    return QStringLiteral(
        "将永久删除列表中全部 %1 项可清理项目，包括仍在原位置的应用。应用会自动处理这些项目；"
        "macOS 需要授权时会显示系统提示。")
        .arg(report.actionableRemaining().size());
}

QString trashPurgeMessage(const RemovalReport &report)
{
    return QStringLiteral(
        "仅删除这次卸载实际移入废纸篓的 %1 个项目，不会清空废纸篓中的其他内容。删除后无法恢复。")
        .arg(report.trashedItems.size());
}

} // namespace UninstallResultTexts
