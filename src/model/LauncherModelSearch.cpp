#include "model/LauncherModel.h"

#include <QCollator>

#include <algorithm>
#include <vector>

namespace {

// UTF-16 code units sort like code points except that surrogates (D800–DFFF) must come
// after E000–FFFF; shifting both ranges fixes that without decoding.
char16_t codePointOrderUnit(char16_t unit)
{
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

// Plain string order: Unicode code points, case-sensitive, not localized.
bool codePointLess(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t *left = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *right = reinterpret_cast<const char16_t *>(b.constData());
    for (qsizetype i = 0; i < common; ++i) {
        if (left[i] != right[i])
            return codePointOrderUnit(left[i]) < codePointOrderUnit(right[i]);
    }
    return a.size() < b.size();
}

// The Finder's order of names: case-insensitive, digits compared by their value.
QCollator finderCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace

const QList<LayoutItem> &LauncherModel::visibleItems() const
{
    if (!m_visibleCache)
        m_visibleCache = calculateVisibleItems();
    return *m_visibleCache;
}

QList<LayoutItem> LauncherModel::calculateVisibleItems() const
{
    const QString text = m_query.trimmed().toLower();

    if (!text.isEmpty()) {
        struct Found
        {
            int score;
            QString name; // canonically normalised display name, the tie-breaker
            QString id;
        };
        std::vector<Found> found;
        for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
            if (m_hidden.contains(it.key()))
                continue;
            int score = it->searchTerms.score(text);
            const auto alias = m_aliasSearch.constFind(it.key());
            if (alias != m_aliasSearch.cend())
                score = std::max(score, alias->score(text));
            if (score > 0)
                found.push_back(
                    {score, displayName(it.key()).normalized(QString::NormalizationForm_C), it.key()});
        }
        std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
            if (a.score != b.score)
                return a.score > b.score;
            return codePointLess(a.name, b.name);
        });
        QList<LayoutItem> results;
        results.reserve(qsizetype(found.size()));
        for (const Found &entry : found)
            results.append(LayoutItem::app(entry.id));
        return results;
    }

    QList<LayoutItem> shown;
    for (const LayoutItem &item : m_items) {
        if (containsVisibleApp(item))
            shown.append(item);
    }

    const QString &mode = m_preferences.sortMode;
    if (mode == u"name") {
        const QCollator collator = finderCollator();
        std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
        keys.reserve(size_t(shown.size()));
        for (qsizetype i = 0; i < shown.size(); ++i)
            keys.emplace_back(collator.sortKey(title(shown[i])), i);
        std::stable_sort(keys.begin(), keys.end(),
            [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
        QList<LayoutItem> ordered;
        ordered.reserve(shown.size());
        for (const auto &key : keys)
            ordered.append(shown[key.second]);
        return ordered;
    }
    if (mode == u"added") {
        std::vector<std::pair<QDateTime, qsizetype>> dates;
        dates.reserve(size_t(shown.size()));
        for (qsizetype i = 0; i < shown.size(); ++i)
            dates.emplace_back(itemDate(shown[i]), i);
        std::stable_sort(
            dates.begin(), dates.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<LayoutItem> ordered;
        ordered.reserve(shown.size());
        for (const auto &date : dates)
            ordered.append(shown[date.second]);
        return ordered;
    }
    // Manual order (and any unknown mode): page, then position in the layout.
    std::vector<std::pair<int, qsizetype>> pages;
    pages.reserve(size_t(shown.size()));
    for (qsizetype i = 0; i < shown.size(); ++i)
        pages.emplace_back(pageForItem(shown[i].id), i);
    std::stable_sort(
        pages.begin(), pages.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<LayoutItem> ordered;
    ordered.reserve(shown.size());
    for (const auto &page : pages)
        ordered.append(shown[page.second]);
    return ordered;
}

QString LauncherModel::displayName(const QString &id) const
{
    const auto alias = m_aliases.constFind(id);
    if (alias != m_aliases.cend())
        return *alias;
    const auto record = m_records.constFind(id);
    if (record != m_records.cend())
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
        const auto record = m_records.constFind(item.id);
        return record != m_records.cend() ? record->added : AppRecord::distantPast();
    }
    QDateTime newest = AppRecord::distantPast();
    for (const QString &member : item.apps) {
        const auto record = m_records.constFind(member);
        if (record != m_records.cend() && record->added > newest)
            newest = record->added;
    }
    return newest;
}

std::optional<LayoutItem> LauncherModel::currentFolder() const
{
    if (!m_openFolderID)
        return std::nullopt;
    for (const LayoutItem &item : m_items) {
        if (item.isFolder() && item.id == *m_openFolderID)
            return item;
    }
    return std::nullopt;
}
