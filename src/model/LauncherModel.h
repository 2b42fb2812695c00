#pragma once

#include "model/AppDataAccessStatus.h"
#include "model/AppRecord.h"
#include "model/IconCropRequest.h"
#include "model/LayoutItem.h"
#include "model/Preferences.h"
#include "model/SavedState.h"
#include "model/SearchTerms.h"
#include "model/StateStore.h"
#include "uninstall/PendingUninstall.h"
#include "uninstall/RemovalReport.h"
#include "uninstall/UninstallPlan.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class LaunchWorkspace;
class QKeyEvent;
class QScreen;
class QNativeGestureEvent;
class QWheelEvent;

// The one observable model of the launcher. Every operation of the launcher is a member
// of this class; each group of operations lives in its own LauncherModel*.cpp file and
// declares its members in its own section below.
//
// Change tracking: a write of a published field emits objectWillChange() before the value
// is stored, also when the value is equal; plain fields emit nothing. Setters with write
// effects run them at every write. An in-place change of a collection goes through its
// mutate...() helper and counts as exactly one write. Views never render inside the
// signal: they mark themselves dirty and read the model on a later turn of the event loop.
//
// The model lives on the main thread; nothing here is locked.
class LauncherModel : public QObject
{
    Q_OBJECT

public:
    // Writes the layout document; throws on failure.
    using PersistOperation = std::function<void(const SavedState &)>;
    // Moves a custom icon file to the Trash; throws on failure.
    using TrashOperation = std::function<void(const QString &path)>;

    // The page map, draft pages, card identities and current page at the start of a page
    // drag in the page overview, put back when the drag is not committed.
    struct PageReorderSnapshot
    {
        QMap<QString, int> pages;
        QSet<int> drafts;
        QList<QUuid> ids;
        int current = 0;
    };

    // The folder and the side of the last folder-side drag preview.
    struct FolderSideTarget
    {
        QString id;
        bool after = false;
        friend bool operator==(const FolderSideTarget &, const FolderSideTarget &) = default;
    };

    // ---------------------------------------------------------------------------------
    // Construction and saving
    // ---------------------------------------------------------------------------------
    // Finds the installed applications; runs off the main thread and touches nothing of
    // the model.
    using ScanOperation = std::function<QList<AppRecord>(const QStringList &customDirectories)>;

    // The operations the program uses when a caller names none.
    static PersistOperation defaultPersistOperation(); // StateStore::save
    static TrashOperation defaultTrashOperation();
    static ScanOperation defaultScanOperation(); // AppScanner::scan

    // Builds the model from a saved document: the page map (from positions when the
    // document has none), a valid icon style, ids made unique. A live model
    // (startsScanning) also brings a stored grid outside the settings' range into it,
    // saves once when the style or the grid had to change, restores a pending uninstall of
    // this home, starts the first scan and rescans every 20 seconds. With startsScanning
    // false the model writes nothing and starts no background work by itself (what tests
    // use). An empty persist operation writes nothing.
    explicit LauncherModel(const SavedState &state = StateStore::load(), bool startsScanning = true,
        PersistOperation persist = defaultPersistOperation(),
        QString customIconDirectory = StateStore::directory(),
        TrashOperation trashCustomIcon = defaultTrashOperation(),
        ScanOperation scanApplications = defaultScanOperation(), QObject *parent = nullptr);
    ~LauncherModel() override;
    // Repairs the pages (overflow, then gaps) and writes the layout document with the
    // hidden ids sorted and a page for every top-level item. A failure becomes the toast
    // "保存设置和布局失败：…" and gives false; a later success takes back only that toast.
    bool save();
    //

    // ---------------------------------------------------------------------------------
    // Catalogue, layout and preferences (published; each write empties the visible list
    // and advances contentRevision)
    // ---------------------------------------------------------------------------------
    const QHash<QString, AppRecord> &records() const { return m_records; }
    void setRecords(const QHash<QString, AppRecord> &value) { publishContent(m_records, value); }
    template <typename Change> void mutateRecords(Change &&change) { mutateContent(m_records, change); }

    const QList<LayoutItem> &items() const { return m_items; }
    void setItems(const QList<LayoutItem> &value) { publishContent(m_items, value); }
    template <typename Change> void mutateItems(Change &&change) { mutateContent(m_items, change); }

    const QMap<QString, int> &itemPages() const { return m_itemPages; }
    void setItemPages(const QMap<QString, int> &value) { publishContent(m_itemPages, value); }
    template <typename Change> void mutateItemPages(Change &&change) { mutateContent(m_itemPages, change); }

    const QSet<QString> &hidden() const { return m_hidden; }
    void setHidden(const QSet<QString> &value) { publishContent(m_hidden, value); }
    template <typename Change> void mutateHidden(Change &&change) { mutateContent(m_hidden, change); }

    // Each write also rebuilds the search terms of every alias.
    const QMap<QString, QString> &aliases() const { return m_aliases; }
    void setAliases(const QMap<QString, QString> &value);
    template <typename Change> void mutateAliases(Change &&change)
    {
        publishInPlace(m_aliases, change);
        aliasesDidChange();
    }

