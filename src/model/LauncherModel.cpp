/*
 * Holds the launcher's published state behind a private part, and builds, repairs and saves it. A
 * write either goes through a publish helper or is handed to the part that owns the field: layout,
 * drag, overview, uninstall or custom icons. Those parts work back on the model through the small
 * forwarding methods of LauncherModelPrivate. Setters whose value feeds the grid or the search
 * also advance revision counters and discard what was computed from the old value. The constructor
 * loads a saved state in a fixed order, and save() repairs the pages before it takes the snapshot
 * it writes.
 */
#include "model/LauncherModel.h"

#include "model/LauncherModelPrivate.h"
#include "model/LayoutIdentity.h"
#include "platform/HomeDirectory.h"
#include "platform/LocalizedError.h"
#include "platform/LoginItemService.h"
#include "platform/NameOrder.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// save() also recognises its own toast by this prefix, so no other message may begin with the same
// text.
const QString kSaveFailedPrefix = QStringLiteral("保存设置和布局失败：");
const QString kSaveFailedAdvice = QStringLiteral("；请检查数据目录的空间和写入权限");
constexpr int kRescanIntervalMilliseconds = 20'000;

} // namespace

// --- The private part -------------------------------------------------------------------

LauncherModelPrivate::LauncherModelPrivate(LauncherModel &model, LauncherModel::PersistOperation persist,
    QString customIconDirectory, LauncherModelServices services)
    : q(model)
    , m_persistState(std::move(persist))
    , m_services(std::move(services))
    , m_layout(*this)
    , m_drag(m_layout, *this, *this)
    , m_overview(m_layout, *this, *this)
    , m_uninstall(*this)
    , m_customIcons(std::move(customIconDirectory), m_services.trashCustomIcon, m_services.customIconPicker,
          *this, *this)
{
    // The layout gets a capacity from the default preferences here, before any saved state is
    // loaded; each later write of the preferences replaces it.
    m_layout.setCapacity(PageLayout::capacityOf(m_preferences.columns, m_preferences.rows));
}

// Carries revision counters in place of the collections. m_shownRevision moves with every write of
// the records or the hidden set, so a new setter for either must advance it too.
LauncherModelPrivate::RepairInputs LauncherModelPrivate::repairInputs() const
{
    return RepairInputs {
        m_shownRevision, q.usesManualPages(), m_layout.revision(), m_isEditing, m_page, q.catalogueReady()};
}

PageLayout::Visibility LauncherModelPrivate::visibility() const
{
    return PageLayout::Visibility {m_records, m_hidden, q.catalogueReady(), m_shownRevision};
}

// The parts are built with a reference to this object, not to the model, so their writes reach the
// model's signal through here.
void LauncherModelPrivate::willChange()
{
    Q_EMIT q.objectWillChange();
}

// Dropping the cached list and advancing the counter belong together: whoever sees a new revision
// must also get a freshly computed list.
void LauncherModelPrivate::contentDidChange()
{
    m_visibleCache.reset();
    ++m_contentRevision;
}

QList<LayoutItem> LauncherModelPrivate::itemsOnPage(int page) const
{
    return q.itemsOnPage(page);
}

// NaN needs its own test because std::clamp would pass it through, every comparison with NaN being
// false. Clamping comes before rounding so that the result fits an int: 0.25 s gives 250 ms, -1 s
// gives 0, and a million years gives INT_MAX.
void LauncherModelPrivate::runAfter(double seconds, std::function<void()> call)
{
    // NaN counts as no delay; an absurd delay is cut to the longest a timer can wait.
    const double milliseconds = std::isnan(seconds) ? 0.0 : std::clamp(seconds * 1000, 0.0, double(INT_MAX));
    // Tied to the model: the call is dropped once the model is gone.
    m_services.scheduleDelayedCall(int(std::lround(milliseconds)), &q, std::move(call));
}

bool LauncherModelPrivate::canManagePages() const
{
    return q.canManagePages();
}

bool LauncherModelPrivate::isDraggingItem() const
{
    return m_drag.draggingID().has_value();
}

int LauncherModelPrivate::page() const
{
    return m_page;
}

