#include "model/LauncherModel.h"

#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <limits>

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