    const Preferences &preferences() const { return m_preferences; }
    void setPreferences(const Preferences &value) { publishContent(m_preferences, value); }
    template <typename Change> void mutatePreferences(Change &&change)
    {
        mutateContent(m_preferences, change);
    }

    int applicationIconRevision() const { return m_applicationIconRevision; }
    void setApplicationIconRevision(int value) { publish(m_applicationIconRevision, value); }

    // ---------------------------------------------------------------------------------
    // Search, navigation and panels (published)
    // ---------------------------------------------------------------------------------
    // Each write empties the visible list, advances contentRevision and resets the
    // selection: none for an empty text, index 0 otherwise (tested untrimmed).
    const QString &query() const { return m_query; }
    void setQuery(const QString &value);

    int page() const { return m_page; }
    void setPage(int value) { publish(m_page, value); }

    std::optional<int> selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(std::optional<int> value) { publish(m_selectedIndex, value); }

    const std::optional<QString> &openFolderID() const { return m_openFolderID; }
    void setOpenFolderID(const std::optional<QString> &value) { publish(m_openFolderID, value); }

    bool showSettings() const { return m_showSettings; }
    void setShowSettings(bool value) { publish(m_showSettings, value); }

    bool showPermissionCenter() const { return m_showPermissionCenter; }
    void setShowPermissionCenter(bool value) { publish(m_showPermissionCenter, value); }

    AppDataAccessStatus appDataAccessStatus() const { return m_appDataAccessStatus; }
    void setAppDataAccessStatus(AppDataAccessStatus value) { publish(m_appDataAccessStatus, value); }

    bool customIconBusy() const { return m_customIconBusy; }
    void setCustomIconBusy(bool value) { publish(m_customIconBusy, value); }

    bool importingCustomIcon() const { return m_importingCustomIcon; }
    void setImportingCustomIcon(bool value) { publish(m_importingCustomIcon, value); }

    bool customIconSelectionPending() const { return m_customIconSelectionPending; }
    void setCustomIconSelectionPending(bool value) { publish(m_customIconSelectionPending, value); }

    const std::optional<IconCropRequest> &iconCropRequest() const { return m_iconCropRequest; }
    void setIconCropRequest(const std::optional<IconCropRequest> &value)
    {
        publish(m_iconCropRequest, value);
    }

    // ---------------------------------------------------------------------------------
    // Host and presentation
    // ---------------------------------------------------------------------------------
    // Plain and weak: reads as null once the launcher window is gone.
    QWindow *presentationWindow() const { return m_presentationWindow.data(); }
    void setPresentationWindow(QWindow *value) { m_presentationWindow = value; }

    int searchFocusToken() const { return m_searchFocusToken; }
    void setSearchFocusToken(int value) { publish(m_searchFocusToken, value); }

    int searchFocusRequestToken() const { return m_searchFocusRequestToken; }
    void setSearchFocusRequestToken(int value) { publish(m_searchFocusRequestToken, value); }

    bool searchInputFocused() const { return m_searchInputFocused; }
    void setSearchInputFocused(bool value) { publish(m_searchInputFocused, value); }

    const std::optional<QString> &renameTarget() const { return m_renameTarget; }
    void setRenameTarget(const std::optional<QString> &value) { publish(m_renameTarget, value); }

    // Plain.
    const std::optional<QString> &inlineRenamingFolderID() const { return m_inlineRenamingFolderID; }
    void setInlineRenamingFolderID(const std::optional<QString> &value) { m_inlineRenamingFolderID = value; }

    const std::optional<QImage> &wallpaper() const { return m_wallpaper; }
    void setWallpaper(const std::optional<QImage> &value) { publish(m_wallpaper, value); }

    QSizeF screenSize() const { return m_screenSize; }
    void setScreenSize(QSizeF value) { publish(m_screenSize, value); }

    // left, top, right, bottom: the room the Dock takes on each edge.
    QMarginsF dockInsets() const { return m_dockInsets; }
    void setDockInsets(QMarginsF value) { publish(m_dockInsets, value); }

    qreal menuBarHeight() const { return m_menuBarHeight; }
    void setMenuBarHeight(qreal value) { publish(m_menuBarHeight, value); }

    bool dockReserved() const { return m_dockReserved; }
    void setDockReserved(bool value) { publish(m_dockReserved, value); }

    // ---------------------------------------------------------------------------------
    // Drag, page overview and edit mode (published)
    // ---------------------------------------------------------------------------------
    // Each write empties the visible list and advances contentRevision.
    const std::optional<QString> &draggingID() const { return m_draggingID; }
    void setDraggingID(const std::optional<QString> &value) { publishContent(m_draggingID, value); }

    const QSet<int> &draftPages() const { return m_draftPages; }
    void setDraftPages(const QSet<int> &value) { publish(m_draftPages, value); }
    template <typename Change> void mutateDraftPages(Change &&change)
    {
        publishInPlace(m_draftPages, change);
    }

