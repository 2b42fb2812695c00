/*
 * Picks the root view's wording from the search text alone, with an empty query meaning that no
 * search is under way.
 */
#include "views/LauncherTexts.h"

namespace LauncherTexts {

QString resultCount(const QString &query, qsizetype visibleCount)
{
    if (query.isEmpty())
        return QString();
    // A count of 3 gives "找到 3 个应用"; a search without matches still shows its 0.
    return QStringLiteral("找到 %1 个应用").arg(qlonglong(visibleCount));
}

QString emptyTitle(const QString &query)
{
    return query.isEmpty() ? QStringLiteral("没有找到应用") : QStringLiteral("没有匹配的应用");
}

QString emptyDescription(const QString &query)
{
    return query.isEmpty() ? QStringLiteral("请在设置中添加应用文件夹")
                           : QStringLiteral("试试应用名称或拼音");
}

QString emptyPageHint()
{
    return QStringLiteral("将应用拖到此页；点击完成会移除未使用的空页");
}

} // namespace LauncherTexts
