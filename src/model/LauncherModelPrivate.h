#pragma once

#include "model/CustomIconWorkflow.h"
#include "model/DragSession.h"
#include "model/LauncherModel.h"
#include "model/ModelChanges.h"
#include "model/PageLayout.h"
#include "model/PageOverviewSession.h"
#include "model/SearchIndex.h"
#include "model/SearchTerms.h"
#include "model/UninstallSession.h"
#include "model/WallpaperRendererJob.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The state LauncherModel keeps behind its interface: the fields it stores itself, the
// parts it is made of (the page layout, the drag session, the page overview and the
// uninstall flow), and the model's side of what those parts ask of it. Only the model's own
// sources include this header.
class LauncherModelPrivate final : public ModelChanges,
                                   public DragSession::Host,
                                   public PageOverviewSession::Host,
                                   public CustomIconWorkflow::Host
{
public:
    LauncherModelPrivate(LauncherModel &model, LauncherModel::PersistOperation persist,
        QString customIconDirectory, LauncherModelServices services);

    // A write of a published field: announced, then stored.
    template <typename T, typename V> void publish(T &field, V &&value)
    {
        willChange();
        field = std::forward<V>(value);
    }
    // One write of a published collection changed in place.
    template <typename T, typename Change> void publishInPlace(T &field, Change &&change)
    {
        willChange();
        std::forward<Change>(change)(field);
    }
    // A write of a field the visible list depends on.
    template <typename T, typename V> void publishContent(T &field, V &&value)
    {
        publish(field, std::forward<V>(value));
        contentDidChange();
    }

    // Which applications show, as the page layout needs to know.
    PageLayout::Visibility visibility() const override;

    // ModelChanges: announcements through the model's signal; content changes empty the
    // visible list and advance the change counter.
    void willChange() override;
    void contentDidChange() override;

    // DragSession::Host
    QList<LayoutItem> itemsOnPage(int page) const override;
    void runAfter(double seconds, std::function<void()> call) override;

    // PageOverviewSession::Host
    bool canManagePages() const override;
    bool isDraggingItem() const override;
    int page() const override;
    void setPage(int page) override;
    void clearSelection() override;
    bool pageShowsItems(int page) const override;
    void save() override;

    // CustomIconWorkflow::Host
    AppIconStyle iconStyle() const override;
    void setApplicationIconStyle(AppIconStyle style) override;
    void applicationIconChanged() override;
    void showToast(const QString &text) override;
    bool hasPresentationWindow() const override;
    QObject *deliveryContext() override;

    LauncherModel &q;

    // Catalogue, layout and preferences.
    QHash<QString, AppRecord> m_records;
    QSet<QString> m_hidden;
    QMap<QString, QString> m_aliases;
    Preferences m_preferences;
    int m_applicationIconRevision = 0;
    // Search, navigation and panels.
    QString m_query;
    int m_page = 0;
    std::optional<int> m_selectedIndex;
    std::optional<QString> m_openFolderID;
    bool m_showSettings = false;
    bool m_showPermissionCenter = false;
    AppDataAccessStatus m_appDataAccessStatus = AppDataAccessStatus::NotChecked;
    // Host and presentation.
    QPointer<QWindow> m_presentationWindow;
    QPointer<QObject> m_desktopFilePanel; // the one standalone open or save panel
    bool m_desktopFilePanelOpening = false;
    int m_searchFocusToken = 0;
    int m_searchFocusRequestToken = 0;
    bool m_searchInputFocused = false;
    std::shared_ptr<QKeyEvent> m_deferredSearchEvent;
    std::optional<QString> m_renameTarget;
    std::optional<QString> m_inlineRenamingFolderID;
    std::optional<QImage> m_wallpaper;
    QSizeF m_screenSize {1728, 1118};
    QMarginsF m_dockInsets;
    qreal m_menuBarHeight = 33;
    bool m_dockReserved = false;
    // Edit mode.
    bool m_isEditing = false;
    // Status.
    std::optional<QString> m_toast;
    QString m_previewStatus;
    QString m_trackpadPinchStatus;
    bool m_launchAtLogin = false;
    // Caches and counters.
    QHash<QString, QImage> m_iconCache;
    // Which applications are the launcher itself, for the launcher's path and the catalogue
    // (a shared copy, recognised by identity) they were told for.
    QString m_ownApplicationPath;
    QString m_resolvedOwnApplicationPath;
    QHash<QString, AppRecord> m_ownApplicationCatalogue;
    QHash<QString, bool> m_ownApplicationAnswers;
    std::optional<QImage> m_currentApplicationIcon;
    QHash<QString, SearchTerms> m_aliasSearch;
    // Emptied by every write of the catalogue, the hidden set or the aliases.
    mutable std::optional<SearchIndex> m_searchIndex;
    // Advances with every such write: an index made on the pool for another one comes too late.
    quint64 m_searchInputsGeneration = 0;
    // Waits for the writes to settle before an index is made on the pool.
    QPointer<QTimer> m_searchIndexTimer;
    mutable std::optional<QList<LayoutItem>> m_visibleCache;
    // The visible list of an empty search, with what it was made from: the count of content
    // writes other than the query's, and the inputs read through the layout.
    struct LayoutListKey
    {
        quint64 contentWrites = 0;
        quint64 layoutRevision = 0;
        quint64 shownRevision = 0;
        bool catalogueReady = false;
        SortMode sortMode = SortMode::Manual;
        friend bool operator==(const LayoutListKey &, const LayoutListKey &) = default;
    };
    mutable std::optional<QList<LayoutItem>> m_layoutList;
    mutable LayoutListKey m_layoutListKey;
    // The query's writes, which are content writes too.
    quint64 m_queryWrites = 0;
    // Advances with every write of the catalogue or the hidden set: which items show is
    // kept by the page layout while it stays.
    quint64 m_shownRevision = 0;
    qint64 m_contentRevision = 0;
    // The visible items of each page under manual pages, kept for one content revision:
    // their layout positions grouped by page, and the lists of the pages asked for so far.
    struct PageItemsCache
    {
        qint64 contentRevision = -1;
        std::vector<qsizetype> positions;
        QHash<int, std::pair<qsizetype, qsizetype>> ranges; // page: [begin, end) of positions
        QHash<int, QList<LayoutItem>> pages;
    };
    mutable PageItemsCache m_pageItems;
    // Advances with every write of the catalogue, so a scan can tell whether the catalogue
    // it was compared with on the pool is still the model's.
    quint64 m_recordsRevision = 0;
    // What the page repairs read, as it stood when they last found nothing to repair: while
    // it stands, they would find nothing again. What else changes the content (a typed
    // query, an alias, an icon) leaves it standing: the repairs read only which applications
    // show, the layout, the edit mode, the shown page and whether pages follow it.
    struct RepairInputs
    {
        quint64 shownRevision;
        bool manualPages;
        quint64 layoutRevision;
        bool editing;
        int page;
        bool catalogueReady;
        friend bool operator==(const RepairInputs &, const RepairInputs &) = default;
        // The same applications show in the same layout: all that moving a page's overflow
        // to the end reads, which neither the shown page nor the edit mode changes.
        bool showsTheSameLayoutAs(const RepairInputs &other) const
        {
            return shownRevision == other.shownRevision && layoutRevision == other.layoutRevision
                && catalogueReady == other.catalogueReady;
        }
    };
    RepairInputs repairInputs() const;
    // What the last merged scan found, with the model as that merge left it: while both
    // stand, a scan that finds the very same has nothing to merge.
    struct MergedScan
    {
        QList<AppRecord> scanned;
        quint64 recordsRevision;
        RepairInputs model;
    };
    std::optional<MergedScan> m_lastMergedScan;
    bool lastMergedScanHolds() const
    {
        return lastMergedCatalogueHolds() && m_lastMergedScan->model == repairInputs();
    }
    // The catalogue and the layout stand as the last merge left them, whatever was typed or
    // hidden since, whatever page is shown and whether the layout is edited: a scan that
    // finds the very same places nothing, and only the page repairs may have work left.
    bool lastMergedCatalogueHolds() const
    {
        return m_lastMergedScan && m_lastMergedScan->recordsRevision == m_recordsRevision
            && m_lastMergedScan->model.layoutRevision == m_layout.revision()
            && m_lastMergedScan->model.catalogueReady == q.catalogueReady();
    }
    std::optional<RepairInputs> m_overflowSoundAt;
    std::optional<RepairInputs> m_pagesDenseAt;
    // How many pages the renumbering that found the pages dense saw used, while known: out of
    // edit mode, dense pages stay dense whatever page is shown, and the shown page follows
    // onto the last used one at most, so paging leaves the renumbering nothing to work out.
    std::optional<int> m_pagesDenseUsed;
    QString m_wallpaperKey;
    int m_wallpaperGeneration = 0;
    // The render of the current wallpaper request while its picture is not published yet.
    struct PendingWallpaper
    {
        int generation = 0;
        std::shared_ptr<WallpaperRendererJob> job;
    };
    std::optional<PendingWallpaper> m_pendingWallpaper;
    int m_scanGeneration = 0;
    bool m_initialAppScanCompleted = false;
    bool m_firstLaunchPermissionFlowPending = false;
    QPointer<QTimer> m_scanTimer;
    // What the constructor was given.
    LauncherModel::PersistOperation m_persistState;
    LauncherModelServices m_services;

    // The parts.
    PageLayout m_layout;
    DragSession m_drag;
    PageOverviewSession m_overview;
    UninstallSession m_uninstall;
    CustomIconWorkflow m_customIcons;
};