    bool showPageOverview() const { return m_showPageOverview; }
    void setShowPageOverview(bool value) { publish(m_showPageOverview, value); }

    const QList<QUuid> &overviewPageIDs() const { return m_overviewPageIDs; }
    void setOverviewPageIDs(const QList<QUuid> &value) { publish(m_overviewPageIDs, value); }
    template <typename Change> void mutateOverviewPageIDs(Change &&change)
    {
        publishInPlace(m_overviewPageIDs, change);
    }

    const std::optional<QUuid> &overviewDraggingID() const { return m_overviewDraggingID; }
    void setOverviewDraggingID(const std::optional<QUuid> &value) { publish(m_overviewDraggingID, value); }

    // Each write empties the visible list and advances contentRevision.
    const std::optional<QString> &dragMergeTarget() const { return m_dragMergeTarget; }
    void setDragMergeTarget(const std::optional<QString> &value) { publishContent(m_dragMergeTarget, value); }

    // Each write runs the edit-mode reaction (also a write of false while already off).
    bool isEditing() const { return m_isEditing; }
    void setIsEditing(bool value);

    // ---------------------------------------------------------------------------------
    // Uninstall state (published unless noted)
    // ---------------------------------------------------------------------------------
    const std::optional<QString> &pendingUninstallID() const { return m_pendingUninstallID; }
    void setPendingUninstallID(const std::optional<QString> &value) { publish(m_pendingUninstallID, value); }

    // Each write calls onRemovalActivityChanged with the stored value.
    bool isUninstalling() const { return m_isUninstalling; }
    void setIsUninstalling(bool value);

    const std::optional<QString> &uninstallError() const { return m_uninstallError; }
    void setUninstallError(const std::optional<QString> &value) { publish(m_uninstallError, value); }

    const std::optional<UninstallPlan> &removalPlan() const { return m_removalPlan; }
    void setRemovalPlan(const std::optional<UninstallPlan> &value) { publish(m_removalPlan, value); }

    const QSet<QString> &selectedRemovalIDs() const { return m_selectedRemovalIDs; }
    void setSelectedRemovalIDs(const QSet<QString> &value) { publish(m_selectedRemovalIDs, value); }
    template <typename Change> void mutateSelectedRemovalIDs(Change &&change)
    {
        publishInPlace(m_selectedRemovalIDs, change);
    }

    bool permanentlyDelete() const { return m_permanentlyDelete; }
    void setPermanentlyDelete(bool value) { publish(m_permanentlyDelete, value); }

    bool scanningRemoval() const { return m_scanningRemoval; }
    void setScanningRemoval(bool value) { publish(m_scanningRemoval, value); }

    // Each write rewrites or deletes the resume file (once the constructor allowed it).
    const std::optional<RemovalReport> &uninstallReport() const { return m_uninstallReport; }
    void setUninstallReport(const std::optional<RemovalReport> &value);

    // ---------------------------------------------------------------------------------
    // Status (published)
    // ---------------------------------------------------------------------------------
    const std::optional<QString> &toast() const { return m_toast; }
    void setToast(const std::optional<QString> &value) { publish(m_toast, value); }

    const QString &previewStatus() const { return m_previewStatus; }
    void setPreviewStatus(const QString &value) { publish(m_previewStatus, value); }

