#include "model/LauncherModel.h"

#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <limits>

LauncherModel::LauncherModel(const SavedState &state, bool startsScanning, PersistOperation persist,
    QString customIconDirectory, TrashOperation trashCustomIcon, QObject *parent)
    : QObject(parent)
    , m_persistState(std::move(persist))
    , m_customIconDirectory(std::move(customIconDirectory))
    , m_trashCustomIcon(std::move(trashCustomIcon))
{
    m_appliedGridCapacity = gridCapacity(state.preferences);

    setItems(state.items);
    if (state.itemPages) {
        setItemPages(*state.itemPages);
    } else {
        // Pages follow from positions. A repeated id keeps its first position, the page
        // lookup of a map-less layout gives it too.
        QMap<QString, int> pages;
        for (qsizetype position = 0; position < state.items.size(); ++position) {
            const QString &id = state.items[position].id;
            if (!pages.contains(id))
                pages.insert(id, int(position / m_appliedGridCapacity));
        }
        setItemPages(pages);
    }
    setHidden(QSet<QString>(state.hidden.cbegin(), state.hidden.cend()));
    setAliases(state.aliases);

    setPreferences(state.preferences);
    // The stored icon style made valid: a custom style needs a custom icon to show.
    const QString &style = state.preferences.appIconStyle;
    const bool keepsStyle
        = style == u"default" || style == u"native15" || (style == u"custom" && hasCustomIcon());
    mutatePreferences([&](Preferences &preferences) {
        if (!keepsStyle)
            preferences.appIconStyle = QStringLiteral("corvel");
    });

    if (!startsScanning)
        return;
    // Start-up work of a live model continues here: the save of a corrected icon style,
    // the restored pending uninstall, the first scan and the rescan timer.
}

LauncherModel::~LauncherModel() = default;

int LauncherModel::gridCapacity(const Preferences &preferences)
{
    if (preferences.columns < 1 || preferences.rows < 1)
        return 1;
    const qint64 cells = qint64(preferences.columns) * qint64(preferences.rows);
    return int(std::min<qint64>(cells, std::numeric_limits<int>::max()));
}

// --- Change tracking -------------------------------------------------------------------

void LauncherModel::contentDidChange()
{
    m_visibleCache.reset();
    ++m_contentRevision;
}

void LauncherModel::aliasesDidChange()
{
    QHash<QString, SearchTerms> terms;
    terms.reserve(m_aliases.size());
    for (auto it = m_aliases.cbegin(); it != m_aliases.cend(); ++it)
        terms.insert(it.key(), SearchTerms(it.value()));
    m_aliasSearch = std::move(terms);
    contentDidChange();
}

void LauncherModel::setAliases(const QMap<QString, QString> &value)
{
    publish(m_aliases, value);
    aliasesDidChange();
}

void LauncherModel::setQuery(const QString &value)
{
    publish(m_query, value);
    contentDidChange();
    setSelectedIndex(m_query.isEmpty() ? std::nullopt : std::optional<int>(0));
}

void LauncherModel::setIsEditing(bool value)
{
    publish(m_isEditing, value);
    editModeDidChange();
}

void LauncherModel::setIsUninstalling(bool value)
{
    publish(m_isUninstalling, value);
    if (onRemovalActivityChanged)
        onRemovalActivityChanged(m_isUninstalling);
}

void LauncherModel::setUninstallReport(const std::optional<RemovalReport> &value)
{
    publish(m_uninstallReport, value);
    persistPendingUninstall();
}

// --- The launcher's own icon -------------------------------------------------------------

bool LauncherModel::hasCustomIcon() const
{
    if (m_customIconDirectory.isEmpty())
        return false;
    const QDir directory(m_customIconDirectory);
    for (const char *name : {"custom-icon-light.png", "custom-icon-dark.png"}) {
        QImageReader reader(directory.filePath(QString::fromLatin1(name)));
        if (!reader.read().isNull())
            return true;
    }
    return false;
}

void LauncherModel::applicationIconDidChange(const std::optional<QImage> &icon)
{
    m_currentApplicationIcon = icon;
    m_iconCache.clear();
    contentDidChange();
    setApplicationIconRevision(m_applicationIconRevision + 1);
}
