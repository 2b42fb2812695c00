// Standalone open and save panels, the folders scanned for applications, and the layout
// backup written and read through them.

#include "model/LauncherModelPrivate.h"
#include "model/LayoutDocument.h"
#include "model/LayoutImport.h"
#include "platform/AtomicFile.h"
#include "platform/LocalizedError.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

// Only proposed as the name in the save panel; an import does not ask for it.
const QString LauncherModel::kLayoutBackupFileName = QStringLiteral("Tilvane布局.json");

namespace {

const QString kExportFailedPrefix = QStringLiteral("导出失败：");
const QString kImportFailedPrefix = QStringLiteral("导入失败：");

} // namespace

void LauncherModel::hideOtherLauncherInstances()
{
    if (d->m_services.hideOtherInstances)
        d->m_services.hideOtherInstances();
}

void LauncherModel::bringDesktopFilePanelToFront()
{
    hideOtherLauncherInstances();
    if (d->m_services.filePanels && d->m_desktopFilePanel)
        d->m_services.filePanels->bringToFront(d->m_desktopFilePanel);
}

// Returns true when the caller should stop, because a panel is up or about to be. In the turn
// between request and creation there is nothing to raise yet, so only the opening flag answers.
bool LauncherModel::focusDesktopFilePanelIfNeeded()
{
    if (d->m_desktopFilePanel) {
        bringDesktopFilePanelToFront();
        return true;
    }
    return d->m_desktopFilePanelOpening;
}

// Allows one panel at a time: m_desktopFilePanelOpening covers the wait until the panel is built,
// m_desktopFilePanel the time after. A request refused for either reason is dropped and its
// completion is never called.
void LauncherModel::presentDesktopFilePanel(
    const DesktopFilePanelRequest &request, std::function<void(const DesktopFilePanelResult &)> completion)
{
    if (d->m_desktopFilePanel) {
        bringDesktopFilePanelToFront();
        return;
    }
    if (d->m_desktopFilePanelOpening || !d->m_services.filePanels)
        return;
    d->m_desktopFilePanelOpening = true;
    hideOtherLauncherInstances();
    if (onDesktopFilePanelHide)
        onDesktopFilePanelHide();
    // Built a turn later, once the host's hide has been carried out; a model gone by then
    // drops the timer and with it the panel.
    QTimer::singleShot(0, this, [this, request, completion = std::move(completion)]() mutable {
        const QPointer<LauncherModel> model(this);
        QObject *panel = d->m_services.filePanels->begin(
            request, [model, completion = std::move(completion)](const DesktopFilePanelResult &result) {
                // Cleared first, so that a completion that shows the launcher again is not
                // turned back to the panel.
                if (model)
                    model->d->m_desktopFilePanel = nullptr;
                // Runs even when the model is gone, so each completion has to check its own
                // guarded pointer before using the model.
                completion(result);
            });
        d->m_desktopFilePanelOpening = false;
        // The completion may already have run (a panel that closed at once).
        d->m_desktopFilePanel = panel;
        // Raised only if it is still the current panel: the guarded pointer covers one already
        // destroyed, the comparison one that has finished or been replaced.
        QTimer::singleShot(0, this, [this, panel = QPointer<QObject>(panel)] {
            if (panel && d->m_desktopFilePanel == panel)
                bringDesktopFilePanelToFront();
        });
    });
}

void LauncherModel::addDirectory()
{
    DesktopFilePanelRequest request;
    request.kind = DesktopFilePanelRequest::Kind::ChooseFolders;
    request.message = QStringLiteral("选择包含应用的文件夹");
    request.allowsMultipleSelection = true;
    const QPointer<LauncherModel> model(this);
    presentDesktopFilePanel(request, [model](const DesktopFilePanelResult &result) {
        if (!model || !result.accepted)
            return;
        // The list is read afresh for each path, so repeats are skipped: with /A stored, choosing
        // /A and /B leaves /A, /B.
        for (const QString &path : result.paths) {
            if (!model->preferences().customDirectories.contains(path))
                model->mutatePreferences([&path](Preferences &p) { p.customDirectories.append(path); });
        }
        // The new folders must be in the preferences by now, since scanApps copies the folder list
        // when it is called.
        model->updatePreferences();
        model->scanApps();
        if (model->onShow)
            model->onShow();
    });
}

