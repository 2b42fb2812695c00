#pragma once

#include "settings/DockIconSelection.h"
#include "settings/PersistentApplicationIcon.h"
#include "shell/ApplicationAppearance.h"
#include "shell/ShellServices.h"
#include "shell/UserThemeIcon.h"

#include <QMetaObject>
#include <QString>

#include <memory>

class ApplicationIconRefresh;
class PortalSettings;

// The program's own operations behind the shell's start-up, show and quit: its icon drawn
// for the chosen style and the desktop's appearance, written onto the bundle and announced;
// the appearance followed; the custom-icon picker made ready; the file panels, the other
// running copies, launch at login and the first run's data-access request, which are the
// model's own operations.
class ProgramShellServices final : public ShellServices
{
public:
    // Follows `portal`, which must outlive this object; announces icon changes through
    // `post`. `bundle` receives the icon (the program's own, MainBundle::path(); empty
    // outside a bundle, where nothing is written) through `bundleWrites`; `themeIcon`, the
    // running icon's file in the user's icon theme (UserThemeIcon::pathFor), receives it too
    // (none when empty).
    ProgramShellServices(const PortalSettings &portal, DockIconSelection::Poster post, QString bundle,
        PersistentApplicationIcon::Operations bundleWrites
        = PersistentApplicationIcon::Operations::defaults(),
        ApplicationAppearance::StoredColorScheme storedColorScheme
        = ApplicationAppearance::defaultStoredColorScheme(),
        QString themeIcon = QString());
    ~ProgramShellServices() override;

    void applyApplicationIcon(LauncherModel *model, bool force) override;
    void observeAppearance(std::function<void()> changed) override;
    void stopObservingAppearance() override;
    void prepareCustomIconPanel(LauncherModel &model) override;
    bool focusDesktopFilePanelIfNeeded(LauncherModel &model) override;
    void hideOtherLauncherInstances(LauncherModel &model) override;
    void applyDefaultLaunchAtLogin(LauncherModel &model) override;
    void requestFirstLaunchSystemPermissionsIfNeeded(LauncherModel &model) override;
    bool isDarkAppearance() const override;

    // The icon the last apply drew; null before the first.
    QImage lastIcon() const;

private:
    ApplicationAppearance m_appearance;
    PersistentApplicationIcon m_bundleIcon;
    UserThemeIcon m_themeIcon;
    DockIconSelection::Poster m_post;
    QString m_bundle;
    // Made for the one model at its first apply: the model's custom icons are its sources.
    std::unique_ptr<ApplicationIconRefresh> m_refresh;
    QMetaObject::Connection m_appearanceChanged;
};
