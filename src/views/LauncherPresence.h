#pragma once

#include <QString>

#include <optional>

class LauncherModel;

// The layers of the launcher's root view, back to front: a later layer is drawn over the
// earlier ones and takes the clicks it covers first.
enum class LauncherLayer {
    Wallpaper,
    Background,
    MainColumn,
    EmptyPageHint,
    PageOverview,
    OpenFolder,
    Settings,
    PermissionCenter,
    IconCrop,
    RenameAlert,
    EditingBar,
    UninstallPanel,
    UninstallResult,
    Toast,
    PreviewBadge,
};

inline constexpr int kLauncherLayerCount = int(LauncherLayer::PreviewBadge) + 1;

// Which layers of the root view are present and what the panels blur, as decided by the
// model's flags at one moment. A value: the view reads it once per sync pass and acts on
// what changed.
struct LauncherPresence
{
    bool pageOverview = false;
    std::optional<QString> openFolderID;
    // The open folder's id names a folder of the layout (an application's id does not count).
    bool folderFound = false;
    bool settings = false;
    bool permissionCenter = false;
    bool iconCrop = false;
    std::optional<QString> renameTarget;
    bool editing = false;
    bool uninstallPanel = false;
    bool uninstallResult = false;
    bool toast = false;
    bool previewBadge = false;
    // No search text, and the current page is a draft page that shows no item.
    bool emptyDraftPage = false;

    // Reads the flags of `model`; the preview badge shows when `previewBuild` is true.
    static LauncherPresence of(const LauncherModel &model, bool previewBuild);

    // Whether `layer` is present.
    bool shows(LauncherLayer layer) const;

    // A panel covers the main column: an open folder, the settings, the page overview, the
    // icon crop or an uninstall panel. The permission centre and the rename alert do not.
    bool backgroundContentBlurred() const;
    // The whole main column is blurred: a panel covers it and it is not the settings, which
    // blur only the search bar and the page dots and show a blurred copy of the page instead.
    bool mainColumnBlurred() const { return backgroundContentBlurred() && !settings; }
    // The rename alert shows: a rename is requested for anything but the open folder, which
    // is renamed in place.
    bool renameAlert() const { return renameTarget.has_value() && renameTarget != openFolderID; }
    // Whether `layer` is kept from assistive technology while it is drawn: the main column
    // under any panel or alert (a folder, the settings, the permission centre, a rename, the
    // page overview, an uninstall panel), the open folder under a rename or an uninstall
    // panel, the editing bar under the uninstall confirmation. Other layers never are.
    bool hiddenFromAccessibility(LauncherLayer layer) const;

    friend bool operator==(const LauncherPresence &, const LauncherPresence &) = default;
};