// The layout is encoded before the panel opens, so the file holds what stood when the export was
// requested, whatever changes while the panel is up. Cancelling writes nothing.
void LauncherModel::exportLayout()
{
    if (focusDesktopFilePanelIfNeeded())
        return;
    SavedState state;
    state.items = items();
    state.hidden = QStringList(hidden().cbegin(), hidden().cend());
    // A set has no fixed order; sorting makes equal sets give equal lists.
    std::sort(state.hidden.begin(), state.hidden.end());
    state.aliases = aliases();
    state.preferences = preferences();
    QMap<QString, int> pages;
    // Asks pageForItem instead of copying the stored map, which may lack an entry for an item, so
    // that every item in the layout gets a page in the backup.
    for (const LayoutItem &item : items())
        pages.insert(item.id, pageForItem(item.id));
    state.itemPages = pages;
    QByteArray document;
    try {
        document = LayoutDocument::encode(state);
    } catch (const LocalizedError &error) {
        // No panel has hidden the launcher yet, so a toast is enough here; a failed write further
        // down has to bring the launcher back first.
        setToast(kExportFailedPrefix + error.localizedDescription());
        return;
    }

    DesktopFilePanelRequest request;
    request.kind = DesktopFilePanelRequest::Kind::SaveFile;
    request.message = QStringLiteral("选择布局备份的保存位置");
    request.fileName = kLayoutBackupFileName;
    request.jsonOnly = true;
    request.canCreateDirectories = true;
    const QPointer<LauncherModel> model(this);
    presentDesktopFilePanel(request, [model, document](const DesktopFilePanelResult &result) {
        if (!model || !result.accepted || result.paths.isEmpty())
            return;
        try {
            AtomicFile::write(result.paths.first(), document);
        } catch (const LocalizedError &error) {
            model->showSettingsWithToast(kExportFailedPrefix + error.localizedDescription());
        }
    });
}

void LauncherModel::importLayout()
{
    DesktopFilePanelRequest request;
    request.kind = DesktopFilePanelRequest::Kind::OpenFile;
    request.message = QStringLiteral("选择要导入的Tilvane布局备份文件（JSON）");
    request.jsonOnly = true;
    const QPointer<LauncherModel> model(this);
    presentDesktopFilePanel(request, [model](const DesktopFilePanelResult &result) {
        if (!model || !result.accepted || result.paths.isEmpty())
            return;
        SavedState state;
        try {
            // Read, decoded and checked whole before anything of the model changes.
            state = LayoutImport::readFile(result.paths.first());
        } catch (const LocalizedError &error) {
            model->showSettingsWithToast(kImportFailedPrefix + error.localizedDescription());
            return;
        }
        model->takeOverLayout(state);
    });
}

void LauncherModel::showSettingsWithToast(const QString &toast)
{
    if (onShow)
        onShow();
    setShowSettings(true);
    setToast(toast);
}

// Replaces the layout and preferences with the imported state, then repairs, saves and rescans.
// The steps build on each other: pages are rebalanced once items, preferences and page map are all
// in place, and the scan starts last because it copies the layout as it stands at the call.
void LauncherModel::takeOverLayout(const SavedState &state)
{
    setItems(state.items);
    setHidden(QSet<QString>(state.hidden.cbegin(), state.hidden.cend()));
    setAliases(state.aliases);
    setPreferences(state.preferences);
    // exportLayout puts the style into a backup but no icon images, so a style that needs a custom
    // icon is checked against those present here.
    const AppIconStyle style
        = AppIconStyles::normalized(state.preferences.appIconStyle, [this] { return hasCustomIcon(); });
    mutatePreferences([style](Preferences &preferences) { preferences.appIconStyle = style; });
    d->m_layout.setAppliedCapacity(pageSize());
    // LayoutImport gives every document a page map.
    setItemPages(state.itemPages.value_or(QMap<QString, int>()));
    rebalanceFullPages();
    // The page shown until now belonged to the replaced layout and may not exist in the new one.
    setPage(0);
    save();
    scanApps();
    // The preferences were replaced as a whole, so both callbacks run without comparing old and
    // new values.
    if (onShortcutChanged)
        onShortcutChanged();
    if (onApplicationIconChanged)
        onApplicationIconChanged();
    if (onShow)
        onShow();
}
