#pragma once

#include "model/AppDataAccessStatus.h"
#include "model/AppRecord.h"
#include "model/DesktopFilePanels.h"
#include "model/IconCropRequest.h"
#include "model/LauncherModelServices.h"
#include "model/LayoutItem.h"
#include "model/Preferences.h"
#include "model/SavedState.h"
#include "model/StateStore.h"
#include "platform/DeferredPicture.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class LauncherModelPrivate;
class QKeyEvent;
struct CatalogueScan;
class QNativeGestureEvent;
class QScreen;
class QWheelEvent;
class QWindow;
struct RemovalReport;
struct UninstallPlan;

// The one observable model of the launcher: its published fields and the operations of the
// launcher. The page layout, the drag, the page overview and the uninstall flow are parts
// of its own (PageLayout, DragSession, PageOverviewSession, UninstallSession); the fields
// they store are published here under their names.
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
    // Writes the layout document; throws LocalizedError on failure.
    using PersistOperation = std::function<void(const SavedState &)>;
    // StateStore::save, what the program writes its layout with when a caller names nothing.
    static PersistOperation defaultPersistOperation();

    // ---------------------------------------------------------------------------------
    // Construction and saving
    // ---------------------------------------------------------------------------------
    // Builds the model from a saved document: the page map (from positions when the
    // document has none), a valid icon style, one place per id. A live model
    // (startsScanning) also brings a stored grid outside the settings' range into it,
    // saves once when the style or the grid had to change, restores a pending uninstall of
    // this home, starts the first scan and rescans every 20 seconds. With startsScanning
    // false the model writes nothing and starts no background work by itself (what tests
    // use). An empty persist operation writes nothing. Everything else the model reaches
    // beyond itself comes in `services`.
    explicit LauncherModel(const SavedState &state = StateStore::load(), bool startsScanning = true,
        PersistOperation persist = defaultPersistOperation(),
        QString customIconDirectory = StateStore::directory(), LauncherModelServices services = {},
        QObject *parent = nullptr);
    ~LauncherModel() override;
    // Repairs the pages (overflow, then gaps) and writes the layout document with the
    // hidden ids sorted and a page for every top-level item. A failure becomes the toast
    // "保存设置和布局失败：…" and gives false; a later success takes back only that toast.
    bool save();
    // The services the model was built with; views read the clock from here.
    const LauncherModelServices &services() const;

    // ---------------------------------------------------------------------------------
    // Catalogue, layout and preferences (published; each write empties the visible list
    // and advances contentRevision)
    // ---------------------------------------------------------------------------------
    const QHash<QString, AppRecord> &records() const;
    void setRecords(const QHash<QString, AppRecord> &value);
    void mutateRecords(const std::function<void(QHash<QString, AppRecord> &)> &change);

    const QList<LayoutItem> &items() const;
    void setItems(const QList<LayoutItem> &value);
    void mutateItems(const std::function<void(QList<LayoutItem> &)> &change);

    const QMap<QString, int> &itemPages() const;
    void setItemPages(const QMap<QString, int> &value);
    void mutateItemPages(const std::function<void(QMap<QString, int> &)> &change);

    const QSet<QString> &hidden() const;
    void setHidden(const QSet<QString> &value);
    void mutateHidden(const std::function<void(QSet<QString> &)> &change);

    // Each write also rebuilds the search terms of every alias.
    const QMap<QString, QString> &aliases() const;
    void setAliases(const QMap<QString, QString> &value);
    void mutateAliases(const std::function<void(QMap<QString, QString> &)> &change);

    const Preferences &preferences() const;
    void setPreferences(const Preferences &value);
    void mutatePreferences(const std::function<void(Preferences &)> &change);

    int applicationIconRevision() const;
    void setApplicationIconRevision(int value);

    // ---------------------------------------------------------------------------------
    // Search, navigation and panels (published)
    // ---------------------------------------------------------------------------------
    // Each write empties the visible list, advances contentRevision and resets the
    // selection: none for an empty text, index 0 otherwise (tested untrimmed).
    const QString &query() const;
    void setQuery(const QString &value);

    int page() const;
    void setPage(int value);

    std::optional<int> selectedIndex() const;
    void setSelectedIndex(std::optional<int> value);

    const std::optional<QString> &openFolderID() const;
    void setOpenFolderID(const std::optional<QString> &value);

    bool showSettings() const;
    void setShowSettings(bool value);

    bool showPermissionCenter() const;
    void setShowPermissionCenter(bool value);

    AppDataAccessStatus appDataAccessStatus() const;
    void setAppDataAccessStatus(AppDataAccessStatus value);

    bool customIconBusy() const;
    void setCustomIconBusy(bool value);

    bool importingCustomIcon() const;
    void setImportingCustomIcon(bool value);

    bool customIconSelectionPending() const;
    void setCustomIconSelectionPending(bool value);

    const std::optional<IconCropRequest> &iconCropRequest() const;
    void setIconCropRequest(const std::optional<IconCropRequest> &value);

    // ---------------------------------------------------------------------------------
    // Host and presentation
    // ---------------------------------------------------------------------------------
    // Plain and weak: reads as null once the launcher window is gone.
    QWindow *presentationWindow() const;
    void setPresentationWindow(QWindow *value);

    int searchFocusToken() const;
    void setSearchFocusToken(int value);

    int searchFocusRequestToken() const;
    void setSearchFocusRequestToken(int value);

    bool searchInputFocused() const;
    void setSearchInputFocused(bool value);

    const std::optional<QString> &renameTarget() const;
    void setRenameTarget(const std::optional<QString> &value);

    // Plain.
    const std::optional<QString> &inlineRenamingFolderID() const;
    void setInlineRenamingFolderID(const std::optional<QString> &value);

    const std::optional<QImage> &wallpaper() const;
    void setWallpaper(const std::optional<QImage> &value);

    QSizeF screenSize() const;
    void setScreenSize(QSizeF value);

    // left, top, right, bottom: the room the Dock takes on each edge.
    QMarginsF dockInsets() const;
    void setDockInsets(QMarginsF value);

    qreal menuBarHeight() const;
    void setMenuBarHeight(qreal value);

    bool dockReserved() const;
    void setDockReserved(bool value);

    // ---------------------------------------------------------------------------------
    // Drag, page overview and edit mode (published)
    // ---------------------------------------------------------------------------------
    // Each write empties the visible list and advances contentRevision.
    const std::optional<QString> &draggingID() const;
    void setDraggingID(const std::optional<QString> &value);

    const QSet<int> &draftPages() const;
    void setDraftPages(const QSet<int> &value);
    void mutateDraftPages(const std::function<void(QSet<int> &)> &change);

    bool showPageOverview() const;
    void setShowPageOverview(bool value);

    const QList<QUuid> &overviewPageIDs() const;
    void setOverviewPageIDs(const QList<QUuid> &value);
    void mutateOverviewPageIDs(const std::function<void(QList<QUuid> &)> &change);

    const std::optional<QUuid> &overviewDraggingID() const;
    void setOverviewDraggingID(const std::optional<QUuid> &value);

    // Each write empties the visible list and advances contentRevision.
    const std::optional<QString> &dragMergeTarget() const;
    void setDragMergeTarget(const std::optional<QString> &value);

    // Each write runs the edit-mode reaction (also a write of false while already off).
    bool isEditing() const;
    void setIsEditing(bool value);

    // ---------------------------------------------------------------------------------
    // Uninstall state (published)
    // ---------------------------------------------------------------------------------
    const std::optional<QString> &pendingUninstallID() const;
    void setPendingUninstallID(const std::optional<QString> &value);

    // Each write calls onRemovalActivityChanged with the stored value.
    bool isUninstalling() const;
    void setIsUninstalling(bool value);

    const std::optional<QString> &uninstallError() const;
    void setUninstallError(const std::optional<QString> &value);

    const std::optional<UninstallPlan> &removalPlan() const;
    void setRemovalPlan(const std::optional<UninstallPlan> &value);

    const QSet<QString> &selectedRemovalIDs() const;
    void setSelectedRemovalIDs(const QSet<QString> &value);
    void mutateSelectedRemovalIDs(const std::function<void(QSet<QString> &)> &change);

    bool permanentlyDelete() const;
    void setPermanentlyDelete(bool value);

    bool scanningRemoval() const;
    void setScanningRemoval(bool value);

    // Each write rewrites or deletes the resume file (once the constructor allowed it).
    const std::optional<RemovalReport> &uninstallReport() const;
    void setUninstallReport(const std::optional<RemovalReport> &value);

    // ---------------------------------------------------------------------------------
    // Status (published)
    // ---------------------------------------------------------------------------------
    const std::optional<QString> &toast() const;
    void setToast(const std::optional<QString> &value);

    const QString &previewStatus() const;
    void setPreviewStatus(const QString &value);

    const QString &trackpadPinchStatus() const;
    void setTrackpadPinchStatus(const QString &value);

    // Whether the program starts at login: written by setLaunchAtLogin() and
    // applyDefaultLaunchAtLogin() only.
    bool launchAtLogin() const;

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
    qint64 contentRevision() const;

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

    // ---------------------------------------------------------------------------------
    // Permissions and launch at login
    // ---------------------------------------------------------------------------------
    // Starts the probe of other applications' data (AppDataAccessProbe) over the bundle
    // identifiers of the catalogue, without empty ones, the launcher's own, or repeats, in
    // code-point order; appDataAccessStatus reads Checking until its result arrives. Does
    // nothing while a probe runs.
    void requestAppDataAccess();
    // The first run's probe, once per user: outside a development preview and unless it was
    // made before, it runs now when the first scan has been merged, otherwise at the end of
    // that merge. The user default is set when the probe starts.
    void requestFirstLaunchSystemPermissionsIfNeeded();
    // Registers (true) or unregisters the login item and publishes what is in force
    // afterwards; "请在系统设置的登录项中确认Tilvane" when that is not what was asked,
    // "无法更新登录项：…" when it failed (then nothing changes). A success records that the
    // default was applied. In a development preview only the user default
    // "PreviewLaunchAtLogin" is written.
    void setLaunchAtLogin(bool wanted);
    // Turns launch at login on once per user (a preview reads its stored choice instead): a
    // failed registration is tried again at the next start, and an item the user switched
    // off in the desktop's settings counts as the user's decision. Before that, at every
    // start, a login item left for a copy that is gone, or for a build folder's copy while
    // this installed copy runs, is made to start this copy.
    void applyDefaultLaunchAtLogin();
    // Closes the settings panel and shows the permission centre.
    void openPermissionCenter();
    void closePermissionCenter();
    // Whether the desktop has settings where access to other applications' data is granted
    // (services().openPermissionSettings); without them nothing offers to open them.
    bool canOpenPermissionSettings() const;
    // Closes the permission centre and opens those settings; once they have started, the
    // launcher hides so that they show. When they cannot be started, the launcher stays and
    // says so; without them only the permission centre closes.
    void openFullDiskAccessSettings();
    // Hides the launcher and shows its own bundle (or, outside one, its program file)
    // selected in the file manager.
    void showPermissionApplicationInFinder();

    // ---------------------------------------------------------------------------------
    // Standalone file panels, application folders and layout backup
    // ---------------------------------------------------------------------------------
    // Brings a shown standalone panel to the front and answers true; otherwise answers
    // whether one is being prepared. The shell asks this first whenever it is to show the
    // launcher and shows nothing when it answers true.
    bool focusDesktopFilePanelIfNeeded();
    // Asks every other running copy of the launcher (this build's and the preview's) to hide.
    void hideOtherLauncherInstances();
    // Asks for folders holding applications and appends the new ones to the scanned
    // folders; on OK commits the preferences, scans and shows the launcher again.
    void addDirectory();
    // Writes the layout backup (layout.json's form) to a file the user chooses. A failed
    // write shows the launcher with the settings and "导出失败：…".
    void exportLayout();
    // Replaces the layout, hidden list, names and preferences by a backup the user chooses
    // (LayoutImport). A file that cannot be read, decoded or taken over changes nothing and
    // shows the launcher with the settings and "导入失败：…".
    void importLayout();
    // The backup's file name offered by the save panel.
    static const QString kLayoutBackupFileName;

    // ---------------------------------------------------------------------------------
    // Preferences and sorting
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
    // Chooses the order of the grid and commits the preferences.
    void sort(SortMode mode);
    // Rewrites the manual layout in name order: folders dissolved, every item (hidden and
    // vanished ones too) placed by its title, pages filled in that order; manual sort, page 0.
    void organizeByName();

    // ---------------------------------------------------------------------------------
    // The launcher's own application icon
    // ---------------------------------------------------------------------------------
    // Chooses the icon style: kept as AppIconStyles::normalized makes it (Custom only while
    // a custom icon exists), saved, then announced through onApplicationIconChanged, also
    // when it is the stored style already. A waiting choice of the custom style ends. When
    // the save fails, the earlier style (normalised) comes back, announced only when that
    // normalising changed it.
    void setApplicationIconStyle(AppIconStyle style);
    // The folder of "custom-icon-light.png" and "custom-icon-dark.png".
    const QString &customIconDirectory() const;
    // Whether a custom icon of either appearance, or of one, loads as a picture.
    bool hasCustomIcon() const;
    bool hasCustomIcon(bool dark) const;
    // The custom icon of one appearance, loaded; nothing when it does not load.
    std::optional<QImage> customIconPreview(bool dark) const;
    // The launcher's own icon was applied anew: every cached image and tile is stale. The
    // own application shows `icon` fitted to the size of the other applications' icons,
    // made from a copy the icon was offered where one is large enough.
    void applicationIconDidChange(const std::optional<DeferredPicture> &icon);
    // Makes the custom-icon picker's dialog ahead of its first use (the shell calls it
    // shortly after launch).
    void prepareCustomIconPanel();
    // The custom style was chosen in the settings: it applies at once when a custom icon
    // exists; otherwise the choice waits (customIconSelectionPending) and the light picture
    // is asked for. Nothing while customIconBusy.
    void selectCustomIconStyle();
    // Asks for the picture of one appearance in the picker's dialog, loads it in the
    // background and hands it to the crop panel (iconCropRequest); a picture that does not
    // load becomes the toast "导入图标失败：…". Nothing while customIconBusy, without a
    // launcher window or while a dialog is up over it.
    void importCustomIcon(bool dark);
    // Closes the crop panel without saving; the style stays, a waiting choice ends.
    void cancelCustomIconCrop();
    // Saves the crop (the preview's zoom, offset in points with y downwards, and side) in
    // the background as the icon file of the request's appearance, then chooses the custom
    // style; a failure becomes the toast "保存图标失败：…" and the crop panel stays. Nothing
    // while customIconBusy.
    void saveCustomIconCrop(const IconCropRequest &request, qreal zoom, QPointF offset, qreal previewSide);
    // Moves the light, then the dark custom icon to the Trash; the first failure stops and
    // becomes the toast "清除自定义图标失败：…". A custom style turns to Corvel once no custom
    // icon loads; while one still does, the icon is applied again. Nothing while
    // customIconBusy.
    void clearCustomIcons();

    // ---------------------------------------------------------------------------------
    // Icons, tiles and wallpaper
    // ---------------------------------------------------------------------------------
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
    // Renders the blurred desktop picture of `screen` and publishes it as wallpaper before
    // it returns, so that a launcher shown next has its picture from the first frame: a
    // render that no worker has begun runs here, one under way is waited for. A request
    // identical to the last one does nothing.
    void refreshWallpaper(QScreen *screen);
    // Starts rendering the desktop picture of `screen` in the background, for a refresh to
    // come (at start-up, ahead of the first show); a request identical to the last one does
    // nothing.
    void prepareWallpaper(QScreen *screen);
    // Starts rendering a known picture (none: no desktop picture) for a screen size in
    // points in the background; its result is published in a later turn of the event loop,
    // or by settleWallpaper().
    void refreshWallpaper(const std::optional<QString> &picturePath, QSizeF screenSize);
    // Publishes the render under way now: runs it here when no worker has begun it, or
    // waits for it.
    void settleWallpaper();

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

    // ---------------------------------------------------------------------------------
    // Item and folder edits: each saves when it changed something (unhide and resetAlias
    // always do)
    // ---------------------------------------------------------------------------------
    // Where a member taken out of a folder goes: beside this item.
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

    // ---------------------------------------------------------------------------------
    // Drag previews (the drag session's)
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

    // ---------------------------------------------------------------------------------
    // Page overview (the page-overview session's)
    // ---------------------------------------------------------------------------------
    // Ends the page overview: commits a page drag under way (finishPageReorder), hides the
    // overview and forgets its page identities. Does not save.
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
    // deletes it otherwise; does nothing until the constructor allowed it. A failure
    // becomes the toast.
    void persistPendingUninstall();
    // "uninstall-resume.json" in the data directory of the main bundle.
    static QString pendingUninstallFile();
    // Opens the uninstall panel for the application `id` and scans for what belongs to it.
    // An id without a catalogue record changes nothing; an application the precheck refuses
    // gets only the precheck's sentence as toast. An open report is dismissed.
    void requestUninstall(const QString &id);
    // Removes the chosen entries once no modal window is open (the panel's alert has
    // closed); the report then replaces the panel and the application leaves the layout. A
    // wait that gives up or a removal that cannot start leaves the panel with the error line.
    // Does nothing while a removal runs or without plan or choice.
    void confirmUninstall();
    // Cleans one actionable remaining entry of the report (by id), or all of them, in the
    // report's deletion mode, and merges the result into the report. A report read back
    // from the resume file is scanned afresh first: only what the scan finds is touched.
    void removeResidual(const QString &id);
    void cleanAllResiduals();
    // Deletes for good the items this uninstall moved to the Trash and merges the result.
    void purgeCurrentUninstallTrash();
    // The waiting removal step gives up after this many checks, 0.05 s apart.
    static constexpr int kRemovalConfirmationChecks = 101;
    static constexpr int kRemovalConfirmationIntervalMilliseconds = 50;

