#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"

#include <algorithm>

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
    if (const auto folder = d->m_layout.folderIndex(id)) {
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
    if (d->m_preferences.sortMode != SortMode::Manual)
        return;

    const auto folder = folderID ? d->m_layout.folderIndex(*folderID) : std::nullopt;
    if (folder && items()[*folder].apps.contains(id)) {
        const QStringList &members = items()[*folder].apps;
        const qsizetype from = members.indexOf(id);
        const qint64 to = qint64(from) + offset;
        if (to < 0 || to >= members.size())
            return;
        mutateItems([&](QList<LayoutItem> &items) { items[*folder].apps.swapItemsAt(from, qsizetype(to)); });
        save();
        return;
    }

    const auto from = d->m_layout.indexOf(id);
    if (!from)
        return;
    const qint64 to = qint64(*from) + offset;
    if (to < 0 || to >= items().size())
        return;
    const int page = pageForItem(items()[qsizetype(to)].id);
    mutateItems([&](QList<LayoutItem> &items) { items.swapItemsAt(*from, qsizetype(to)); });
    // The neighbour keeps its own page; the moved item joins the neighbour's.
    mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(id, page); });
    setPage(page);
    save();
}

void LauncherModel::moveToFolder(const QString &id, const QString &folderID)
{
    const auto position = d->m_layout.indexOf(id);
    const auto folder = d->m_layout.folderIndex(folderID);
    if (!position || !folder || *position == *folder)
        return;
    // Only an application becomes a member: a folder inside a folder would take its own
    // members out of every view.
    if (!items()[*position].isApp())
        return;

    mutateItems([&](QList<LayoutItem> &items) { items.removeAt(*position); });
    const auto target = d->m_layout.folderIndex(folderID);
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
    const auto folder = d->m_layout.folderIndex(folderID);
    if (!folder)
        return;
    const qsizetype member = items()[*folder].apps.indexOf(id);
    if (member < 0)
        return;
    const int folderPage = pageForItem(folderID);

    mutateItems([&](QList<LayoutItem> &items) { items[*folder].apps.removeAt(member); });
    dissolveIfNeeded(folderID);

    const auto destinationPosition = destination ? d->m_layout.indexOf(destination->id) : std::nullopt;
    qsizetype insertion = 0;
    if (destinationPosition) {
        insertion = *destinationPosition + (destination->after ? 1 : 0);
    } else if (const auto remaining = d->m_layout.folderIndex(folderID)) {
        insertion = *remaining + 1;
    } else {
        // Dissolved: right after the member that took the folder's place.
        insertion = *folder < items().size() ? *folder + 1 : *folder;
    }
    insertion = std::min(insertion, items().size());

    mutateItems([&](QList<LayoutItem> &items) { items.insert(insertion, LayoutItem::app(id)); });
    // A destination that is no longer laid out has no page of its own to give: the
    // application stays on the folder's page, beside which it was inserted.
    const int page = destinationPosition ? pageForItem(destination->id) : folderPage;
    mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(id, page); });
    save();
}

void LauncherModel::dissolve(const QString &folderID)
{
    const auto folder = d->m_layout.folderIndex(folderID);
    if (!folder)
        return;
    const int page = pageForItem(folderID);
    const QStringList members = items()[*folder].apps;

    mutateItems([&](QList<LayoutItem> &items) { items.removeAt(*folder); });
    mutateItems([&](QList<LayoutItem> &items) {
        for (qsizetype i = 0; i < members.size(); ++i)
            items.insert(*folder + i, LayoutItem::app(members[i]));
    });
    for (const QString &memberID : members)
        mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(memberID, page); });
    rebalanceFullPages();
    if (d->m_openFolderID == folderID)
        setOpenFolderID(std::nullopt);
    save();
}

void LauncherModel::dissolveIfNeeded(const QString &folderID)
{
    const auto folder = d->m_layout.folderIndex(folderID);
    if (!folder || items()[*folder].apps.size() > 1)
        return;
    const int page = pageForItem(folderID);
    const QStringList members = items()[*folder].apps;

    mutateItems([&](QList<LayoutItem> &items) { items.removeAt(*folder); });
    if (!members.isEmpty()) {
        mutateItems(
            [&](QList<LayoutItem> &items) { items.insert(*folder, LayoutItem::app(members.first())); });
        mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(members.first(), page); });
    }
    setOpenFolderID(std::nullopt);
}

// --- Drop and edit mode -------------------------------------------------------------------

namespace {

// The fraction of the target's width inside which an application dropped on another item
// merges with it; wider than the preview's zone so that a highlighted merge is not missed.
constexpr double dropMergeZoneStart = 0.24;
constexpr double dropMergeZoneEnd = 0.76;

} // namespace

void LauncherModel::drop(const QString &dragged, const QString &target, double x)
{
    if (dragged == target || !query().isEmpty() || preferences().sortMode != SortMode::Manual)
        return;
    qsizetype si = -1;
    for (qsizetype i = 0; i < items().size() && si < 0; ++i) {
        if (items()[i].id == dragged || items()[i].apps.contains(dragged))
            si = i;
    }
    const qsizetype ti = d->m_layout.indexOf(target).value_or(-1);
    if (si < 0 || ti < 0)
        return;
    const LayoutItem source = items()[si];
    const bool targetIsFolder = items()[ti].isFolder();

    // NaN fails every comparison: no merge, and it counts as the leading side.
    if (source.isApp() && x > dropMergeZoneStart && x < dropMergeZoneEnd) {
        if (targetIsFolder) {
            mutateItems([&](QList<LayoutItem> &layout) { layout.removeAt(si); });
            const qsizetype folder = *d->m_layout.indexOf(target); // still laid out: only the source went
            mutateItems([&](QList<LayoutItem> &layout) { layout[folder].apps.append(source.id); });
        } else {
            LayoutItem folder = LayoutItem::folder({target, source.id});
            // The folder takes the target's place and page.
            const int targetPage = pageForItem(target);
            mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(folder.id, targetPage); });
            mutateItems([&](QList<LayoutItem> &layout) { layout.removeAt(std::max(si, ti)); });
            mutateItems([&](QList<LayoutItem> &layout) { layout.removeAt(std::min(si, ti)); });
            mutateItems([&](QList<LayoutItem> &layout) { layout.insert(si < ti ? ti - 1 : ti, folder); });
        }
    } else if (source.id == dragged) {
        mutateItems([&](QList<LayoutItem> &layout) { layout.removeAt(si); });
        const qsizetype t = d->m_layout.indexOf(target).value_or(items().size());
        const qsizetype pos = std::min(x >= 0.5 ? t + 1 : t, items().size());
        mutateItems([&](QList<LayoutItem> &layout) { layout.insert(pos, source); });
        const int targetPage = pageForItem(target);
        mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(dragged, targetPage); });
    }
    // A member of a folder dropped on a top-level item changes nothing, but still saves.
    save();
}

void LauncherModel::beginEditing()
{
    setIsEditing(true);
    setSelectedIndex(std::nullopt);
}

void LauncherModel::editModeDidChange()
{
    if (isEditing())
        return;
    finishDragging(false);
    // Commits a page drag under way, hides the overview and forgets its cards.
    closePageOverview();
    if (!draftPages().isEmpty()) {
        setDraftPages({});
        save();
    }
}
