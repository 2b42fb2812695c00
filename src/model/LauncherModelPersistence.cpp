#include "model/LauncherModel.h"
#include "model/LayoutIdentity.h"
#include "platform/BoundedFile.h"
#include "platform/FileError.h"
#include "platform/HomeDirectory.h"
#include "platform/LoginItem.h"
#include "platform/NameOrder.h"

#include <QDir>

#include <algorithm>

namespace {

const QString kSaveFailedPrefix = QStringLiteral("保存设置和布局失败：");
const QString kSaveFailedAdvice = QStringLiteral("；请检查数据目录的空间和写入权限");
constexpr int kRescanIntervalMilliseconds = 20'000;
// A resume file holds one plan; anything near this size is not ours.
constexpr qint64 kMaxResumeFileBytes = 64 * 1024 * 1024;

// Pages from positions, for a document without a page map.
QMap<QString, int> pagesFromPositions(const QList<LayoutItem> &items, int capacity)
{
    QMap<QString, int> pages;
    for (qsizetype position = 0; position < items.size(); ++position)
        pages.insert(items[position].id, int(position / capacity));
    return pages;
}

bool isStyleKeptAsStored(AppIconStyle style, const std::function<bool()> &hasCustomIcon)
{
    return style == AppIconStyle::Default || style == AppIconStyle::Native15
        || (style == AppIconStyle::Custom && hasCustomIcon());
}

} // namespace

LauncherModel::PersistOperation LauncherModel::defaultPersistOperation()
{
    return [](const SavedState &state) { StateStore::save(state); };
}

LauncherModel::LauncherModel(const SavedState &state, bool startsScanning, PersistOperation persist,
    QString customIconDirectory, LauncherModelServices services, QObject *parent)
    : QObject(parent)
    , m_persistState(std::move(persist))
    , m_customIconDirectory(std::move(customIconDirectory))
    , m_services(std::move(services))
{
    // The only question this constructor asks the system: is the autostart entry in force?
    m_launchAtLogin = LoginItem::isEnabled();
    m_appliedGridCapacity = gridCapacity(state.preferences);

    // Every map of the model is keyed by item id: a document naming one twice is made
    // sound here, before anything is built from it.
    setItems(LayoutIdentity::withUniqueIds(state.items));
    setItemPages(state.itemPages ? *state.itemPages : pagesFromPositions(m_items, m_appliedGridCapacity));
    setHidden(QSet<QString>(state.hidden.cbegin(), state.hidden.cend()));
    setAliases(state.aliases);

    setPreferences(state.preferences);
    // A custom style needs a custom icon to show; unknown styles fall back to ours.
    const bool styleKept
        = isStyleKeptAsStored(state.preferences.appIconStyle, [this] { return hasCustomIcon(); });
    if (!styleKept) {
        mutatePreferences([](Preferences &preferences) { preferences.appIconStyle = AppIconStyle::Corvel; });
    }
    const bool styleChanged = m_preferences.appIconStyle != state.preferences.appIconStyle;

    if (!startsScanning)
        return;

    // A stored grid outside the settings' range cannot be drawn as stored (no columns,
    // billions of them): the live model commits the limits at once, with the same re-flow
    // a commit of the settings makes, so pages and views agree from the first frame.
    const Preferences clamped = withClampedGrid(m_preferences);
    const bool gridChanged = clamped.columns != m_preferences.columns || clamped.rows != m_preferences.rows;
    if (gridChanged) {
        setPreferences(clamped);
        if (m_appliedGridCapacity != pageSize())
            repaginateForGridChange(m_appliedGridCapacity);
    }

    if (styleChanged || gridChanged)
        save();

    restorePendingUninstall();
    setPreservesPendingUninstall(true);

    scanApps();
    // A child of the model: it dies with it, so a firing never reaches a model that is gone.
    auto *timer = new QTimer(this);
    timer->setInterval(kRescanIntervalMilliseconds);
    connect(timer, &QTimer::timeout, this, &LauncherModel::scanApps);
    timer->start();
    setScanTimer(timer);
}

void LauncherModel::restorePendingUninstall()
{
    const std::optional<QByteArray> data = BoundedFile::read(pendingUninstallFile(), kMaxResumeFileBytes);
    if (!data)
        return;
    const std::optional<PendingUninstall> pending = PendingUninstall::fromJsonData(*data);
    if (!pending || !pending->plan.home.isLocalFile())
        return;
    if (QDir::cleanPath(pending->plan.home.toLocalFile()) != QDir::cleanPath(HomeDirectory::path()))
        return;
    setRemovalPlan(pending->plan);
    setUninstallReport(pending->report);
}

bool LauncherModel::save()
{
    movePageOverflowToEnd();
    removeEmptyPages();

    SavedState state;
    state.items = m_items;
    state.hidden = QStringList(m_hidden.cbegin(), m_hidden.cend());
    std::sort(state.hidden.begin(), state.hidden.end(), NameOrder::codePointLess);
    state.aliases = m_aliases;
    state.preferences = m_preferences;
    QMap<QString, int> pages;
    for (const LayoutItem &item : std::as_const(m_items))
        pages.insert(item.id, pageForItem(item.id));
    state.itemPages = pages;

    if (m_persistState) {
        // Only failures the user can read are shown; anything else is a fault and propagates.
        try {
            m_persistState(state);
        } catch (const LocalizedError &error) {
            setToast(kSaveFailedPrefix + error.localizedDescription() + kSaveFailedAdvice);
            return false;
        }
    }
    if (m_toast && m_toast->startsWith(kSaveFailedPrefix))
        setToast(std::nullopt);
    return true;
}