// Page turns asked for by the parts take the public setter, so views hear of them like of any
// other write.
void LauncherModelPrivate::setPage(int page)
{
    q.setPage(page);
}

void LauncherModelPrivate::clearSelection()
{
    q.setSelectedIndex(std::nullopt);
}

// Counts visible items only: a page whose items are all hidden shows nothing here although the
// layout still has entries on it.
bool LauncherModelPrivate::pageShowsItems(int page) const
{
    return !q.itemsOnPage(page).isEmpty();
}

void LauncherModelPrivate::save()
{
    q.save();
}

AppIconStyle LauncherModelPrivate::iconStyle() const
{
    return m_preferences.appIconStyle;
}

void LauncherModelPrivate::setApplicationIconStyle(AppIconStyle style)
{
    q.setApplicationIconStyle(style);
}

// The host callback is optional, and calling an empty std::function throws, hence the test.
void LauncherModelPrivate::applicationIconChanged()
{
    if (q.onApplicationIconChanged)
        q.onApplicationIconChanged();
}

void LauncherModelPrivate::showToast(const QString &text)
{
    q.setToast(text);
}

// Becomes false by itself when the window is destroyed, because the stored pointer is weak.
bool LauncherModelPrivate::hasPresentationWindow() const
{
    return m_presentationWindow != nullptr;
}

QObject *LauncherModelPrivate::deliveryContext()
{
    return &q;
}

// --- Construction and saving -------------------------------------------------------------

LauncherModel::PersistOperation LauncherModel::defaultPersistOperation()
{
    return [](const SavedState &state) { StateStore::save(state); };
}

// Loads the state in the order its pieces depend on each other: the applied capacity and the items
// come before the page map, which is worked out from both when the document has none. The
// preferences follow, and the icon style and the grid are corrected only after they are in place.
LauncherModel::LauncherModel(const SavedState &state, bool startsScanning, PersistOperation persist,
    QString customIconDirectory, LauncherModelServices services, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<LauncherModelPrivate>(
          *this, std::move(persist), std::move(customIconDirectory), std::move(services)))
{
    // The only question this constructor asks the system: is the login item in force?
    d->m_launchAtLogin = d->m_services.loginItem->isEnabled();
    // Taken from the grid exactly as stored, because the stored pages were filled for that grid.
    // The check further down compares it with the corrected page size to see whether the pages
    // still fit.
    d->m_layout.setAppliedCapacity(PageLayout::capacityOf(state.preferences.columns, state.preferences.rows));

    // Every map of the model is keyed by item id and every application has one place: a
    // document that breaks this is made sound here, before anything is built from it.
    setItems(LayoutIdentity::withUniqueIds(state.items));
    // Positions are counted over items(), not state.items, since removing repeated ids may have
    // shifted them.
    setItemPages(state.itemPages ? *state.itemPages
                                 : PageLayout::pagesFromPositions(items(), d->m_layout.appliedCapacity()));
    setHidden(QSet<QString>(state.hidden.cbegin(), state.hidden.cend()));
    setAliases(state.aliases);

    setPreferences(state.preferences);
    // A custom style needs a custom icon to show; unknown styles fall back to ours.
    const AppIconStyle style
        = AppIconStyles::normalized(state.preferences.appIconStyle, [this] { return hasCustomIcon(); });
    // Written only when it differs, which spares a document with a valid style a second publish
    // and the recomputation that follows it.
    if (style != state.preferences.appIconStyle)
        mutatePreferences([style](Preferences &preferences) { preferences.appIconStyle = style; });
    // Remembered for the single save below.
    const bool styleChanged = preferences().appIconStyle != state.preferences.appIconStyle;

    // From here on the model may write files and work in the background. One that does not scan
    // stops with its corrected ids and style in memory only.
    if (!startsScanning)
        return;

    // A stored grid outside the settings' range cannot be drawn as stored (no columns,
    // billions of them): the live model commits the limits at once, with the same re-flow
    // a commit of the settings makes, so pages and views agree from the first frame.
    const Preferences clamped = withClampedGrid(preferences());
    // Compares columns and rows one by one, not their product: a 2 × 16 grid becomes 4 × 8, which
    // holds 32 cells either way but still has to be stored and saved.
    const bool gridChanged = clamped.columns != preferences().columns || clamped.rows != preferences().rows;
    if (gridChanged) {
        setPreferences(clamped);
        // Pages are re-flowed only when the number of cells changed. A stored 12 × 4 grid becomes
        // 11 × 4, so 48 cells turn into 44 and the items are packed again; 2 × 16 becoming 4 × 8
        // keeps its pages.
        if (d->m_layout.appliedCapacity() != pageSize())
            repaginateForGridChange();
    }

    // One save covers both corrections. Ids made unique above do not trigger it by themselves;
    // they reach the document with the next save.
    if (styleChanged || gridChanged)
        save();

    // The resume file is read before the model is allowed to write it. A write of the report
    // rewrites or deletes that file, so giving the permission first could lose the state that is
    // about to be restored.
    d->m_uninstall.restorePendingUninstall(HomeDirectory::path());
    d->m_uninstall.setPreservesPendingUninstall(true);

    // Called directly because the timer fires for the first time only after a whole interval.
    scanApps();
    // A child of the model: it dies with it, so a firing never reaches a model that is gone.
    auto *timer = new QTimer(this);
    timer->setInterval(kRescanIntervalMilliseconds);
    connect(timer, &QTimer::timeout, this, &LauncherModel::scanApps);
    timer->start();
    d->m_scanTimer = timer;
}

