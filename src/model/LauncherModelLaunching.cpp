/*
 * Turns clicks, arrow keys and the return of search focus into opening folders, starting
 * applications and changing pages. navigate() and activateSelection() share the selected index,
 * which counts in the visible items or, with a folder open, in its shown members; both must
 * therefore use the same filtered list. Applications are started through launch(), which hides the
 * launcher first and starts the application on a later turn of the event loop. A keystroke typed
 * before the search field has focus is kept and replayed once focus arrives.
 */
#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"
#include "platform/ApplicationLauncher.h"
#include "platform/LaunchWorkspace.h"
#include "platform/LocalizedError.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

// Selection indexes count in this list, not in the folder's own: with members A, B and C and B
// hidden, index 1 is C.
QStringList shownMembers(const LauncherModel &model, const LayoutItem &folder)
{
    QStringList shown;
    for (const QString &member : folder.apps) {
        if (model.records().contains(member) && !model.hidden().contains(member))
            shown.append(member);
    }
    return shown;
}

} // namespace

void LauncherModel::open(const LayoutItem &item)
{
    // Folders open in edit mode too, applications do not. The selection is dropped because its
    // index belonged to the list outside the folder.
    if (item.isFolder()) {
        setOpenFolderID(item.id);
        setSelectedIndex(std::nullopt);
        return;
    }
    if (!d->m_isEditing)
        launch(item.id);
}

void LauncherModel::launch(const QString &id)
{
    if (d->m_isEditing || pendingUninstallID())
        return;
    // The iterator is used within this call only. The deferred start below gets its own copy of
    // the path, since the catalogue may change before it runs.
    const auto record = d->m_records.constFind(id);
    if (record == d->m_records.cend())
        return;
    // Only one of the two callbacks runs; the launch-specific one takes precedence.
    if (onLaunchHide)
        onLaunchHide();
    else if (onHide)
        onHide();

    // The hide runs first; the application starts on the next turn, and the model's
    // context drops the call when the model is gone by then.
    QTimer::singleShot(0, this, [this, path = record->id] {
        // The launcher is already hidden here, so a failure has to bring it back before the
        // message can be seen.
        try {
            d->m_services.workspace->openApplication(path);
        } catch (const LocalizedError &error) {
            if (onShow)
                onShow();
            setToast(QStringLiteral("无法打开：") + error.localizedDescription());
        }
    });
}

void LauncherModel::showInFinder(const QString &id)
{
    d->m_services.workspace->revealInFileManager(id);
    if (onHide)
        onHide();
}

// The event belongs to the caller and may be gone before focus arrives, hence the clone. A second
// request replaces a keystroke still waiting. The token goes up each time, so that repeated
// requests still count as changes.
void LauncherModel::requestSearchFocus(const QKeyEvent &event)
{
    d->m_deferredSearchEvent = std::shared_ptr<QKeyEvent>(static_cast<QKeyEvent *>(event.clone()));
    setSearchFocusRequestToken(d->m_searchFocusRequestToken + 1);
}

void LauncherModel::updateSearchInputFocus(bool focused)
{
    setSearchInputFocused(focused);
    if (!focused || !d->m_deferredSearchEvent)
        return;
    // Taking the keystroke out of the model makes sure it is delivered once, even if focus is
    // reported again. Losing focus, by contrast, leaves it waiting.
    std::shared_ptr<QKeyEvent> keystroke = std::exchange(d->m_deferredSearchEvent, nullptr);
    // The focus change is applied by then: the window's focus object is the search field.
    QTimer::singleShot(0, this, [this, keystroke] {
        QWindow *window = presentationWindow();
        if (!window)
            return;
        // Without a focus object the window itself receives the key. sendEvent() takes no
        // ownership; the shared pointer frees the clone.
        QObject *receiver = window->focusObject();
        QCoreApplication::sendEvent(receiver ? receiver : window, keystroke.get());
    });
}

void LauncherModel::navigate(quint16 keyCode)
{
    const bool folderOpen = d->m_openFolderID.has_value();
    qsizetype count = 0;
    if (folderOpen) {
        const auto folder = currentFolder();
        if (!folder)
            return;
        count = shownMembers(*this, *folder).size();
    } else {
        count = visibleItems().size();
    }
    if (count == 0)
        return;

    qint64 step = 0;
    switch (keyCode) {
    case kKeyLeft:
        step = -1;
        break;
    case kKeyRight:
        step = 1;
        break;
    case kKeyDown:
        step = d->m_preferences.columns;
        break;
    case kKeyUp:
        step = -qint64(d->m_preferences.columns);
        break;
    default:
        return;
    }

    qint64 index = 0;
    if (d->m_selectedIndex) {
        // The target is held at the ends rather than wrapped: with 10 entries in 4 columns, down
        // from 8 aims at 12 and lands on 9, and up from 2 aims at -2 and lands on 0.
        const qint64 target = qint64(*d->m_selectedIndex) + step;
        index = target < 0 ? 0 : std::min<qint64>(count - 1, target);
    } else if (!folderOpen && usesManualPages()) {
        // The first press selects the first entry of the page on screen, whatever the arrow.
        const QList<LayoutItem> &visible = visibleItems();
        const auto first = std::find_if(visible.cbegin(), visible.cend(),
            [this](const LayoutItem &item) { return pageForItem(item.id) == d->m_page; });
        // A page with no visible entry falls back to the first entry of all. Outside manual pages,
        // an unset selection likewise starts at 0.
        index = std::min<qint64>(count - 1, first == visible.cend() ? 0 : first - visible.cbegin());
    }
    setSelectedIndex(int(index));

    // Inside a folder or during a search the page behind stays where it is.
    if (folderOpen || !d->m_query.isEmpty())
        return;
    // Manual pages may be partly filled, so the page comes from the item itself. Otherwise it
    // follows from the index: 37 with 35 entries a page is page 1.
    if (usesManualPages())
        setPage(pageForItem(visibleItems().at(index).id));
    else
        setPage(int(index / pageSize()));
}

void LauncherModel::activateSelection()
{
    if (const auto folder = currentFolder()) {
        const QStringList members = shownMembers(*this, *folder);
        if (!d->m_selectedIndex || *d->m_selectedIndex < 0 || *d->m_selectedIndex >= members.size())
            return;
        launch(members.at(*d->m_selectedIndex));
        return;
    }
    // A copy of the list, so that the item handed to open() stays valid while its setters change
    // the model.
    const QList<LayoutItem> visible = visibleItems();
    if (d->m_selectedIndex && *d->m_selectedIndex >= 0 && *d->m_selectedIndex < visible.size())
        open(visible.at(*d->m_selectedIndex));
    else if (!d->m_query.isEmpty() && !visible.isEmpty())
        open(visible.first());
}

void LauncherModel::pageBy(int delta)
{
    // Added in 64 bits so that no delta can overflow, then held within the pages: one step forward
    // from the last page stays there, though the selection is still cleared.
    const qint64 target = std::clamp<qint64>(qint64(d->m_page) + delta, 0, std::max(pageCount() - 1, 0));
    setPage(int(target));
    setSelectedIndex(std::nullopt);
}
