#include "model/LauncherModel.h"

#include "platform/FileError.h"

#include <algorithm>

bool LauncherModel::save()
{
    movePageOverflowToEnd();
    removeEmptyPages();

    SavedState state;
    state.items = m_items;
    state.hidden = QStringList(m_hidden.cbegin(), m_hidden.cend());
    std::sort(state.hidden.begin(), state.hidden.end());
    state.aliases = m_aliases;
    state.preferences = m_preferences;
    QMap<QString, int> pages;
    for (const LayoutItem &item : m_items)
        pages.insert(item.id, pageForItem(item.id));
    state.itemPages = pages;

    if (!m_persistState)
        return true;
    const QString failurePrefix = QStringLiteral("保存设置和布局失败：");
    try {
        m_persistState(state);
    } catch (const FileError &error) {
        setToast(failurePrefix + error.localizedDescription());
        return false;
    }
    if (m_toast && m_toast->startsWith(failurePrefix))
        setToast(std::nullopt);
    return true;
}