// Defined here, where LauncherModelPrivate is a complete type; the unique_ptr in the header could
// not delete it otherwise.
LauncherModel::~LauncherModel() = default;

// The repairs change the live model, not just the snapshot, and come first so that the document
// describes the repaired pages. Moving overflow changes which pages are occupied, so gaps are
// closed after it.
bool LauncherModel::save()
{
    movePageOverflowToEnd();
    removeEmptyPages();

    SavedState state;
    state.items = items();
    state.hidden = QStringList(d->m_hidden.cbegin(), d->m_hidden.cend());
    // A QSet has no stable iteration order; sorting makes equal hidden sets give equal documents.
    std::sort(state.hidden.begin(), state.hidden.end(), NameOrder::codePointLess);
    state.aliases = d->m_aliases;
    state.preferences = d->m_preferences;
    // After the repairs the page map usually names exactly the items: it is then the map
    // to write, already ordered, and kept ordered until the layout changes.
    if (d->m_layout.pagesCoverExactlyTheItems()) {
        state.itemPages = d->m_layout.itemPages();
    } else {
        // Built in a local map, leaving the layout's own map as it is. pageForItem() answers from
        // the item's position when it has no explicit page, so every top-level item gets an entry,
        // and entries for ids that are no longer items are left out.
        QMap<QString, int> pages;
        for (const LayoutItem &item : items())
            pages.insert(item.id, pageForItem(item.id));
        state.itemPages = pages;
    }

    // Without a persist operation the save counts as successful and the repairs above still stand.
    if (d->m_persistState) {
        // Only failures the user can read are shown; anything else is a fault and propagates.
        try {
            d->m_persistState(state);
        } catch (const LocalizedError &error) {
            // Nothing in memory is rolled back on a failure. A caller that must undo its change
            // has to act on the false result.
            setToast(kSaveFailedPrefix + error.localizedDescription() + kSaveFailedAdvice);
            return false;
        }
    }
    // Reached only after success. The prefix test leaves toasts about other matters on screen.
    if (d->m_toast && d->m_toast->startsWith(kSaveFailedPrefix))
        setToast(std::nullopt);
    return true;
}

const LauncherModelServices &LauncherModel::services() const
{
    return d->m_services;
}

// --- Change tracking ---------------------------------------------------------------------

void LauncherModel::contentDidChange()
{
    d->contentDidChange();
}

// Rebuilds the whole table, so terms of removed aliases disappear too. The new terms are in place
// before the search index is discarded, so that an index made afterwards does not pick up the old
// ones.
void LauncherModel::aliasesDidChange()
{
    QHash<QString, SearchTerms> terms;
    terms.reserve(d->m_aliases.size());
    for (auto it = d->m_aliases.cbegin(); it != d->m_aliases.cend(); ++it)
        terms.insert(it.key(), SearchTerms(it.value()));
    d->m_aliasSearch = std::move(terms);
    searchInputsDidChange();
    contentDidChange();
}

