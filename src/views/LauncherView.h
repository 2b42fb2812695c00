#pragma once

#include "model/LayoutItem.h"
#include "views/FolderTitleEdit.h"
#include "views/LauncherMetrics.h"
#include "views/LauncherPresence.h"
#include "views/PreviewBadge.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class EditingBar;
class FrameClock;
class LauncherBackground;
class LauncherModel;
class MainColumn;
class ModelSync;
class OverlayLayer;
class PageDotControl;
class PageDotHover;
class PagingSurface;
class QLabel;
class QLineEdit;
class QMimeData;
class SearchBar;
class TileContext;
class Toast;
class WallpaperLayer;

// The content of the launcher window: the whole screen of the launcher in fifteen layers,
// back to front (LauncherLayer): the wallpaper, the background that takes clicks, drags and
// the menu on empty space, the main column (search bar, result count, pages or an empty
// state, page dots), the empty-page hint, and the overlays: page overview, open folder,
// settings, permission centre, icon crop, rename alert, editing bar, uninstall panel,
// uninstall result, toast and preview badge. The layers are made once; each is shown while
// the model's flags call for it (LauncherPresence). The main column lives inside the
// background layer, so that the clicks its controls leave reach the background.
//
// The model is followed through the window's ModelSync: once per turn of the event loop the
// view shows what changed and then runs its reactions, in this order: the shell's request to
// take the keyboard focus away from the search field, a request to focus it, a panel
// covering the column (unfocuses), the open folder going away (ends its title edit, unfocuses
// and ends edit mode), edit mode beginning (unfocuses), a rename of the open folder (becomes
// its title edit), and a changed search text (back to the first page). Every gain and loss of
// the search field's focus is reported to the model.
//
// Panels that other parts of the program build are installed as layer content: a factory
// per layer makes the content whenever the layer appears (and again when the thing it shows
// changes: the folder, the rename target, the uninstalled application, the crop request) and
// the view deletes it when the layer goes. Without a factory a layer shows only its dim.
class LauncherView : public QWidget
{
    Q_OBJECT

public:
    // Makes a layer's content, a child of `parent`. It reads what it shows from the model (and
    // from the view's state); a content whose size policy expands fills its layer, any other
    // keeps its size hint and is centred (see OverlayLayer).
    using LayerContent = std::function<QWidget *(QWidget *parent)>;
    // Takes a plain-text drag dropped on the dim around the open folder `folderID`, told
    // whether the drag comes from this program; answers whether it took it.
    using FolderDimDrop
        = std::function<bool(const QMimeData &data, const QString &folderID, bool fromThisProgram)>;

    // A view of `model`, following it through the window's `sync`; both must outlive the
    // view. Animations run on `clock` (the program's frame clock when none is given). The
    // pager shows the launcher's pages with the window's tiles until setPagerFactory()
    // installs another.
    LauncherView(
        LauncherModel &model, ModelSync &sync, QWidget *parent = nullptr, FrameClock *clock = nullptr);
    ~LauncherView() override;

    LauncherModel &model() const { return m_model; }
    ModelSync &modelSync() const { return m_sync; }

    // ---------------------------------------------------------------------------------
    // Content made elsewhere
    // ---------------------------------------------------------------------------------
    // Replaces the pager with the one `factory` makes now; it lives as long as the view
    // (hidden while the settings or an empty state show) and follows gridMetricsChanged().
    // The launcher's own paging surface then goes.
    void setPagerFactory(const LayerContent &factory);
    // Makes now the static copy of the page shown, blurred and inert, behind the settings.
    void setSettingsBackdropGridFactory(const LayerContent &factory);
    // The content of one of the panel layers: PageOverview, OpenFolder, Settings,
    // PermissionCenter, IconCrop, RenameAlert, UninstallPanel, UninstallResult. Other layers
    // are the view's own and ignore it.
    void setLayerContent(LauncherLayer layer, LayerContent factory);
    // What a drop of plain text on the open folder's dim does (nothing by default).
    void setFolderDimDrop(FolderDimDrop drop);
    // Shows the preview badge for `build`, or no badge.
    void setPreviewBuild(const std::optional<PreviewBuild> &build);

    // ---------------------------------------------------------------------------------
    // What the view shows
    // ---------------------------------------------------------------------------------
    // The layer's widget (the main column for MainColumn).
    QWidget *layer(LauncherLayer layer) const;
    // Whether the layer is present now.
    bool isLayerPresent(LauncherLayer layer) const { return m_presence.shows(layer); }
    // The flags the layers were last shown for.
    const LauncherPresence &presence() const { return m_presence; }
    // The grid's tile width and icon size for the current window and preferences.
    LauncherMetrics::GridMetrics gridMetrics() const { return m_gridMetrics; }