    const QString &trackpadPinchStatus() const { return m_trackpadPinchStatus; }
    void setTrackpadPinchStatus(const QString &value) { publish(m_trackpadPinchStatus, value); }

    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool value) { publish(m_launchAtLogin, value); }

    // ---------------------------------------------------------------------------------
    // Host callbacks: optional, installed by the shell and the pager, called only when set.
    // Closures installed by others capture their owners weakly.
    // ---------------------------------------------------------------------------------
    std::function<void()> onHide;
    std::function<void(bool active)> onRemovalActivityChanged;
    std::function<void()> onLaunchHide;
    std::function<void()> onDesktopFilePanelHide;
    std::function<void()> onShow;
    std::function<void()> onShortcutChanged;
    std::function<void()> onApplicationIconChanged;
    std::function<void(QWheelEvent *event)> onPagingScroll;
    std::function<void(QNativeGestureEvent *event)> onPagingSwipe;
    std::function<void(qreal translationX, bool ended)> onPagingDrag;
    std::function<void()> onPagingReset;

    // ---------------------------------------------------------------------------------
    // Change counter (plain): advances with every emptying of the visible list; surfaces
    // compare it to decide whether to rebuild what they host. Only ever grows.
    // ---------------------------------------------------------------------------------
    qint64 contentRevision() const { return m_contentRevision; }

    // ---------------------------------------------------------------------------------
    // Pages
    // ---------------------------------------------------------------------------------
    // columns × rows of the preferences, at least 1; never overflows for stored grids.
    int pageSize() const;
    // Edit mode on, manual pagination, no folder open.
    bool canManagePages() const;
    // Pages of the layout: the furthest item page or draft page, plus one, at least 1.
    int layoutPageCount() const;
    // Pages shown: the layout's pages (plus a trailing empty one while a top-level item is
    // dragged) under manual pagination, otherwise slices of the visible list.
    int pageCount() const;
    // The explicit page of an item, or its position divided by the page size.
    int pageForItem(const QString &id) const;
    // The visible items shown on a page; empty for a page that does not exist.
    QList<LayoutItem> itemsOnPage(int page) const;
    // itemsOnPage of the current page, clamped to the existing pages.
    QList<LayoutItem> pageItems() const;

    // ---------------------------------------------------------------------------------
    // Visible items and search
    // ---------------------------------------------------------------------------------
    // The search results or the visible layout in sort order; cached until the next
    // change of what the grid shows. Returned as a (shared) copy, so that a caller may
    // keep it across writes that empty the cache.
    QList<LayoutItem> visibleItems() const;
    // The alias, else the catalogue name, else the bundle file name without extension.
    QString displayName(const QString &id) const;
    // A folder's title or an application's display name.
    QString title(const LayoutItem &item) const;
    // The items by title in the Finder's order; equal titles keep their order.
    QList<LayoutItem> orderedByTitle(const QList<LayoutItem> &items) const;
    // The date the "added" sort uses: a folder's newest member, or the application's own.
    QDateTime itemDate(const LayoutItem &item) const;
    // The open folder, when openFolderID names a folder of the layout.
    std::optional<LayoutItem> currentFolder() const;

    // ---------------------------------------------------------------------------------
    // Catalogue refresh
    // ---------------------------------------------------------------------------------
    // Starts a background scan unless an uninstall step runs, an item is dragged or the
    // page overview shows; its result is merged on the main thread unless a newer scan
    // started, a drag began or the page overview opened in the meantime.
    void scanApps();
    // The first-run data-access probe (the permission centre's); called once after the
    // first merge when a first-run request waits for it.
    void requestAppDataAccess();
    //

    // ---------------------------------------------------------------------------------
    // Preferences
    // ---------------------------------------------------------------------------------
    // Makes an edit of the preferences take effect: clamps the grid to 4–11 columns and
    // 3–8 rows, re-flows the pages when the cells per page changed, keeps the page in
    // range, saves and calls onShortcutChanged.
    void updatePreferences();
    // The grid limits of the settings.
    static constexpr int kMinColumns = 4;
    static constexpr int kMaxColumns = 11;
    static constexpr int kMinRows = 3;
    static constexpr int kMaxRows = 8;
    //

    // ---------------------------------------------------------------------------------
    // Icons, tiles and wallpaper
    // ---------------------------------------------------------------------------------
    // Whether a custom application icon can be loaded from the custom-icon folder.
    bool hasCustomIcon() const;
    // The launcher's own icon was applied anew: every cached image and tile is stale.
    void applicationIconDidChange(const std::optional<QImage> &icon);

    // Where the desktop picture of a screen comes from: a local file, or none.
    using DesktopPictureSource = std::function<std::optional<QString>(QScreen *screen)>;
    // Renders a picture file for a screen size; runs off the main thread, so it may touch
    // QImage only. Null when the file cannot be rendered.
    using WallpaperRenderOperation = std::function<QImage(const QString &path, QSize screenSize)>;

    // The application's picture, 128 × 128 points at the device pixel ratio, cached under
    // its id. The launcher's own bundle (by resolved path, or another copy by bundle
    // identifier) shows the launcher's current own icon, which is never cached.
    QImage icon(const QString &id);
    // Whether `id` is the launcher itself, at its own path or as another installed copy: the
    // one application whose picture is the launcher's current own icon. Views that decode
    // pictures themselves follow the same rule.
    bool isOwnApplication(const QString &id) const;
    // An application item's icon, or a folder's tile of up to nine shown members, cached
    // under "folder:" + folder id + every shown member id.
    QImage tileImage(const LayoutItem &item);
    // Renders the blurred desktop picture of `screen` in the background and publishes it
    // as wallpaper; a request identical to the last one does nothing.
    void refreshWallpaper(QScreen *screen);
    // The same for a known picture (none: no desktop picture) and screen size in points.
    void refreshWallpaper(const std::optional<QString> &picturePath, QSizeF screenSize);
    // Tests replace where pictures come from and how they are rendered.
    void setDesktopPictureSource(DesktopPictureSource source) { m_desktopPictureSource = std::move(source); }
    void setWallpaperRenderOperation(WallpaperRenderOperation render)
    {
        m_renderWallpaper = std::move(render);
    }

private:
    // The desktop's own picture setting for a screen.
    static std::optional<QString> systemDesktopPicture(QScreen *screen);
    // The launcher's own icon: the current one, else the application's window icon, else
    // its bundle's icon.
    QImage ownApplicationIcon() const;
    DesktopPictureSource m_desktopPictureSource = &LauncherModel::systemDesktopPicture;
    WallpaperRenderOperation m_renderWallpaper;