// The layout learns the new capacity before the content revision advances, so a surface reacting
// to the revision finds pages counted with the new grid.
void LauncherModel::preferencesDidChange()
{
    d->m_layout.setCapacity(PageLayout::capacityOf(d->m_preferences.columns, d->m_preferences.rows));
    contentDidChange();
}

qint64 LauncherModel::contentRevision() const
{
    return d->m_contentRevision;
}

// --- Published fields ----------------------------------------------------------------------

const QHash<QString, AppRecord> &LauncherModel::records() const
{
    return d->m_records;
}

void LauncherModel::setRecords(const QHash<QString, AppRecord> &value)
{
    d->publishContent(d->m_records, value);
    // Two counters, because they answer different questions: m_recordsRevision moves with the
    // catalogue alone, m_shownRevision also with the hidden set.
    ++d->m_recordsRevision;
    ++d->m_shownRevision;
    searchInputsDidChange();
}

// publishInPlace() is followed by an explicit contentDidChange(), which setRecords() does not need
// because publishContent() takes care of it. Calling both in one setter would count a single write
// twice. The counters advance even when `change` leaves the records as they were.
void LauncherModel::mutateRecords(const std::function<void(QHash<QString, AppRecord> &)> &change)
{
    d->publishInPlace(d->m_records, change);
    ++d->m_recordsRevision;
    ++d->m_shownRevision;
    searchInputsDidChange();
    contentDidChange();
}

const QList<LayoutItem> &LauncherModel::items() const
{
    return d->m_layout.items();
}

// The layout owns the items and their pages, so that both stay under one revision; the model keeps
// no second copy that could drift from it.
void LauncherModel::setItems(const QList<LayoutItem> &value)
{
    d->m_layout.setItems(value);
}

void LauncherModel::mutateItems(const std::function<void(QList<LayoutItem> &)> &change)
{
    d->m_layout.mutateItems(change);
}

const QMap<QString, int> &LauncherModel::itemPages() const
{
    return d->m_layout.itemPages();
}

void LauncherModel::setItemPages(const QMap<QString, int> &value)
{
    d->m_layout.setItemPages(value);
}

void LauncherModel::mutateItemPages(const std::function<void(QMap<QString, int> &)> &change)
{
    d->m_layout.mutateItemPages(change);
}

const QSet<QString> &LauncherModel::hidden() const
{
    return d->m_hidden;
}

// Leaves m_recordsRevision alone: hiding an application changes what is shown, not what the
// catalogue holds.
void LauncherModel::setHidden(const QSet<QString> &value)
{
    d->publishContent(d->m_hidden, value);
    ++d->m_shownRevision;
    searchInputsDidChange();
}

void LauncherModel::mutateHidden(const std::function<void(QSet<QString> &)> &change)
{
    d->publishInPlace(d->m_hidden, change);
    ++d->m_shownRevision;
    searchInputsDidChange();
    contentDidChange();
}

const QMap<QString, QString> &LauncherModel::aliases() const
{
    return d->m_aliases;
}

// Uses publish(), not publishContent(), because aliasesDidChange() ends by marking the content as
// changed.
void LauncherModel::setAliases(const QMap<QString, QString> &value)
{
    d->publish(d->m_aliases, value);
    aliasesDidChange();
}

void LauncherModel::mutateAliases(const std::function<void(QMap<QString, QString> &)> &change)
{
    d->publishInPlace(d->m_aliases, change);
    aliasesDidChange();
}

const Preferences &LauncherModel::preferences() const
{
    return d->m_preferences;
}

// Stores the grid as given, even outside the limits of the settings. updatePreferences() is the
// step that clamps, re-flows the pages and saves, so an edit made here takes full effect only
// after it.
void LauncherModel::setPreferences(const Preferences &value)
{
    d->publish(d->m_preferences, value);
    preferencesDidChange();
}

