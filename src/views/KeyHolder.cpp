#include "views/KeyHolder.h"

#include "views/DestructiveAlert.h"
#include "views/LauncherPresence.h"
#include "views/LauncherView.h"
#include "views/OverlayLayer.h"

#include <QWidget>

#include <utility>

namespace {

// The panel layers that hold keys, top-most first.
constexpr std::pair<KeyHolder, LauncherLayer> kPanelHolders[] = {
    {KeyHolder::UninstallResult, LauncherLayer::UninstallResult},
    {KeyHolder::UninstallPanel, LauncherLayer::UninstallPanel},
    {KeyHolder::RenameAlert, LauncherLayer::RenameAlert},
    {KeyHolder::IconCrop, LauncherLayer::IconCrop},
    {KeyHolder::PermissionCenter, LauncherLayer::PermissionCenter},
    {KeyHolder::Settings, LauncherLayer::Settings},
    {KeyHolder::OpenFolder, LauncherLayer::OpenFolder},
    {KeyHolder::PageOverview, LauncherLayer::PageOverview},
};

// Marks a sheet among the window's children.
constexpr char kSheetProperty[] = "tilvaneKeySheet";

// A sheet lies over everything else in the window, alerts included.
QWidget *shownSheet(const QWidget &window)
{
    const QList<QWidget *> children = window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (!(*child)->isHidden() && (*child)->property(kSheetProperty).toBool())
            return *child;
    }
    return nullptr;
}

// An alert covers the window it was raised over; the one made last lies on top.
DestructiveAlert *shownAlert(const QWidget &window)
{
    const QList<DestructiveAlert *> alerts
        = window.findChildren<DestructiveAlert *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto alert = alerts.crbegin(); alert != alerts.crend(); ++alert) {
        if (!(*alert)->isHidden())
            return *alert;
    }
    return nullptr;
}

LauncherView *launcherView(const QWidget &window)
{
    if (auto *view = qobject_cast<LauncherView *>(const_cast<QWidget *>(&window)))
        return view;
    return window.findChild<LauncherView *>();
}

} // namespace

namespace KeyHolders {

void markAsSheet(QWidget &sheet)
{
    sheet.setProperty(kSheetProperty, true);
}

KeyHolder of(const LauncherModel &model, const QWidget &window)
{
    if (shownSheet(window))
        return KeyHolder::Sheet;
    if (shownAlert(window))
        return KeyHolder::Alert;
    const LauncherPresence presence = LauncherPresence::of(model, false);
    for (const auto &[holder, layer] : kPanelHolders) {
        if (presence.shows(layer))
            return holder;
    }
    return KeyHolder::Launcher;
}

bool actsAsSheet(KeyHolder holder)
{
    return holder == KeyHolder::Sheet || holder == KeyHolder::Alert || holder == KeyHolder::IconCrop;
}

QWidget *widget(KeyHolder holder, const QWidget &window)
{
    if (holder == KeyHolder::Sheet)
        return shownSheet(window);
    if (holder == KeyHolder::Alert)
        return shownAlert(window);
    LauncherView *view = launcherView(window);
    if (!view)
        return nullptr;
    for (const auto &[candidate, layer] : kPanelHolders) {
        if (candidate == holder)
            return static_cast<OverlayLayer *>(view->layer(layer))->content();
    }
    return nullptr;
}

KeyHolder takeKeys(const LauncherModel &model, QWidget &window)
{
    const KeyHolder holder = of(model, window);
    if (holder == KeyHolder::Launcher)
        return holder;
    QWidget *target = widget(holder, window);
    if (target && target->isVisible()) {
        const QWidget *focus = window.focusWidget();
        if (focus != target && !target->isAncestorOf(focus))
            target->setFocus(Qt::OtherFocusReason);
        return holder;
    }
    // The panel is not shown yet (the view follows the model a turn later): the key at least
    // stays out of the search field beneath it.
    if (LauncherView *view = launcherView(window); view && view->isSearchFocused())
        view->setSearchFocused(false);
    return holder;
}

} // namespace KeyHolders