Q_SIGNALS:
    // Emitted before every write of a published field is stored, also for an equal value.
    void objectWillChange();

private:
    friend class LauncherModelPrivate;
    // The tests of the catalogue refresh and the icons look at the model's own plain fields.
    friend class LauncherModelTestAccess;

    // What the grid shows changed: the visible list must be computed again.
    void contentDidChange();
    // The write effect of the aliases: their search terms, then the visible list.
    void aliasesDidChange();
    // After a write of the preferences: the page layout counts with the new grid.
    void preferencesDidChange();
    // The reaction of edit mode to every write of isEditing.
    void editModeDidChange();

    // Sort mode Manual and an empty search text (the raw text, not trimmed).
    bool usesManualPages() const;
    // The first scan has been merged or the catalogue is not empty.
    bool catalogueReady() const;
    // Renumbers the pages densely (not during a drag) and keeps the current page in range.
    bool removeEmptyPages();
    // The page layout's other repairs, with the catalogue's visibility; none saves.
    bool movePageOverflowToEnd();
    void rebalanceFullPages();
    void appendToLastLayoutPage(const QList<LayoutItem> &newItems);
    // Packs the layout into pages of pageSize cells in the old page order; the current page
    // follows its first item under manual pages.
    void repaginateForGridChange();
    // The grid brought into the settings' limits.
    static Preferences withClampedGrid(Preferences preferences);
    // The first run's probe, when a request waits for it: made now, and recorded as made.
    void runPendingFirstLaunchRequest();
    // Shows the one standalone panel `request` describes after getting the launcher out of
    // the way; a request while one is shown or prepared only brings that one forward.
    void presentDesktopFilePanel(const DesktopFilePanelRequest &request,
        std::function<void(const DesktopFilePanelResult &)> completion);
    // The panel in front, the launcher application active.
    void bringDesktopFilePanelToFront();
    // What an import does with a document it accepted.
    void takeOverLayout(const SavedState &state);
    // The launcher comes back with its settings and a failure's toast.
    void showSettingsWithToast(const QString &toast);

    // The merge of one scan's result (main thread): the pool's plan taken over while it
    // holds, else worked out here.
    void mergeScannedApplications(const CatalogueScan &scan, int generation);
    void adoptPlannedMerge(const CatalogueScan &scan);
    void mergeOnThisThread(const CatalogueScan &scan);
    // The scanned catalogue becomes the model's, with the icons of changed applications
    // forgotten; `recordsAsScanned`: the model's catalogue is still the one the scan was
    // compared with.
    void adoptScannedCatalogue(const CatalogueScan &scan, bool recordsAsScanned);
    // Places `newItems` and runs the page repairs a merge ends in, saving what they changed.
    void placeAndRepair(const QList<LayoutItem> &newItems);
    // Gathers the top-level system utilities into the folder "系统工具", once per layout;
    // true on that first run.
    bool applyDefaultSystemToolsFolderIfNeeded();
    QList<LayoutItem> calculateVisibleItems() const;
    // The catalogue, the hidden set or the aliases changed: the search index goes, and a new
    // one is made on the pool a moment later, so that the next letter need not make it.
    void searchInputsDidChange();

    // The launcher's own icon: the current one, else the application's window icon, else
    // its bundle's icon.
    QImage ownApplicationIcon() const;

    // Replaces a folder of one member or none by that member and closes the open folder.
    // Does not save: its callers do.
    void dissolveIfNeeded(const QString &folderID);

    // The uninstall flow's own steps: the common body of the clean-ups; the removed
    // application leaving the catalogue and the layout (saved, then rescanned); the wait for
    // the last modal window to close, checked on later turns of the event loop.
    void cleanResiduals(const QSet<QString> &ids);
    void applyApplicationRemoval(const RemovalReport &report, const QString &applicationID);
    void afterRemovalConfirmation(int attempt, std::function<void(bool)> completion);

    std::unique_ptr<LauncherModelPrivate> d;
};