void LauncherModel::mutatePreferences(const std::function<void(Preferences &)> &change)
{
    d->publishInPlace(d->m_preferences, change);
    preferencesDidChange();
}

int LauncherModel::applicationIconRevision() const
{
    return d->m_applicationIconRevision;
}

void LauncherModel::setApplicationIconRevision(int value)
{
    d->publish(d->m_applicationIconRevision, value);
}

int LauncherModel::page() const
{
    return d->m_page;
}

// No range check: any number is stored, and pageItems() clamps when it reads the page. Callers
// that remove pages have to bring the value back into range themselves.
void LauncherModel::setPage(int value)
{
    d->publish(d->m_page, value);
}

std::optional<int> LauncherModel::selectedIndex() const
{
    return d->m_selectedIndex;
}

// The index is not compared with the visible list, so readers must expect one past its end after
// the list has shrunk.
void LauncherModel::setSelectedIndex(std::optional<int> value)
{
    d->publish(d->m_selectedIndex, value);
}

const std::optional<QString> &LauncherModel::openFolderID() const
{
    return d->m_openFolderID;
}

void LauncherModel::setOpenFolderID(const std::optional<QString> &value)
{
    d->publish(d->m_openFolderID, value);
}

bool LauncherModel::showSettings() const
{
    return d->m_showSettings;
}

void LauncherModel::setShowSettings(bool value)
{
    d->publish(d->m_showSettings, value);
}

bool LauncherModel::showPermissionCenter() const
{
    return d->m_showPermissionCenter;
}

void LauncherModel::setShowPermissionCenter(bool value)
{
    d->publish(d->m_showPermissionCenter, value);
}

AppDataAccessStatus LauncherModel::appDataAccessStatus() const
{
    return d->m_appDataAccessStatus;
}

void LauncherModel::setAppDataAccessStatus(AppDataAccessStatus value)
{
    d->publish(d->m_appDataAccessStatus, value);
}

bool LauncherModel::customIconBusy() const
{
    return d->m_customIcons.busy();
}

// The state of the custom icons has one owner, m_customIcons, which also runs the import and the
// crop. These accessors only pass through to it.
void LauncherModel::setCustomIconBusy(bool value)
{
    d->m_customIcons.setBusy(value);
}

bool LauncherModel::importingCustomIcon() const
{
    return d->m_customIcons.importing();
}

void LauncherModel::setImportingCustomIcon(bool value)
{
    d->m_customIcons.setImporting(value);
}

bool LauncherModel::customIconSelectionPending() const
{
    return d->m_customIcons.selectionPending();
}

void LauncherModel::setCustomIconSelectionPending(bool value)
{
    d->m_customIcons.setSelectionPending(value);
}

const std::optional<IconCropRequest> &LauncherModel::iconCropRequest() const
{
    return d->m_customIcons.cropRequest();
}

void LauncherModel::setIconCropRequest(const std::optional<IconCropRequest> &value)
{
    d->m_customIcons.setCropRequest(value);
}

int LauncherModel::searchFocusToken() const
{
    return d->m_searchFocusToken;
}

void LauncherModel::setSearchFocusToken(int value)
{
    d->publish(d->m_searchFocusToken, value);
}

int LauncherModel::searchFocusRequestToken() const
{
    return d->m_searchFocusRequestToken;
}

void LauncherModel::setSearchFocusRequestToken(int value)
{
    d->publish(d->m_searchFocusRequestToken, value);
}

bool LauncherModel::searchInputFocused() const
{
    return d->m_searchInputFocused;
}

void LauncherModel::setSearchInputFocused(bool value)
{
    d->publish(d->m_searchInputFocused, value);
}

const std::optional<QString> &LauncherModel::renameTarget() const
{
    return d->m_renameTarget;
}

void LauncherModel::setRenameTarget(const std::optional<QString> &value)
{
    d->publish(d->m_renameTarget, value);
}

const std::optional<QImage> &LauncherModel::wallpaper() const
{
    return d->m_wallpaper;
}

void LauncherModel::setWallpaper(const std::optional<QImage> &value)
{
    d->publish(d->m_wallpaper, value);
}

