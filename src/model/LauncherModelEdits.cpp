#include "model/LauncherModel.h"

#include <algorithm>

std::optional<qsizetype> LauncherModel::topLevelFolderIndex(const QString &folderID) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].isFolder() && m_items[i].id == folderID)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> LauncherModel::itemPosition(const QString &id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == id)
            return i;
    }
    return std::nullopt;
}

void LauncherModel::hideApp(const QString &id)
{
    mutateHidden([&](QSet<QString> &hidden) { hidden.insert(id); });
    save();
    setSelectedIndex(std::nullopt);
}

void LauncherModel::unhide(const QString &id)
{
    mutateHidden([&](QSet<QString> &hidden) { hidden.remove(id); });
    rebalanceFullPages();
    save();
}

void LauncherModel::rename(const QString &id, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    if (const auto folder = topLevelFolderIndex(id)) {
        mutateItems([&](QList<LayoutItem> &items) { items[*folder].title = trimmed; });
        save();
        return;
    }
    mutateAliases([&](QMap<QString, QString> &aliases) { aliases.insert(id, trimmed); });
    save();
}

void LauncherModel::resetAlias(const QString &id)
{
    mutateAliases([&](QMap<QString, QString> &aliases) { aliases.remove(id); });
    save();
}

void LauncherModel::move(const QString &id, int offset, const std::optional<QString> &folderID)
{
    if (m_preferences.sortMode != SortMode::Manual)
        return;

    const auto folder = folderID ? topLevelFolderIndex(*folderID) : std::nullopt;
    if (folder && m_items[*folder].apps.contains(id)) {
        const QStringList &members = m_items[*folder].apps;
        const qsizetype from = members.indexOf(id);
        const qint64 to = qint64(from) + offset;
        if (to < 0 || to >= members.size())
            return;
        mutateItems([&](QList<LayoutItem> &items) { items[*folder].apps.swapItemsAt(from, qsizetype(to)); });
        save();
        return;
    }

    const auto from = itemPosition(id);
    if (!from)
        return;
    const qint64 to = qint64(*from) + offset;
    if (to < 0 || to >= m_items.size())
        return;
    const int page = pageForItem(m_items[qsizetype(to)].id);
    mutateItems([&](QList<LayoutItem> &items) { items.swapItemsAt(*from, qsizetype(to)); });
    // The neighbour keeps its own page; the moved item joins the neighbour's.
    mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(id, page); });
    setPage(page);
    save();
}

void LauncherModel::moveToFolder(const QString &id, const QString &folderID)
{
    const auto position = itemPosition(id);
    const auto folder = topLevelFolderIndex(folderID);
    if (!position || !folder || *position == *folder)
        return;
    // Only an application becomes a member: a folder inside a folder would take its own
    // members out of every view.
    if (!m_items[*position].isApp())
        return;

    mutateItems([&](QList<LayoutItem> &items) { items.removeAt(*position); });
    const auto target = topLevelFolderIndex(folderID);
    if (!target) {
        save();
        return;
    }
    mutateItems([&](QList<LayoutItem> &items) { items[*target].apps.append(id); });
    save();
}

void LauncherModel::removeFromFolder(
    const QString &id, const QString &folderID, const std::optional<FolderExitDestination> &destination)
{
    const auto folder = topLevelFolderIndex(folderID);
    if (!folder)
        return;
    const qsizetype member = m_items[*folder].apps.indexOf(id);
    if (member < 0)
        return;
    const int folderPage = pageForItem(folderID);

    mutateItems([&](QList<LayoutItem> &items) { items[*folder].apps.removeAt(member); });
    dissolveIfNeeded(folderID);

    const auto destinationPosition = destination ? itemPosition(destination->id) : std::nullopt;
    qsizetype insertion = 0;
    if (destinationPosition) {
        insertion = *destinationPosition + (destination->after ? 1 : 0);
    } else if (const auto remaining = topLevelFolderIndex(folderID)) {
        insertion = *remaining + 1;
    } else {
        // Dissolved: right after the member that took the folder's place.
        insertion = *folder < m_items.size() ? *folder + 1 : *folder;
    }
    insertion = std::min(insertion, m_items.size());

    mutateItems([&](QList<LayoutItem> &items) { items.insert(insertion, LayoutItem::app(id)); });
    // A destination that is no longer laid out has no page of its own to give: the
    // application stays on the folder's page, beside which it was inserted.
    const int page = destinationPosition ? pageForItem(destination->id) : folderPage;
    mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(id, page); });
    save();
}

void LauncherModel::dissolve(const QString &folderID)
{
    const auto folder = topLevelFolderIndex(folderID);
    if (!folder)
        return;
    const int page = pageForItem(folderID);
    const QStringList members = m_items[*folder].apps;

    mutateItems([&](QList<LayoutItem> &items) { items.removeAt(*folder); });
    mutateItems([&](QList<LayoutItem> &items) {
        for (qsizetype i = 0; i < members.size(); ++i)
            items.insert(*folder + i, LayoutItem::app(members[i]));
    });
    for (const QString &memberID : members)
        mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(memberID, page); });
    rebalanceFullPages();
    if (m_openFolderID == folderID)
        setOpenFolderID(std::nullopt);
    save();
}

void LauncherModel::dissolveIfNeeded(const QString &folderID)
{
    const auto folder = topLevelFolderIndex(folderID);
    if (!folder || m_items[*folder].apps.size() > 1)
        return;
    const int page = pageForItem(folderID);
    const QStringList members = m_items[*folder].apps;

    mutateItems([&](QList<LayoutItem> &items) { items.removeAt(*folder); });
    if (!members.isEmpty()) {
        mutateItems(
            [&](QList<LayoutItem> &items) { items.insert(*folder, LayoutItem::app(members.first())); });
        mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(members.first(), page); });
    }
    setOpenFolderID(std::nullopt);
}