    MainColumn *mainColumn() const { return m_column; }
    SearchBar *searchBar() const;
    QLineEdit *searchField() const;
    PageDotControl *pageDots() const;
    QWidget *pager() const;
    // The launcher's paging surface, while it is the pager.
    PagingSurface *pagingSurface() const;
    // What the tiles of this window share: pictures, the removal precheck, the clock.
    TileContext &tileContext() const { return *m_tiles; }
    EditingBar *editingBar() const { return m_editingBar; }
    Toast *toast() const { return m_toast; }
    PreviewBadge *previewBadge() const { return m_previewBadge; }
    QLabel *emptyPageHint() const { return m_emptyPageHint; }

    // ---------------------------------------------------------------------------------
    // View state shared with the children
    // ---------------------------------------------------------------------------------
    // Whether the search field holds the keyboard focus. Focusing moves the focus into the
    // field; unfocusing gives it to the view itself, so that keys reach the window's key
    // handling and the field does not take the focus back when the window is activated.
    bool isSearchFocused() const;
    void setSearchFocused(bool focused);

    // The pointer over the page dots, shared by the launcher's and the open folder's dots.
    PageDotHover &pageDotHover() const { return *m_pageDotHover; }

    // The page shown per open folder (0 for a folder never paged), kept while the view lives.
    int folderPage(const QString &folderID) const { return m_folderPageByID.value(folderID); }
    void setFolderPage(const QString &folderID, int page) { m_folderPageByID.insert(folderID, page); }

    // The open folder's title edit.
    const FolderTitleEdit &folderTitleEdit() const { return m_folderTitleEdit; }
    void setFolderNameDraft(const QString &draft);
    void setFolderNameFocused(bool focused);

    // Closes the open folder, then ends edit mode.
    void dismissFolder();
    // Starts editing `folder`'s title in place: the draft is its title, the model learns
    // which folder is edited, and the search field gives up the focus.
    void beginInlineFolderRename(const LayoutItem &folder);
    // Renames the folder to the draft (the model trims it and ignores a blank name) and ends
    // the edit; does nothing unless that folder's title is being edited.
    void commitInlineFolderRename(const QString &folderID);
    // Ends the edit; the title stays as it was.
    void cancelInlineFolderRename();

Q_SIGNALS:
    // The tile width or icon size changed.
    void gridMetricsChanged(const LauncherMetrics::GridMetrics &metrics);
    // The open folder's title edit changed.
    void folderTitleEditChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The values the reactions compare with what they saw last.
    struct Seen
    {
        int searchFocusToken = 0;
        int searchFocusRequestToken = 0;
        bool backgroundContentBlurred = false;
        std::optional<QString> openFolderID;
        bool isEditing = false;
        std::optional<QString> renameTarget;
        QString query;
    };
    // What the main column's rows and the grid are laid out from.
    struct LayoutInputs
    {
        QSize window;
        QMarginsF dockInsets;
        bool dockReserved = false;
        int columns = 0;
        int rows = 0;
        int pageCount = 0;
        friend bool operator==(const LayoutInputs &, const LayoutInputs &) = default;
    };

    void sync();
    // Brings the launcher's paging surface up to date with the model and the grid.
    void updatePager();
    void showPresence(const LauncherPresence &presence);
    // Takes the keyboard focus when it is inside `leaving`, which is about to go.
    void keepFocusFrom(const QWidget &leaving);
    // The key that decides when a panel layer's content is made again.
    QString contentKey(LauncherLayer layer) const;
    void updateLayerContent(LauncherLayer layer);
    void showRows();
    void layOut();
    void react();
    void backgroundTapped();
    void searchFieldFocusChanged(bool focused);
    void endFolderTitleEdit();
    OverlayLayer *overlay(LauncherLayer layer) const;

    LauncherModel &m_model;
    ModelSync &m_sync;
    TileContext *m_tiles;
    PageDotHover *m_pageDotHover;
    std::array<QWidget *, kLauncherLayerCount> m_layers {};
    WallpaperLayer *m_wallpaper;
    LauncherBackground *m_background;
    MainColumn *m_column;
    QLabel *m_emptyPageHint;
    EditingBar *m_editingBar;
    Toast *m_toast;
    PreviewBadge *m_previewBadge;

    std::array<LayerContent, kLauncherLayerCount> m_contentFactories;
    std::array<std::optional<QString>, kLauncherLayerCount> m_contentKeys;
    FolderDimDrop m_folderDimDrop;
    std::optional<PreviewBuild> m_previewBuild;

    LauncherPresence m_presence;
    Seen m_seen;
    std::optional<LayoutInputs> m_laidOutFor;
    LauncherMetrics::GridMetrics m_gridMetrics;
    std::optional<bool> m_reportedSearchFocus;
    FolderTitleEdit m_folderTitleEdit;
    QHash<QString, int> m_folderPageByID;
    QPointer<PagingSurface> m_pagingSurface;
};