QSizeF LauncherModel::screenSize() const
{
    return d->m_screenSize;
}

void LauncherModel::setScreenSize(QSizeF value)
{
    d->publish(d->m_screenSize, value);
}

QMarginsF LauncherModel::dockInsets() const
{
    return d->m_dockInsets;
}

void LauncherModel::setDockInsets(QMarginsF value)
{
    d->publish(d->m_dockInsets, value);
}

qreal LauncherModel::menuBarHeight() const
{
    return d->m_menuBarHeight;
}

void LauncherModel::setMenuBarHeight(qreal value)
{
    d->publish(d->m_menuBarHeight, value);
}

bool LauncherModel::dockReserved() const
{
    return d->m_dockReserved;
}

void LauncherModel::setDockReserved(bool value)
{
    d->publish(d->m_dockReserved, value);
}

const std::optional<QString> &LauncherModel::toast() const
{
    return d->m_toast;
}

// An empty optional takes the message away. The newest toast replaces the one before it; there is
// no queue.
void LauncherModel::setToast(const std::optional<QString> &value)
{
    d->publish(d->m_toast, value);
}

const QString &LauncherModel::previewStatus() const
{
    return d->m_previewStatus;
}

void LauncherModel::setPreviewStatus(const QString &value)
{
    d->publish(d->m_previewStatus, value);
}

const QString &LauncherModel::trackpadPinchStatus() const
{
    return d->m_trackpadPinchStatus;
}

void LauncherModel::setTrackpadPinchStatus(const QString &value)
{
    d->publish(d->m_trackpadPinchStatus, value);
}

bool LauncherModel::launchAtLogin() const
{
    return d->m_launchAtLogin;
}

const QString &LauncherModel::query() const
{
    return d->m_query;
}

void LauncherModel::setQuery(const QString &value)
{
    d->publish(d->m_query, value);
    // Counts writes, not differences: setting the same text again still advances it.
    ++d->m_queryWrites;
    contentDidChange();
    // Written after the old list was dropped, so index 0 refers to the new results. It is set
    // without looking at them, which means a search that finds nothing also has index 0 selected.
    setSelectedIndex(d->m_query.isEmpty() ? std::nullopt : std::optional<int>(0));
}

QWindow *LauncherModel::presentationWindow() const
{
    return d->m_presentationWindow.data();
}

// A plain field: views get no signal. The model does not own the window and must not delete it.
void LauncherModel::setPresentationWindow(QWindow *value)
{
    d->m_presentationWindow = value;
}

const std::optional<QString> &LauncherModel::inlineRenamingFolderID() const
{
    return d->m_inlineRenamingFolderID;
}

// Also plain, so a view that depends on it has to be refreshed by some other write.
void LauncherModel::setInlineRenamingFolderID(const std::optional<QString> &value)
{
    d->m_inlineRenamingFolderID = value;
}

const std::optional<QString> &LauncherModel::draggingID() const
{
    return d->m_drag.draggingID();
}

// isDraggingItem() reads this same field, so storing an id is what makes the rest of the model
// regard a drag as running.
void LauncherModel::setDraggingID(const std::optional<QString> &value)
{
    d->m_drag.setDraggingID(value);
}

const std::optional<QString> &LauncherModel::dragMergeTarget() const
{
    return d->m_drag.dragMergeTarget();
}

void LauncherModel::setDragMergeTarget(const std::optional<QString> &value)
{
    d->m_drag.setDragMergeTarget(value);
}

const QSet<int> &LauncherModel::draftPages() const
{
    return d->m_layout.draftPages();
}

// Draft pages belong to the layout because they count towards its pages: with items up to page 2
// and a draft page 4, both counted from 0, there are 5 pages.
void LauncherModel::setDraftPages(const QSet<int> &value)
{
    d->m_layout.setDraftPages(value);
}

void LauncherModel::mutateDraftPages(const std::function<void(QSet<int> &)> &change)
{
    d->m_layout.mutateDraftPages(change);
}

bool LauncherModel::showPageOverview() const
{
    return d->m_overview.showPageOverview();
}