public:
    //

    // ---------------------------------------------------------------------------------
    // Launching, reveal and keyboard selection
    // ---------------------------------------------------------------------------------
    // Key codes the shell hands to navigate() and activateSelection().
    static constexpr quint16 kKeyLeft = 123;
    static constexpr quint16 kKeyRight = 124;
    static constexpr quint16 kKeyDown = 125;
    static constexpr quint16 kKeyUp = 126;
    static constexpr quint16 kKeyReturn = 36;
    static constexpr quint16 kKeyKeypadEnter = 76;

    // The desktop the model starts and reveals applications through; the real one until a
    // test installs a fake.
    void setLaunchWorkspace(std::shared_ptr<LaunchWorkspace> workspace);

    // A folder opens (also in edit mode); an application launches unless edit mode is on.
    void open(const LayoutItem &item);
    // Hides the launcher and, on the next turn of the event loop, starts the application;
    // a failure shows the launcher again with "无法打开：" and the reason. Nothing happens in
    // edit mode, while an uninstall panel is open or for an id without a record.
    void launch(const QString &id);
    // Shows the application selected in the file manager, then hides the launcher.
    void showInFinder(const QString &id);
    // Keeps a copy of the keystroke and asks the search field to take focus; the keystroke
    // is typed into the field once it reports focus.
    void requestSearchFocus(const QKeyEvent &event);
    // The search field's focus changed; gaining it replays the kept keystroke once.
    void updateSearchInputFocus(bool focused);
    // Moves the selection with an arrow key through the visible list or the open folder's
    // shown members; the page follows the selection when no folder is open and no search
    // text is typed.
    void navigate(quint16 keyCode);
    // Opens or launches the selected entry; during a search without selection, the best match.
    void activateSelection();
    // Turns pages by `delta`, staying within the pages, and clears the selection.
    void pageBy(int delta);

private:
    LaunchWorkspace &launchWorkspace();
    std::shared_ptr<LaunchWorkspace> m_launchWorkspace;

public:
    // ---------------------------------------------------------------------------------
    // Item and folder edits
    // ---------------------------------------------------------------------------------
    // Every edit here saves when it changed something (unhide and resetAlias always do).
    // Where a neighbour of a moved item or a member's destination lies.
    struct FolderExitDestination
    {
        QString id;
        bool after = false;
    };

    // Hides an application from the grid, the folders and the search; clears the selection.
    void hideApp(const QString &id);
    // Shows a hidden application again at its old place; a full page overflows onward.
    void unhide(const QString &id);
    // A folder's title, or an application's alias; a name of only spaces changes nothing.
    void rename(const QString &id, const QString &name);
    void resetAlias(const QString &id);
    // Swaps an item with its neighbour `offset` places away, inside `folderID` when that
    // folder holds it, otherwise at top level (the page follows the item). Manual sort only.
    void move(const QString &id, int offset, const std::optional<QString> &folderID = std::nullopt);
    // Puts a top-level application into a folder as its last member.
    void moveToFolder(const QString &id, const QString &folderID);
    // Takes an application out of a folder onto the top level, beside `destination` or
    // right after the folder; a folder left with one member is dissolved.
    void removeFromFolder(const QString &id, const QString &folderID,
        const std::optional<FolderExitDestination> &destination = std::nullopt);
    // Replaces a folder by all its members at its place and page.
    void dissolve(const QString &folderID);

private:
    // Replaces a folder of one member or none by that member and closes the open folder.
    // Does not save: its callers do.
    void dissolveIfNeeded(const QString &folderID);
    // Index in items of the top-level folder with this id.
    std::optional<qsizetype> topLevelFolderIndex(const QString &folderID) const;
    // Index in items of the first entry with this id, of any kind.
    std::optional<qsizetype> itemPosition(const QString &id) const;

public:
    // ---------------------------------------------------------------------------------
    // Drag previews
    // ---------------------------------------------------------------------------------
    // Starts dragging one item: keeps the drag-start layout and turns edit mode on. Refused
    // outside manual order unless the open-folder grid allows taking the item out.
    void beginDragging(const QString &id, bool allowExternalRemoval = false);
    // Ends the drag: keeps the live layout and saves (commit), or restores the drag-start
    // layout whole.
    void finishDragging(bool commit);
    // A tile's drop target: the pointer's fraction across the target decides between a
    // delayed merge highlight and a reorder; repeats over one target are dropped.
    void previewReorder(const QString &target, double fraction);
    void leaveReorderTarget(const QString &id);
    // The pager's own icon drag decides for itself; these act on every call.
    void previewNativeReorder(const QString &target);
    // Returns whether the order of the layout changed.
    bool previewNativeAppInsertion(const QString &target, bool after);
    void previewNativeMerge(const QString &target, double delaySeconds);
    void previewFolderApproach(const QString &folder);
    bool leadingFolderInsertionAfter(const QString &folder) const;
    void previewFolderSideReorder(const QString &folder, bool after);
    void previewMoveDragged(int page, int slot);
    // Reorders inside an open folder; the plain form ignores a repeat over one member.
    void previewNativeFolderReorder(const QString &target, const QString &folderID);
    void previewFolderReorder(const QString &target, const QString &folderID);

    // Runs a call after a delay; the call must still run on the main thread. Tests inject
    // one to run delayed merge highlights when they choose; by default a single-shot timer
    // tied to the model.
    using DelayedCallScheduler = std::function<void(int milliseconds, std::function<void()> call)>;
    void setDelayedCallScheduler(DelayedCallScheduler scheduler);

