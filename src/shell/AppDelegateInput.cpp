#include "model/LauncherModel.h"
#include "pages/SwipePagingInput.h"
#include "shell/AppDelegate.h"
#include "shell/VirtualKeyCode.h"
#include "uninstall/RemovalReport.h"
#include "views/KeyHolder.h"
#include "views/LauncherWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QWindow>

namespace {

// Command, Option and Control of the launcher's rules.
constexpr Qt::KeyboardModifiers kCommandOptionControl
    = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

bool AppDelegate::handle(QObject *receiver, QEvent *event)
{
    if (!m_window || !m_window->isVisible() || m_isClosing)
        return false;
    // Each event passes the launcher's window first and its widgets after: act there only,
    // once, and on nothing of other windows.
    if (receiver != m_window->windowHandle())
        return false;
    // A key goes to what is on top: the focus moves there first, so a key let through below
    // lands in that panel (or nowhere) and never in what the panel covers. (Only keys are
    // routed so; the holder of other events does not matter.)
    const KeyHolder holder
        = event->type() == QEvent::KeyPress ? KeyHolders::takeKeys(*m_model, *m_window) : KeyHolder::Launcher;
    if (hasSheet())
        return false;

    switch (event->type()) {
    case QEvent::Wheel:
        if (!pagingInputAllowed())
            return false;
        if (m_model->onPagingScroll)
            m_model->onPagingScroll(static_cast<QWheelEvent *>(event));
        return true;
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (!SwipePagingInput::isSwipeInput(gesture->gestureType()) || !pagingInputAllowed())
            return false;
        if (m_model->onPagingSwipe)
            m_model->onPagingSwipe(gesture);
        return true;
    }
    case QEvent::KeyPress:
        return handleKey(*static_cast<QKeyEvent *>(event), holder);
    default:
        return false;
    }
}

bool AppDelegate::pagingInputAllowed() const
{
    const LauncherModel &model = *m_model;
    return !model.showSettings() && !model.showPermissionCenter() && !model.showPageOverview()
        && !model.openFolderID() && !model.renameTarget() && !model.pendingUninstallID()
        && !model.uninstallReport();
}

bool AppDelegate::handleKey(QKeyEvent &event, KeyHolder holder)
{
    LauncherModel &model = *m_model;
    const std::optional<quint16> code = VirtualKeyCode::of(event);
    const bool escape = code == VirtualKeyCode::kEscape;
    const bool command = event.modifiers().testFlag(Qt::ControlModifier);
    const QString characters = VirtualKeyCode::charactersIgnoringModifiers(event);

    // 1. Quit, whatever is up.
    if (command && characters == QStringLiteral("q")) {
        requestTermination();
        return true;
    }
    // 2. The permission centre takes every other key.
    if (model.showPermissionCenter()) {
        if (!escape)
            return false;
        model.closePermissionCenter();
        return true;
    }
    // 3. So does the page overview.
    if (model.showPageOverview()) {
        if (!escape)
            return false;
        model.finishPageReorder(true);
        model.setShowPageOverview(false);
        model.setOverviewPageIDs({});
        return true;
    }
    // 4. The settings, unless an uninstall panel is up.
    if (command && characters == QStringLiteral(",") && !model.pendingUninstallID()
        && !model.uninstallReport()) {
        model.setShowSettings(true);
        return true;
    }
    // 5. Every key belongs to a folder title being edited.
    if (model.inlineRenamingFolderID())
        return false;
    // 6. – 7. The uninstall panels close on Escape unless a step runs.
    if (model.pendingUninstallID()) {
        if (!escape || model.isUninstalling())
            return false;
        model.setPendingUninstallID(std::nullopt);
        return true;
    }
    if (model.uninstallReport()) {
        if (!escape || model.isUninstalling())
            return false;
        model.setUninstallReport(std::nullopt);
        return true;
    }
    // A keystroke is on its way into the search field: what follows must not overtake it
    // (Escape would hide a launcher whose search text has not arrived yet).
    if (m_searchHandOff) {
        m_waitingSearchKeys.append(std::shared_ptr<QKeyEvent>(static_cast<QKeyEvent *>(event.clone())));
        return true;
    }
    // 8. Edit mode and page turns.
    if (command) {
        if (characters == QStringLiteral("e")) {
            model.setIsEditing(!model.isEditing());
            return true;
        }
        if (code == VirtualKeyCode::kLeftArrow) {
            model.pageBy(-1);
            return true;
        }
        if (code == VirtualKeyCode::kRightArrow) {
            model.pageBy(1);
            return true;
        }
    }
    // 9. Escape closes one thing per press, and finally the launcher.
    if (escape) {
        if (model.renameTarget())
            model.setRenameTarget(std::nullopt);
        else if (model.showSettings())
            model.setShowSettings(false);
        else if (model.openFolderID())
            model.setOpenFolderID(std::nullopt);
        else if (model.isEditing())
            model.setIsEditing(false);
        else if (!model.query().isEmpty())
            model.setQuery(QString());
        else
            hide(HideMotion::Animated, HideScope::Application);
        return true;
    }
    // 10. The settings panel and the rename alert keep their keys.
    if (model.showSettings() || model.renameTarget())
        return false;
    // 11. – 12. Selection and opening, with any modifiers.
    if (code && VirtualKeyCode::isArrow(*code)) {
        model.navigate(*code);
        return true;
    }
    if (code == VirtualKeyCode::kReturn || code == VirtualKeyCode::kKeypadEnter) {
        model.activateSelection();
        return true;
    }
    // 13. – 14. The search field and an open folder take what they get.
    if (model.searchInputFocused() || model.openFolderID())
        return false;
    // 15. Type to search: the field takes the focus and then this keystroke; never while
    // anything is up over the launcher.
    if (holder == KeyHolder::Launcher && isDirectSearchInput(event)) {
        model.requestSearchFocus(event);
        m_searchHandOff = true;
        return true;
    }
    return false;
}