// The flag and the card identities are separate fields. openPageOverview() and closePageOverview()
// keep them in step, which a direct write here leaves to the caller.
void LauncherModel::setShowPageOverview(bool value)
{
    d->m_overview.setShowPageOverview(value);
}

const QList<QUuid> &LauncherModel::overviewPageIDs() const
{
    return d->m_overview.overviewPageIDs();
}

void LauncherModel::setOverviewPageIDs(const QList<QUuid> &value)
{
    d->m_overview.setOverviewPageIDs(value);
}

// Changes the list in place as one write, so moving a card by removing and inserting it signals
// once, not twice.
void LauncherModel::mutateOverviewPageIDs(const std::function<void(QList<QUuid> &)> &change)
{
    d->m_overview.mutateOverviewPageIDs(change);
}

const std::optional<QUuid> &LauncherModel::overviewDraggingID() const
{
    return d->m_overview.overviewDraggingID();
}

void LauncherModel::setOverviewDraggingID(const std::optional<QUuid> &value)
{
    d->m_overview.setOverviewDraggingID(value);
}

bool LauncherModel::isEditing() const
{
    return d->m_isEditing;
}

// The reaction runs after the value is stored, so it can read the new state from the model.
void LauncherModel::setIsEditing(bool value)
{
    d->publish(d->m_isEditing, value);
    editModeDidChange();
}

const std::optional<QString> &LauncherModel::pendingUninstallID() const
{
    return d->m_uninstall.pendingUninstallID();
}

// The uninstall fields live in m_uninstall. Among their setters here, just setIsUninstalling() and
// setUninstallReport() add an effect of the model's own.
void LauncherModel::setPendingUninstallID(const std::optional<QString> &value)
{
    d->m_uninstall.setPendingUninstallID(value);
}

const std::optional<QString> &LauncherModel::uninstallError() const
{
    return d->m_uninstall.uninstallError();
}

void LauncherModel::setUninstallError(const std::optional<QString> &value)
{
    d->m_uninstall.setUninstallError(value);
}

const std::optional<UninstallPlan> &LauncherModel::removalPlan() const
{
    return d->m_uninstall.removalPlan();
}

void LauncherModel::setRemovalPlan(const std::optional<UninstallPlan> &value)
{
    d->m_uninstall.setRemovalPlan(value);
}

const QSet<QString> &LauncherModel::selectedRemovalIDs() const
{
    return d->m_uninstall.selectedRemovalIDs();
}

void LauncherModel::setSelectedRemovalIDs(const QSet<QString> &value)
{
    d->m_uninstall.setSelectedRemovalIDs(value);
}

bool LauncherModel::permanentlyDelete() const
{
    return d->m_uninstall.permanentlyDelete();
}

void LauncherModel::setPermanentlyDelete(bool value)
{
    d->m_uninstall.setPermanentlyDelete(value);
}

bool LauncherModel::scanningRemoval() const
{
    return d->m_uninstall.scanningRemoval();
}

void LauncherModel::setScanningRemoval(bool value)
{
    d->m_uninstall.setScanningRemoval(value);
}

void LauncherModel::mutateSelectedRemovalIDs(const std::function<void(QSet<QString> &)> &change)
{
    d->m_uninstall.mutateSelectedRemovalIDs(change);
}

bool LauncherModel::isUninstalling() const
{
    return d->m_uninstall.isUninstalling();
}

void LauncherModel::setIsUninstalling(bool value)
{
    d->m_uninstall.setIsUninstalling(value);
    // The host is told last and with the value read back, so a callback that asks isUninstalling()
    // gets the same answer as its argument.
    if (onRemovalActivityChanged)
        onRemovalActivityChanged(d->m_uninstall.isUninstalling());
}

const std::optional<RemovalReport> &LauncherModel::uninstallReport() const
{
    return d->m_uninstall.uninstallReport();
}

void LauncherModel::setUninstallReport(const std::optional<RemovalReport> &value)
{
    d->m_uninstall.setUninstallReport(value);
    // Must follow the store, because the resume file is written or deleted according to the report
    // held at that moment; the other order would record the previous one.
    persistPendingUninstall();
}
