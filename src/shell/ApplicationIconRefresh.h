#pragma once

#include "platform/DeferredPicture.h"
#include "settings/DockIconSelection.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class ApplicationAppearance;
class LauncherModel;
class PersistentApplicationIcon;

// The program's own icon brought up to date: the chosen style in the current appearance is
// drawn, written onto the bundle, made the running icon, handed to the model and announced
// to other programs; a failed write that the user can do something about is told in the
// toast, and the next success takes that toast back.
//
// The application delegate owns one (with the one PersistentApplicationIcon and the
// ApplicationAppearance of the process) and makes these calls, nothing else:
//  - apply(false) at start-up, once the model exists;
//  - model.onApplicationIconChanged = [refresh] { refresh->apply(false); };
//  - observeAppearance() once at start-up (portal colour scheme and palette changes);
//  - apply(true) when the application quits while the model exists.
class ApplicationIconRefresh : public QObject
{
    Q_OBJECT

public:
    // The toast of a failed write, and how every toast of that kind begins.
    static QString failureToast();
    static QString failureToastPrefix();
    // The running windows' icon made from `artwork`: the sizes window managers draw icons
    // at, up to 256 pixels, all from its 256-pixel copy (DeferredPicture::scaledToFit). The
    // windows' icons go to the X server whole, every size given, so a 1024-pixel one would
    // send (and hold on both sides) megabytes that no title bar, task bar or switcher shows.
    static QIcon windowIcon(const DeferredPicture &artwork);

    // Where the icon's sources and its destination lie, and what shows the running icon.
    struct Places
    {
        // The program's bundle: its Resources hold the artwork and it receives the icon.
        // Empty outside a bundle.
        QString bundle;
        // The data folder, which holds the custom icon files.
        QString customIconDirectory;
        // Shows the icon as the running application's (windows, tray); the application's
        // window icon when empty. Called before the model is handed the icon, so that a copy
        // it offers the icon serves the model too.
        std::function<void(const DeferredPicture &icon)> showRunningIcon;
    };

    // A refresh for `model` (none yet: the brand style, no toast) writing through
    // `bundleIcon`, deciding the appearance with `appearance` and announcing through `post`.
    // `bundleIcon` and `appearance` must outlive it.
    ApplicationIconRefresh(LauncherModel *model, PersistentApplicationIcon &bundleIcon,
        const ApplicationAppearance &appearance, DockIconSelection::Poster post, Places places,
        QObject *parent = nullptr);

    // Brings the icon up to date; `force` writes it onto the bundle even when the same
    // picture went there last (at quit).
    void apply(bool force);

    // From now on applies the icon again, not forced, at every change of the appearance.
    void observeAppearance();

    // The icon the last apply() drew, drawn again from the same style and appearance (null
    // before the first apply()).
    QImage lastIcon() const;

private:
    QPointer<LauncherModel> m_model;
    PersistentApplicationIcon &m_bundleIcon;
    const ApplicationAppearance &m_appearance;
    DockIconSelection::Poster m_post;
    Places m_places;
    // What the last icon was drawn from. The icon itself, a 1024-pixel artwork, is not kept:
    // each apply() hands it on undrawn (ApplicationIconArtwork::deferred), it is drawn only
    // where a file does not hold it yet, and nothing holds it afterwards but the smaller
    // copies made of it.
    std::optional<std::pair<QString, bool>> m_lastStyle;
};
