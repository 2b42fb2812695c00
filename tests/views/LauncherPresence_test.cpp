/*
 * Checks how LauncherPresence turns the state of a LauncherModel into four answers: which layers
 * are present, what is blurred, what is hidden from assistive technology, and when the hint of an
 * empty page shows. The tests are tables: a row's function writes flags into a fresh model from
 * modelWithFolder(), LauncherPresence::of() reads that model, and the result is compared with the
 * row's expectation. No view takes part. Layers are compared as lists, which makes their order
 * part of the expectation.
 */
#include "ViewTestSupport.h"
#include "uninstall/RemovalReport.h"
#include "views/LauncherPresence.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kFolder = QStringLiteral("F0LDER-ID");
// Names an application that has a record but is no folder, so the rows can use it both as a rename
// target and as an open id that finds no folder.
const QString kApp = QStringLiteral("/Applications/Mail.app");

// The layout is one folder, on page 0, and nothing else, so page 1 is empty. The folder's child
// and the record share the path kApp, which ties the two together.
std::unique_ptr<LauncherModel> modelWithFolder()
{
    auto model = viewtest::quietModel();
    model->setRecords({{kApp, AppRecord(kApp, QStringLiteral("Mail"), QString(), QDateTime())}});
    model->setItems({LayoutItem {kFolder, LayoutItem::Kind::Folder, QStringLiteral("文件夹"), {kApp}}});
    return model;
}

using Layers = QList<LauncherLayer>;

Layers presentLayers(const LauncherPresence &presence)
{
    Layers layers;
    // Casting the counter relies on the layer values running without gaps from 0 to
    // kLauncherLayerCount - 1. The list therefore comes out in ascending order, whatever order the
    // model's flags were written in.
    for (int layer = 0; layer < kLauncherLayerCount; ++layer) {
        if (presence.shows(LauncherLayer(layer)))
            layers.append(LauncherLayer(layer));
    }
    return layers;
}

std::string describe(const Layers &layers)
{
    std::string text;
    for (const LauncherLayer layer : layers)
        text += std::to_string(int(layer)) + ' ';
    return text;
}