private:
    static qsizetype indexOfItem(const QList<LayoutItem> &items, const QString &id);
    static qsizetype indexOfFolder(const QList<LayoutItem> &items, const QString &id);
    // Runs the action after the delay unless the model is gone by then.
    void runAfter(double seconds, std::function<void()> action);
    void restoreDragStartLayout();
    void restorePeerPagesDuringDrag();
    void cancelMergePreview();
    bool mergeHighlightStillArmed(const QString &dragged, const QString &target, int generation) const;
    void showNativeMergeHighlight(const QString &target, bool targetIsFolder, bool alwaysWrite);
    // Gives the dragged item its new place in `order` and the anchor's page, then lets full
    // pages overflow. Returns whether the order changed.
    bool placeDraggedItem(const QList<LayoutItem> &order, const QString &anchor, bool alwaysWriteItems);
    void reorderInsideFolder(const QString &target, const QString &folderID, bool dropRepeats);

    DelayedCallScheduler m_delayedCallScheduler;

public:
    // ---------------------------------------------------------------------------------
    // Page overview
    // ---------------------------------------------------------------------------------
    // Ends the page overview: commits a page drag under way (finishPageReorder), hides the
    // overview and forgets its page identities. Does not save. Defined beside the
    // page-overview operations, whose page drag it commits.
    void closePageOverview();
    // Shows the overview with one fresh card identity per page; only while pages can be
    // managed and no icon is dragged.
    void openPageOverview();
    // Starts dragging a page card (committing an unfinished page drag first) and keeps a
    // snapshot to return to.
    void beginPageReorder(const QUuid &id);
    // Moves the page of that card to the index by renumbering the page map, the draft
    // pages, the current page and the cards; saves unless a page drag is running.
    void moveOverviewPage(const QUuid &id, int toIndex);
    void moveOverviewPage(const QUuid &id, const QUuid &to);
    // Ends a page drag: commit keeps the moves and saves, otherwise the snapshot returns.
    void finishPageReorder(bool commit);
    // Appends an empty draft page after the last page and saves.
    void addPage();
    // Only draft pages that show no item can go, and never the last card.
    bool canDeleteOverviewPage(const QUuid &id) const;
    void deleteEmptyOverviewPage(const QUuid &id);

    // ---------------------------------------------------------------------------------
    // Sorting
    // ---------------------------------------------------------------------------------
    // Chooses the order of the grid ("manual", "name", "added"; any text is stored) and
    // commits the preferences.
    void sort(const QString &mode);
    // Rewrites the manual layout in name order: folders dissolved, every item (hidden and
    // vanished ones too) placed by its title, pages filled in that order; manual sort, page 0.
    void organizeByName();

    // ---------------------------------------------------------------------------------
    // Drop and edit mode
    // ---------------------------------------------------------------------------------
    // Commits a dragged item onto a target and saves: inside the drop's merge zone an
    // application joins a folder or makes a new one with an application; otherwise the item
    // goes before or after the target by side. Refused under a search text or a
    // non-manual order.
    void drop(const QString &dragged, const QString &target, double x);
    // Turns edit mode on and clears the keyboard selection.
    void beginEditing();

    // ---------------------------------------------------------------------------------
    // Uninstall flow
    // ---------------------------------------------------------------------------------
    // Writes "uninstall-resume.json" while a report lists denied paths and a plan is held,
    // deletes it otherwise; does nothing until the constructor allowed it.
    void persistPendingUninstall();
    // "uninstall-resume.json" in the data directory of the main bundle.
    static QString pendingUninstallFile();
    //

Q_SIGNALS:
    // Emitted before every write of a published field is stored, also for an equal value.
    void objectWillChange();

