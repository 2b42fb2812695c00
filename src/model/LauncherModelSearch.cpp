#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"
#include "platform/BackgroundTask.h"
#include "platform/NameOrder.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// How long the catalogue, the hidden set and the aliases stay as they are before the search
// index is made ahead: a catalogue arrives in several writes, and a start's first frames and
// icons come first.
constexpr int kSearchIndexDelayMs = 1000;

// The items sorted by their keys, each with the item's index; equal keys keep their order.
template <typename Key, typename Less>
QList<LayoutItem> orderedByKeys(
    const QList<LayoutItem> &items, std::vector<std::pair<Key, qsizetype>> keys, Less less)
{
    const auto byKey = [&less](const auto &a, const auto &b) { return less(a.first, b.first); };
    // Mostly in order already: the layout keeps its pages in order.
    if (std::is_sorted(keys.cbegin(), keys.cend(), byKey))
        return items;
    std::stable_sort(keys.begin(), keys.end(), byKey);
    QList<LayoutItem> ordered;
    ordered.reserve(items.size());
    for (const auto &key : keys)
        ordered.append(items[key.second]);
    return ordered;
}

// The items sorted by a key computed once per item; equal keys keep their order.
template <typename KeyOf, typename Less>
QList<LayoutItem> stablyOrdered(const QList<LayoutItem> &items, KeyOf keyOf, Less less)
{
    using Key = decltype(keyOf(items.front()));
    std::vector<std::pair<Key, qsizetype>> keys;
    keys.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.emplace_back(keyOf(items[i]), i);
    return orderedByKeys(items, std::move(keys), less);
}

} // namespace

void LauncherModel::searchInputsDidChange()
{
    d->m_searchIndex.reset();
    ++d->m_searchInputsGeneration;
    if (!d->m_searchIndexTimer) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(kSearchIndexDelayMs);
        connect(timer, &QTimer::timeout, this, [this] {
            if (d->m_searchIndex)
                return;
            // Made from shared copies of what it reads; the model keeps writing its own.
            const quint64 generation = d->m_searchInputsGeneration;
            BackgroundTask::run(
                this,
                [records = d->m_records, hidden = d->m_hidden, aliases = d->m_aliases,
                    aliasSearch = d->m_aliasSearch] {
                    return std::make_shared<SearchIndex>(records, hidden, aliases, aliasSearch);
                },
                [this, generation](const std::shared_ptr<SearchIndex> &index) {
                    // A letter typed meanwhile made its own; a write meanwhile outdated this one.
                    if (index && !d->m_searchIndex && generation == d->m_searchInputsGeneration)
                        d->m_searchIndex.emplace(std::move(*index));
                });
        });
        d->m_searchIndexTimer = timer;
    }
    d->m_searchIndexTimer->start();
}

QList<LayoutItem> LauncherModel::visibleItems() const
{
    if (!d->m_visibleCache)
        d->m_visibleCache = calculateVisibleItems();
    return *d->m_visibleCache;
}

QList<LayoutItem> LauncherModel::calculateVisibleItems() const
{
    const QString text = d->m_query.trimmed().toLower();

    if (!text.isEmpty()) {
        // Made once per change of the catalogue, the hidden set or the aliases.
        if (!d->m_searchIndex)
            d->m_searchIndex.emplace(d->m_records, d->m_hidden, d->m_aliases, d->m_aliasSearch);
        return d->m_searchIndex->search(text);
    }

    // What an empty search shows is kept through searches, for writes of other fields than
    // the query: erasing the last letter shows it again without sorting the catalogue anew.
    // What it reads that could change unannounced is part of its key as well.
    const LauncherModelPrivate::LayoutListKey key {quint64(d->m_contentRevision) - d->m_queryWrites,
        d->m_layout.revision(), d->m_shownRevision, catalogueReady(), d->m_preferences.sortMode};
    if (d->m_layoutList && d->m_layoutListKey == key)
        return *d->m_layoutList;
    d->m_layoutList = [&] {
        const PageLayout::Visibility visibility = d->visibility();
        const PageLayout &layout = d->m_layout;
        QList<LayoutItem> shown;
        shown.reserve(layout.items().size());
        std::vector<qsizetype> positions; // of the shown items in the layout
        positions.reserve(size_t(layout.items().size()));
        for (qsizetype position = 0; position < layout.items().size(); ++position) {
            if (layout.containsVisibleAppAt(position, visibility)) {
                positions.push_back(position);
                shown.append(layout.items()[position]);
            }
        }

        switch (d->m_preferences.sortMode) {
        case SortMode::Name:
            return orderedByTitle(shown);
        case SortMode::Added:
            return stablyOrdered(
                shown, [this](const LayoutItem &item) { return itemDate(item); }, std::greater<QDateTime>());
        case SortMode::Manual:
        case SortMode::Unrecognized:
            break;
        }
        // Page, then position in the layout.
        std::vector<std::pair<int, qsizetype>> pages;
        pages.reserve(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
            pages.emplace_back(layout.pageAt(positions[i]), qsizetype(i));
        return orderedByKeys(shown, std::move(pages), std::less<int>());
    }();
    d->m_layoutListKey = key;
    return *d->m_layoutList;
}

QList<LayoutItem> LauncherModel::orderedByTitle(const QList<LayoutItem> &items) const
{
    return stablyOrdered(
        items, [&](const LayoutItem &item) { return NameOrder::naturalSortKey(title(item)); },
        [](const QCollatorSortKey &a, const QCollatorSortKey &b) { return a.compare(b) < 0; });
}

QString LauncherModel::displayName(const QString &id) const
{
    const auto alias = d->m_aliases.constFind(id);
    if (alias != d->m_aliases.cend())
        return *alias;
    const auto record = d->m_records.constFind(id);
    if (record != d->m_records.cend())
        return record->name;
    // A vanished application: its bundle's file name without the extension.
    QString name = id;
    while (name.size() > 1 && name.endsWith(u'/'))
        name.chop(1);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return name;
}

QString LauncherModel::title(const LayoutItem &item) const
{
    return item.isFolder() ? item.title : displayName(item.id);
}

QDateTime LauncherModel::itemDate(const LayoutItem &item) const
{
    if (!item.isFolder()) {
        const auto record = d->m_records.constFind(item.id);
        return record != d->m_records.cend() ? record->added : AppRecord::distantPast();
    }
    QDateTime newest = AppRecord::distantPast();
    for (const QString &member : item.apps) {
        const auto record = d->m_records.constFind(member);
        if (record != d->m_records.cend() && record->added > newest)
            newest = record->added;
    }
    return newest;
}

std::optional<LayoutItem> LauncherModel::currentFolder() const
{
    if (!d->m_openFolderID)
        return std::nullopt;
    for (const LayoutItem &item : items()) {
        if (item.isFolder() && item.id == *d->m_openFolderID)
            return item;
    }
    return std::nullopt;
}