TEST(LauncherPresence, ModelFlagsDecideWhichLayersArePresent)
{
    using L = LauncherLayer;
    // These three are expected in all rows and go in front of the row's extras, so they must also
    // have the lowest values among the layers that a row lists.
    const Layers always {L::Wallpaper, L::Background, L::MainColumn};
    const struct
    {
        const char *name;
        std::function<void(LauncherModel &)> setUp;
        bool previewBuild;
        // Must be written in ascending layer order, because the list comparison below fails on the
        // right layers in the wrong order.
        Layers extra;
    } rows[] = {
        {"nothing up", [](LauncherModel &) {}, false, {}},
        {"page overview, in edit mode: no editing bar",
            [](LauncherModel &m) {
                // Edit mode is switched on as well, to show that the overview takes the editing
                // bar away; with the overview alone the row would prove nothing about the bar.
                m.setIsEditing(true);
                m.setShowPageOverview(true);
            },
            false, {L::PageOverview}},
        {"edit mode", [](LauncherModel &m) { m.setIsEditing(true); }, false, {L::EditingBar}},
        {"an open folder", [](LauncherModel &m) { m.setOpenFolderID(kFolder); }, false, {L::OpenFolder}},
        {"an open id that is no folder shows no panel", [](LauncherModel &m) { m.setOpenFolderID(kApp); },
            false, {}},
        {"settings", [](LauncherModel &m) { m.setShowSettings(true); }, false, {L::Settings}},
        {"permission centre", [](LauncherModel &m) { m.setShowPermissionCenter(true); }, false,
            {L::PermissionCenter}},
        {"icon crop", [](LauncherModel &m) { m.setIconCropRequest(IconCropRequest()); }, false,
            {L::IconCrop}},
        {"rename of an application", [](LauncherModel &m) { m.setRenameTarget(kApp); }, false,
            {L::RenameAlert}},
        {"rename of the open folder is done in place",
            [](LauncherModel &m) {
                // The open id and the rename target are the same, which is what suppresses the
                // alert; the next row differs in the target alone and gets it.
                m.setOpenFolderID(kFolder);
                m.setRenameTarget(kFolder);
            },
            false, {L::OpenFolder}},
        {"rename of another item over the open folder",
            [](LauncherModel &m) {
                m.setOpenFolderID(kFolder);
                m.setRenameTarget(kApp);
            },
            false, {L::OpenFolder, L::RenameAlert}},
        {"uninstall panel and result together",
            [](LauncherModel &m) {
                m.setUninstallReport(RemovalReport());
                m.setPendingUninstallID(kApp);
            },
            false, {L::UninstallPanel, L::UninstallResult}},
        {"toast", [](LauncherModel &m) { m.setToast(QStringLiteral("x")); }, false, {L::Toast}},
        {"preview build", [](LauncherModel &) {}, true, {L::PreviewBadge}},
        {"everything at once, in stacking order",
            [](LauncherModel &m) {
                // The page overview is missing from these writes, because it would remove the
                // editing bar that the row expects. The calls are not in stacking order either, so
                // a result that followed the order of the writes would fail.
                m.setToast(QStringLiteral("x"));
                m.setUninstallReport(RemovalReport());
                m.setPendingUninstallID(kApp);
                m.setIsEditing(true);
                m.setRenameTarget(kApp);
                m.setIconCropRequest(IconCropRequest());
                m.setShowPermissionCenter(true);
                m.setShowSettings(true);
                m.setOpenFolderID(kFolder);
            },
            true,
            {L::OpenFolder, L::Settings, L::PermissionCenter, L::IconCrop, L::RenameAlert, L::EditingBar,
                L::UninstallPanel, L::UninstallResult, L::Toast, L::PreviewBadge}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto model = modelWithFolder();
        row.setUp(*model);
        const Layers present = presentLayers(LauncherPresence::of(*model, row.previewBuild));
        const Layers expected = always + row.extra;
        EXPECT_EQ(present, expected) << describe(present);
    }
}

TEST(LauncherPresence, PanelsThatCoverTheColumnBlurIt)
{
    const struct
    {
        const char *name;
        std::function<void(LauncherModel &)> setUp;
        // The two flags differ in the settings row alone, where the bar and the dots blur but the
        // column stays sharp. The row with kApp as open id expects blur although no folder panel
        // shows for it: the blur follows the id, not the panel.
        bool backgroundBlurred;
        bool columnBlurred;
    } rows[] = {
        {"nothing up", [](LauncherModel &) {}, false, false},
        {"open folder id, folder or not", [](LauncherModel &m) { m.setOpenFolderID(kApp); }, true, true},
        {"page overview", [](LauncherModel &m) { m.setShowPageOverview(true); }, true, true},
        {"icon crop", [](LauncherModel &m) { m.setIconCropRequest(IconCropRequest()); }, true, true},
        {"uninstall panel", [](LauncherModel &m) { m.setPendingUninstallID(kApp); }, true, true},
        {"uninstall result", [](LauncherModel &m) { m.setUninstallReport(RemovalReport()); }, true, true},
        {"settings blur only the bar and the dots", [](LauncherModel &m) { m.setShowSettings(true); }, true,
            false},
        {"permission centre does not count", [](LauncherModel &m) { m.setShowPermissionCenter(true); }, false,
            false},
        {"rename alert does not count", [](LauncherModel &m) { m.setRenameTarget(kApp); }, false, false},
        {"edit mode does not count", [](LauncherModel &m) { m.setIsEditing(true); }, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto model = modelWithFolder();
        row.setUp(*model);
        const LauncherPresence presence = LauncherPresence::of(*model, false);
        EXPECT_EQ(presence.backgroundContentBlurred(), row.backgroundBlurred);
        EXPECT_EQ(presence.mainColumnBlurred(), row.columnBlurred);
    }
}

TEST(LauncherPresence, PanelsAndAlertsHideWhatTheyCoverFromAssistiveTechnology)
{
    const struct
    {
        const char *name;
        std::function<void(LauncherModel &)> setUp;
        // The layers that must count as hidden, in ascending order. Presence does not matter:
        // OpenFolder is listed in the uninstall result row although that row opens no folder.
        Layers hidden;
    } rows[] = {
        {"nothing up", [](LauncherModel &) {}, {}},
        {"edit mode alone", [](LauncherModel &m) { m.setIsEditing(true); }, {}},
        {"open folder", [](LauncherModel &m) { m.setOpenFolderID(kFolder); }, {LauncherLayer::MainColumn}},
        {"settings", [](LauncherModel &m) { m.setShowSettings(true); }, {LauncherLayer::MainColumn}},
        {"permission centre", [](LauncherModel &m) { m.setShowPermissionCenter(true); },
            {LauncherLayer::MainColumn}},
        {"page overview", [](LauncherModel &m) { m.setShowPageOverview(true); }, {LauncherLayer::MainColumn}},
        {"rename alert over the folder",
            [](LauncherModel &m) {
                m.setOpenFolderID(kFolder);
                m.setRenameTarget(kApp);
            },
            {LauncherLayer::MainColumn, LauncherLayer::OpenFolder}},
        {"uninstall panel in edit mode over the folder",
            [](LauncherModel &m) {
                // The panel hides the editing bar too, while the result in the next row leaves it
                // reachable, with edit mode on in both.
                m.setIsEditing(true);
                m.setOpenFolderID(kFolder);
                m.setPendingUninstallID(kApp);
            },
            {LauncherLayer::MainColumn, LauncherLayer::OpenFolder, LauncherLayer::EditingBar}},
        {"uninstall result in edit mode keeps the editing bar",
            [](LauncherModel &m) {
                m.setIsEditing(true);
                m.setUninstallReport(RemovalReport());
            },
            {LauncherLayer::MainColumn, LauncherLayer::OpenFolder}},
        {"icon crop does not hide the column by itself",
            [](LauncherModel &m) { m.setIconCropRequest(IconCropRequest()); }, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto model = modelWithFolder();
        row.setUp(*model);
        const LauncherPresence presence = LauncherPresence::of(*model, false);
        Layers hidden;
        for (int layer = 0; layer < kLauncherLayerCount; ++layer) {
            if (presence.hiddenFromAccessibility(LauncherLayer(layer)))
                hidden.append(LauncherLayer(layer));
        }
        EXPECT_EQ(hidden, row.hidden) << describe(hidden);
    }
}

TEST(LauncherPresence, EmptyPageHintShowsOnAnUncoveredEmptyDraftPage)
{
    const struct
    {
        const char *name;
        std::function<void(LauncherModel &)> setUp;
        // True needs several things at once: the current page is a draft, holds no item, and has
        // no search, folder, permission centre or rename over it. The later rows that start from
        // the same empty draft page break one of these conditions each.
        bool hint;
    } rows[] = {
        {"the first page holds the folder", [](LauncherModel &) {}, false},
        {"an empty page that is no draft", [](LauncherModel &m) { m.setPage(1); }, false},
        {"an empty draft page",
            [](LauncherModel &m) {
                m.setDraftPages({1});
                m.setPage(1);
            },
            true},
        {"a draft page that holds an item",
            [](LauncherModel &m) {
                // Page 0 is marked as a draft but holds the folder, so the mark alone is not
                // enough for the hint.
                m.setDraftPages({0});
                m.setPage(0);
            },
            false},
        {"with a search text",
            [](LauncherModel &m) {
                m.setDraftPages({1});
                m.setPage(1);
                m.setQuery(QStringLiteral("zz"));
                // The page is written again after the query, so page 1 is the current one even if
                // the query moved it, and the search text is what is left to hide the hint.
                m.setPage(1);
            },
            false},
        {"under a folder",
            [](LauncherModel &m) {
                m.setDraftPages({1});
                m.setPage(1);
                m.setOpenFolderID(kFolder);
            },
            false},
        {"under the permission centre",
            [](LauncherModel &m) {
                m.setDraftPages({1});
                m.setPage(1);
                m.setShowPermissionCenter(true);
            },
            false},
        {"under a rename",
            [](LauncherModel &m) {
                m.setDraftPages({1});
                m.setPage(1);
                m.setRenameTarget(kApp);
            },
            false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto model = modelWithFolder();
        row.setUp(*model);
        EXPECT_EQ(LauncherPresence::of(*model, false).shows(LauncherLayer::EmptyPageHint), row.hint);
    }
}

} // namespace
