#include "shell/VantorApp.h"

#include "motion/MotionPreferences.h"
#include "platform/BackgroundTask.h"
#include "platform/HeapTuning.h"
#include "platform/MainBundle.h"
#include "platform/UserDefaults.h"
#include "session/ApplicationDeactivation.h"
#include "session/DistributedNotifications.h"
#include "session/PortalSettings.h"
#include "shell/AppDelegate.h"
#include "shell/DesktopShellSystem.h"
#include "shell/ProgramShellServices.h"
#include "shell/StockTranslations.h"
#include "shell/UserThemeIcon.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QSettings>

namespace VantorApp {

namespace {

const QString kSettingsArgument = QStringLiteral("--settings");

// Reduce Motion follows the desktop's animation switch.
void followAnimationSetting(PortalSettings &portal)
{
    const auto apply
        = [&portal] { MotionPreferences::shared().setSystemReduceMotion(!portal.animationsEnabled()); };
    QObject::connect(&portal, &PortalSettings::animationsEnabledChanged, &portal, apply);
    QObject::connect(&portal, &PortalSettings::loaded, &portal, apply);
    apply();
}

// The first picture read loads Qt's image format plugins, some 15 ms spent opening libraries.
// The program's own icon is read on the main thread well before the window shows; begun
// here on the pool, the loading runs beside the rest of the start instead (the plugins'
// loader is shared and locked, so a read that comes first waits only for what is left).
void loadImagePluginsAhead()
{
    BackgroundTask::pool()->start([] {
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QImageReader(&empty, "png").canRead();
    });
}

} // namespace

int main(int argc, char **argv)
{
    HeapTuning::apply();
    QApplication app(argc, argv);
    loadImagePluginsAhead();
    // Before any widget: Qt's own texts (stock buttons, the file dialog, text fields' context
    // menus) speak the interface's Chinese too.
    StockTranslations::install();
    QApplication::setApplicationName(QStringLiteral("Tilvane"));
    QApplication::setOrganizationName(UserDefaults::organizationName());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // The installed desktop entry is named after the bundle identifier: windows, docks, task
    // switchers and the Wayland app id show its name and icon.
    const QString identifier = UserDefaults::bundleIdentifier();
    QGuiApplication::setDesktopFileName(identifier);
    // The launcher hides its windows rather than closing them, and runs on with none shown.
    QApplication::setQuitOnLastWindowClosed(false);

    const bool opensSettings = QApplication::arguments().contains(kSettingsArgument);
    // The desktop's settings come first: the icon applied at start-up follows its appearance.
    PortalSettings portal;
    followAnimationSetting(portal);
    DistributedNotifications notifications;
    DesktopShellSystem system(identifier, QCoreApplication::applicationFilePath());
    ProgramShellServices services(
        portal,
        [&notifications](const QString &name, const QString &object) { notifications.post(name, object); },
        MainBundle::path(), PersistentApplicationIcon::Operations::defaults(),
        ApplicationAppearance::defaultStoredColorScheme(), UserThemeIcon::pathFor(identifier));
    AppDelegate::Configuration configuration = AppDelegate::Configuration::program();
    if (opensSettings)
        configuration.handOver = {InstanceRequest::OpenSettings};
    AppDelegate delegate(system, services, std::move(configuration));
    if (!delegate.applicationDidFinishLaunching())
        return 0;
    if (opensSettings)
        delegate.openSettings();

    const ApplicationDeactivation deactivation([&delegate] { delegate.applicationDidResignActive(); });

    const int code = QApplication::exec();
    delegate.applicationWillTerminate();
    return code;
}

} // namespace VantorApp
