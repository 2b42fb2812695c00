/*
 * Gives the shell its icon, appearance and model operations. The icon work goes through one
 * ApplicationIconRefresh, made when a model is first passed in, which shares this object's bundle
 * writer, appearance and poster. Appearance changes reach a single observer through a stored
 * connection, and the remaining operations are passed on to the model.
 */
#include "shell/ProgramShellServices.h"

#include "model/LauncherModel.h"
#include "settings/BundleFileIcon.h"
#include "shell/ApplicationIconRefresh.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <utility>

// Members are initialised in the order the header declares them, so m_themeIcon reads `bundle`
// before m_bundle takes it by move. Declaring m_bundle earlier would hand the theme icon a
// moved-from path.
ProgramShellServices::ProgramShellServices(const PortalSettings &portal, DockIconSelection::Poster post,
    QString bundle, PersistentApplicationIcon::Operations bundleWrites,
    ApplicationAppearance::StoredColorScheme storedColorScheme, QString themeIcon)
    : m_appearance(portal, std::move(storedColorScheme))
    , m_bundleIcon(std::move(bundleWrites))
    , m_themeIcon(std::move(themeIcon), bundle.isEmpty() ? QString() : BundleFileIcon::iconFile(bundle))
    , m_post(std::move(post))
    , m_bundle(std::move(bundle))
{ }

// Defined here because destroying the unique_ptr needs the full ApplicationIconRefresh type, which
// the header only declares.
ProgramShellServices::~ProgramShellServices() = default;

void ProgramShellServices::applyApplicationIcon(LauncherModel *model, bool force)
{
    // A copy that handed over at start-up has no model and writes nothing.
    if (!model)
        return;
    // The refresh stays bound to the model of the first call, so later calls must pass that same
    // model. It holds references to members of this object, and its callback captures `this`.
    if (!m_refresh)
        m_refresh = std::make_unique<ApplicationIconRefresh>(model, m_bundleIcon, m_appearance, m_post,
            ApplicationIconRefresh::Places {
                m_bundle, model->customIconDirectory(), [this](const DeferredPicture &icon) {
                    // Where menus and docks read the program's icon; first, since the copy
                    // found there spares the window icon drawing the artwork.
                    m_themeIcon.write(icon);
                    QGuiApplication::setWindowIcon(ApplicationIconRefresh::windowIcon(icon));
                }});
    m_refresh->apply(force);
}

void ProgramShellServices::observeAppearance(std::function<void()> changed)
{
    // Drops the previous observer first, so calling this again replaces the callback instead of
    // adding a second one. On the first call the connection is empty and disconnecting it does
    // nothing.
    QObject::disconnect(m_appearanceChanged);
    m_appearanceChanged
        = QObject::connect(&m_appearance, &ApplicationAppearance::changed, std::move(changed));
}

void ProgramShellServices::stopObservingAppearance()
{
    // The connection has no receiver object that could end it, so whatever `changed` captures must
    // stay alive until this call or until m_appearance is destroyed.
    QObject::disconnect(m_appearanceChanged);
}

void ProgramShellServices::prepareCustomIconPanel(LauncherModel &model)
{
    model.prepareCustomIconPanel();
}

bool ProgramShellServices::focusDesktopFilePanelIfNeeded(LauncherModel &model)
{
    return model.focusDesktopFilePanelIfNeeded();
}

void ProgramShellServices::hideOtherLauncherInstances(LauncherModel &model)
{
    model.hideOtherLauncherInstances();
}

void ProgramShellServices::applyDefaultLaunchAtLogin(LauncherModel &model)
{
    model.applyDefaultLaunchAtLogin();
}

void ProgramShellServices::requestFirstLaunchSystemPermissionsIfNeeded(LauncherModel &model)
{
    model.requestFirstLaunchSystemPermissionsIfNeeded();
}

bool ProgramShellServices::isDarkAppearance() const
{
    return m_appearance.isDark();
}

QImage ProgramShellServices::lastIcon() const
{
    // The refresh does not exist until an apply with a model, so a null image is answered until
    // then.
    return m_refresh ? m_refresh->lastIcon() : QImage();
}
