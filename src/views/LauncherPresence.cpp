/*
 * Takes a snapshot of the model's flags and answers from it which layers show, whether the content
 * behind is blurred and what assistive technology may reach. of() is the one place that reads the
 * model; the other methods use only the stored fields, so their answers agree with each other even
 * if the model changes meanwhile.
 */
#include "views/LauncherPresence.h"

#include "model/LauncherModel.h"
#include "uninstall/RemovalReport.h"

LauncherPresence LauncherPresence::of(const LauncherModel &model, bool previewBuild)
{
    LauncherPresence presence;
    presence.pageOverview = model.showPageOverview();
    presence.openFolderID = model.openFolderID();
    presence.folderFound = presence.openFolderID && model.currentFolder().has_value();
    presence.settings = model.showSettings();
    presence.permissionCenter = model.showPermissionCenter();
    presence.iconCrop = model.iconCropRequest().has_value();
    presence.renameTarget = model.renameTarget();
    presence.editing = model.isEditing();
    presence.uninstallPanel = model.pendingUninstallID().has_value();
    presence.uninstallResult = model.uninstallReport().has_value();
    presence.toast = model.toast().has_value();
    presence.previewBadge = previewBuild;
    // Short-circuited: the page's items are looked at only on an empty draft page.
    presence.emptyDraftPage = model.query().isEmpty() && model.draftPages().contains(model.page())
        && model.itemsOnPage(model.page()).isEmpty();
    return presence;
}

bool LauncherPresence::backgroundContentBlurred() const
{
    // The open folder counts by its id, not by folderFound, so the blur follows the id even when
    // the folder's own layer is not shown.
    return openFolderID.has_value() || settings || pageOverview || iconCrop || uninstallPanel
        || uninstallResult;
}

bool LauncherPresence::shows(LauncherLayer layer) const
{
    switch (layer) {
    case LauncherLayer::Wallpaper:
    case LauncherLayer::Background:
    case LauncherLayer::MainColumn:
        return true;
    case LauncherLayer::EmptyPageHint:
        // The hint gives way to whatever covers the page: the blurring panels, and also the
        // permission centre and a rename, which do not blur.
        return emptyDraftPage && !backgroundContentBlurred() && !permissionCenter && !renameTarget;
    case LauncherLayer::PageOverview:
        return pageOverview;
    case LauncherLayer::OpenFolder:
        return folderFound;
    case LauncherLayer::Settings:
        return settings;
    case LauncherLayer::PermissionCenter:
        return permissionCenter;
    case LauncherLayer::IconCrop:
        return iconCrop;
    case LauncherLayer::RenameAlert:
        return renameAlert();
    case LauncherLayer::EditingBar:
        return editing && !pageOverview;
    case LauncherLayer::UninstallPanel:
        return uninstallPanel;
    case LauncherLayer::UninstallResult:
        return uninstallResult;
    case LauncherLayer::Toast:
        return toast;
    case LauncherLayer::PreviewBadge:
        return previewBadge;
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new layer is missing above.
    return false;
}

bool LauncherPresence::hiddenFromAccessibility(LauncherLayer layer) const
{
    switch (layer) {
    case LauncherLayer::MainColumn:
        // Tests renameTarget rather than renameAlert(), so a rename aimed at the open folder hides
        // the column as well.
        return uninstallPanel || uninstallResult || settings || permissionCenter || renameTarget.has_value()
            || openFolderID.has_value() || pageOverview;
    case LauncherLayer::OpenFolder:
        return uninstallPanel || uninstallResult || renameTarget.has_value();
    case LauncherLayer::EditingBar:
        return uninstallPanel;
    default:
        return false;
    }
}