private:
    // Tests reach the private repairs through this one door.
    friend class LauncherModelTestAccess;
    friend class LauncherModelLifecycleTestAccess;

    // ---------------------------------------------------------------------------------
    // Change-tracking machinery
    // ---------------------------------------------------------------------------------
    template <typename T, typename V> void publish(T &field, V &&value)
    {
        Q_EMIT objectWillChange();
        field = std::forward<V>(value);
    }
    // One write of a published collection changed in place.
    template <typename T, typename Change> void publishInPlace(T &field, Change &&change)
    {
        Q_EMIT objectWillChange();
        std::forward<Change>(change)(field);
    }
    // A write of a field the visible list depends on.
    template <typename T, typename V> void publishContent(T &field, V &&value)
    {
        publish(field, std::forward<V>(value));
        contentDidChange();
    }
    template <typename T, typename Change> void mutateContent(T &field, Change &&change)
    {
        publishInPlace(field, std::forward<Change>(change));
        contentDidChange();
    }
    // What the grid shows changed: the visible list must be computed again.
    void contentDidChange();
    // The write effect of the aliases: their search terms, then the visible list.
    void aliasesDidChange();
    // The reaction of edit mode to every write of isEditing (filled by the edit-mode code).
    void editModeDidChange();

    // ---------------------------------------------------------------------------------
    // Private plain fields: accessors for the model's own operations
    // ---------------------------------------------------------------------------------
    QPointer<QObject> customIconPanel() const { return m_customIconPanel; }
    void setCustomIconPanel(QObject *value) { m_customIconPanel = value; }
    QPointer<QObject> desktopFilePanel() const { return m_desktopFilePanel; }
    void setDesktopFilePanel(QObject *value) { m_desktopFilePanel = value; }
    bool desktopFilePanelOpening() const { return m_desktopFilePanelOpening; }
    void setDesktopFilePanelOpening(bool value) { m_desktopFilePanelOpening = value; }
    const std::shared_ptr<QKeyEvent> &deferredSearchEvent() const { return m_deferredSearchEvent; }
    void setDeferredSearchEvent(std::shared_ptr<QKeyEvent> value)
    {
        m_deferredSearchEvent = std::move(value);
    }
    const std::optional<PageReorderSnapshot> &pageReorderSnapshot() const { return m_pageReorderSnapshot; }
    void setPageReorderSnapshot(const std::optional<PageReorderSnapshot> &value)
    {
        m_pageReorderSnapshot = value;
    }
    const std::optional<QList<LayoutItem>> &dragOriginalItems() const { return m_dragOriginalItems; }
    void setDragOriginalItems(const std::optional<QList<LayoutItem>> &value) { m_dragOriginalItems = value; }
    const std::optional<QMap<QString, int>> &dragOriginalPages() const { return m_dragOriginalPages; }
    void setDragOriginalPages(const std::optional<QMap<QString, int>> &value) { m_dragOriginalPages = value; }
    const std::optional<QString> &lastReorderTarget() const { return m_lastReorderTarget; }
    void setLastReorderTarget(const std::optional<QString> &value) { m_lastReorderTarget = value; }
    const std::optional<QString> &lastFolderReorderTarget() const { return m_lastFolderReorderTarget; }
    void setLastFolderReorderTarget(const std::optional<QString> &value)
    {
        m_lastFolderReorderTarget = value;
    }
    const std::optional<FolderSideTarget> &lastFolderSideTarget() const { return m_lastFolderSideTarget; }
    void setLastFolderSideTarget(const std::optional<FolderSideTarget> &value)
    {
        m_lastFolderSideTarget = value;
    }
    const std::optional<QString> &mergeCandidate() const { return m_mergeCandidate; }
    void setMergeCandidate(const std::optional<QString> &value) { m_mergeCandidate = value; }
    int mergeGeneration() const { return m_mergeGeneration; }
    void setMergeGeneration(int value) { m_mergeGeneration = value; }
    bool preservesPendingUninstall() const { return m_preservesPendingUninstall; }
    void setPreservesPendingUninstall(bool value) { m_preservesPendingUninstall = value; }
    int removalScanGeneration() const { return m_removalScanGeneration; }
    void setRemovalScanGeneration(int value) { m_removalScanGeneration = value; }
    const QHash<QString, QImage> &iconCache() const { return m_iconCache; }
    void setIconCache(const QHash<QString, QImage> &value) { m_iconCache = value; }
    template <typename Change> void mutateIconCache(Change &&change)
    {
        std::forward<Change>(change)(m_iconCache);
    }
    const std::optional<QImage> &currentApplicationIcon() const { return m_currentApplicationIcon; }
    void setCurrentApplicationIcon(const std::optional<QImage> &value) { m_currentApplicationIcon = value; }
    const QHash<QString, SearchTerms> &aliasSearch() const { return m_aliasSearch; }
    const QString &wallpaperKey() const { return m_wallpaperKey; }
    void setWallpaperKey(const QString &value) { m_wallpaperKey = value; }
    int wallpaperGeneration() const { return m_wallpaperGeneration; }
    void setWallpaperGeneration(int value) { m_wallpaperGeneration = value; }
    int scanGeneration() const { return m_scanGeneration; }
    void setScanGeneration(int value) { m_scanGeneration = value; }
    bool initialAppScanCompleted() const { return m_initialAppScanCompleted; }
    void setInitialAppScanCompleted(bool value) { m_initialAppScanCompleted = value; }
    int appliedGridCapacity() const { return m_appliedGridCapacity; }
    void setAppliedGridCapacity(int value) { m_appliedGridCapacity = value; }
    bool firstLaunchPermissionFlowPending() const { return m_firstLaunchPermissionFlowPending; }
    void setFirstLaunchPermissionFlowPending(bool value) { m_firstLaunchPermissionFlowPending = value; }
    QTimer *scanTimer() const { return m_scanTimer; }
    void setScanTimer(QTimer *value) { m_scanTimer = value; }
    const PersistOperation &persistState() const { return m_persistState; }
    const QString &customIconDirectory() const { return m_customIconDirectory; }
    const TrashOperation &trashCustomIcon() const { return m_trashCustomIcon; }

    // columns × rows of a grid, at least 1, computed without overflow: a stored grid is
    // only clamped by the first preference commit.
    static int gridCapacity(const Preferences &preferences);

    // ---------------------------------------------------------------------------------
    // Private members of the page and search code
    // ---------------------------------------------------------------------------------
    // Sort mode "manual" and an empty search text (the raw text, not trimmed).
    bool usesManualPages() const;
    // An application that is catalogued and not hidden, or a folder holding one.
    bool containsVisibleApp(const LayoutItem &item) const;
    // The first scan has been merged or the catalogue is not empty.
    bool catalogueReady() const;
    // The repairs below never save.
    bool removeEmptyPages();
    bool movePageOverflowToEnd();
    void rebalanceFullPages();
    void appendToLastLayoutPage(const QList<LayoutItem> &newItems);

    // ---------------------------------------------------------------------------------
    // Private members of construction, catalogue refresh and preferences
    // ---------------------------------------------------------------------------------
    // Puts back the plan and report of "uninstall-resume.json" when the plan was made
    // for the current home; anything else is ignored silently.
    void restorePendingUninstall();
    // The merge of one scan's result (main thread).
    void mergeScannedApplications(const QList<AppRecord> &scanned, int generation);
    // Gathers the top-level system utilities into the folder "系统工具", once per layout;
    // true on that first run.
    bool applyDefaultSystemToolsFolderIfNeeded();
    // The grid brought into the settings' limits.
    static Preferences withClampedGrid(Preferences preferences);
    // Packs the layout into pages of pageSize cells, in the old page order.
    void repaginateForGridChange(int previousCapacity);
    QList<LayoutItem> calculateVisibleItems() const;

    // ---------------------------------------------------------------------------------
    // Stored fields, in declaration order
    // ---------------------------------------------------------------------------------
    // Catalogue, layout and preferences.
    QHash<QString, AppRecord> m_records;
    QList<LayoutItem> m_items;
    QMap<QString, int> m_itemPages;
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
    bool m_customIconBusy = false;
    bool m_importingCustomIcon = false;
    bool m_customIconSelectionPending = false;
    std::optional<IconCropRequest> m_iconCropRequest;
    // Host and presentation.
    QPointer<QWindow> m_presentationWindow;
    QPointer<QObject> m_customIconPanel; // the reusable open panel of custom icon images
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
    // Drag, page overview and edit mode.
    std::optional<QString> m_draggingID;
    QSet<int> m_draftPages;
    bool m_showPageOverview = false;
    QList<QUuid> m_overviewPageIDs;
    std::optional<QUuid> m_overviewDraggingID;
    std::optional<PageReorderSnapshot> m_pageReorderSnapshot;
    std::optional<QList<LayoutItem>> m_dragOriginalItems;
    std::optional<QMap<QString, int>> m_dragOriginalPages;
    std::optional<QString> m_dragMergeTarget;
    std::optional<QString> m_lastReorderTarget;
    std::optional<QString> m_lastFolderReorderTarget;
    std::optional<FolderSideTarget> m_lastFolderSideTarget;
    std::optional<QString> m_mergeCandidate;
    int m_mergeGeneration = 0;
    bool m_isEditing = false;
    // Uninstall.
    std::optional<QString> m_pendingUninstallID;
    bool m_isUninstalling = false;
    std::optional<QString> m_uninstallError;
    std::optional<UninstallPlan> m_removalPlan;
    QSet<QString> m_selectedRemovalIDs;
    bool m_permanentlyDelete = false;
    bool m_scanningRemoval = false;
    std::optional<RemovalReport> m_uninstallReport;
    bool m_preservesPendingUninstall = false;
    int m_removalScanGeneration = 0;
    // Status.
    std::optional<QString> m_toast;
    QString m_previewStatus;
    QString m_trackpadPinchStatus;
    bool m_launchAtLogin = false;
    // Caches, counters and injected operations.
    QHash<QString, QImage> m_iconCache;
    std::optional<QImage> m_currentApplicationIcon;
    QHash<QString, SearchTerms> m_aliasSearch;
    mutable std::optional<QList<LayoutItem>> m_visibleCache;
    qint64 m_contentRevision = 0;
    QString m_wallpaperKey;
    int m_wallpaperGeneration = 0;
    int m_scanGeneration = 0;
    bool m_initialAppScanCompleted = false;
    int m_appliedGridCapacity = 30;
    bool m_firstLaunchPermissionFlowPending = false;
    QPointer<QTimer> m_scanTimer;
    PersistOperation m_persistState;
    QString m_customIconDirectory;
    TrashOperation m_trashCustomIcon;
    ScanOperation m_scanApplications;
};
