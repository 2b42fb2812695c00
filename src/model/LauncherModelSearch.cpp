#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"
#include "platform/NameOrder.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace {

// Below U+0300 every text is already in canonical composed form; only other scripts pay
// for the normalisation.
bool isCanonical(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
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
    std::stable_sort(
        keys.begin(), keys.end(), [&less](const auto &a, const auto &b) { return less(a.first, b.first); });
    QList<LayoutItem> ordered;
    ordered.reserve(items.size());
    for (const auto &key : keys)
        ordered.append(items[key.second]);
    return ordered;
}

} // namespace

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
        // Pointers into the catalogue and the aliases, which stay untouched while the list
        // is computed: a keystroke allocates as little as it can.
        struct Found
        {
            int score;
            const QString *name; // the shown name in canonical composed form
            const QString *id;
        };
        std::vector<Found> found;
        std::deque<QString> normalisedNames; // only for names that needed normalising
        const auto canonicalName = [&normalisedNames](const QString &name) -> const QString * {
            if (isCanonical(name))
                return &name;
            return &normalisedNames.emplace_back(name.normalized(QString::NormalizationForm_C));
        };
        // Most catalogues have no hidden application and few aliases: skip those lookups
        // (each hashes a whole path) when they cannot match.
        const bool anyHidden = !d->m_hidden.isEmpty();
        const bool anyAlias = !d->m_aliasSearch.isEmpty();
        for (auto it = d->m_records.cbegin(); it != d->m_records.cend(); ++it) {
            if (anyHidden && d->m_hidden.contains(it.key()))
                continue;
            int score = it->searchTerms.score(text);
            const QString *shownName = &it->name;
            if (anyAlias) {
                const auto aliasTerms = d->m_aliasSearch.constFind(it.key());
                if (aliasTerms != d->m_aliasSearch.cend()) {
                    score = std::max(score, aliasTerms->score(text));
                    shownName = &*d->m_aliases.constFind(it.key());
                }
            }
            if (score > 0)
                found.push_back({score, canonicalName(*shownName), &it.key()});
        }
        std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
            if (a.score != b.score)
                return a.score > b.score;
            return NameOrder::codePointLess(*a.name, *b.name);
        });
        QList<LayoutItem> results;
        results.reserve(qsizetype(found.size()));
        for (const Found &entry : found)
            results.append(LayoutItem::app(*entry.id));
        return results;
    }

    const PageLayout::Visibility visibility = d->visibility();
    QList<LayoutItem> shown;
    for (const LayoutItem &item : items()) {
        if (visibility.containsVisibleApp(item))
            shown.append(item);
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
    return stablyOrdered(
        shown, [this](const LayoutItem &item) { return pageForItem(item.id); }, std::less<int>());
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