void AppDelegate::followSearchFocus()
{
    // The model replays its keystroke on a later turn once the field reports the focus; the
    // keys that waited go after it, on the turn after that.
    if (!m_searchHandOff || !m_model->searchInputFocused() || m_searchReplayPosted)
        return;
    m_searchReplayPosted = true;
    QMetaObject::invokeMethod(this, &AppDelegate::replayWaitingSearchKeys, Qt::QueuedConnection);
}

void AppDelegate::replayWaitingSearchKeys()
{
    m_searchReplayPosted = false;
    if (m_waitingSearchKeys.isEmpty()) {
        m_searchHandOff = false;
        return;
    }
    // One key per turn of the event loop, as typed keys come: the views show what a key did
    // (an emptied search field) before the next key lands in them. Each goes through the
    // window again, so that it is judged like a key typed now.
    const std::shared_ptr<QKeyEvent> key = m_waitingSearchKeys.takeFirst();
    m_searchHandOff = false;
    if (m_window->isVisible())
        QCoreApplication::sendEvent(m_window->windowHandle(), key.get());
    if (m_waitingSearchKeys.isEmpty() || m_searchHandOff)
        return; // done, or the key began a new hand-off, which the rest now waits for
    m_searchHandOff = true;
    m_searchReplayPosted = true;
    QMetaObject::invokeMethod(this, &AppDelegate::replayWaitingSearchKeys, Qt::QueuedConnection);
}

void AppDelegate::forgetWaitingSearchKeys()
{
    m_searchHandOff = false;
    m_waitingSearchKeys.clear();
}

bool AppDelegate::isDirectSearchInput(const QKeyEvent &event)
{
    if (event.modifiers() & kCommandOptionControl)
        return false;
    const std::optional<quint16> code = VirtualKeyCode::of(event);
    if (code == VirtualKeyCode::kDelete || code == VirtualKeyCode::kForwardDelete)
        return true;
    const QString text = event.text();
    for (const char32_t scalar : text.toUcs4()) {
        if (scalar >= 0x20 && scalar != 0x7F && (scalar < 0xF700 || scalar > 0xF8FF))
            return true;
    }
    return false;
}
