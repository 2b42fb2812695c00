#include "shell/VantorApp.h"

#include "motion/MotionPreferences.h"
#include "platform/UserDefaults.h"
#include "session/PortalSettings.h"
#include "shell/AppDelegate.h"
#include "shell/DesktopShellSystem.h"
#include "shell/ShellServices.h"

#include <QApplication>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tilvane"));
    QApplication::setOrganizationName(UserDefaults::organizationName());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // The launcher hides its windows rather than closing them, and runs on with none shown.
    QApplication::setQuitOnLastWindowClosed(false);

    const bool opensSettings = QApplication::arguments().contains(kSettingsArgument);
    DesktopShellSystem system;
    ShellServices services;
    AppDelegate::Configuration configuration = AppDelegate::Configuration::program();
    if (opensSettings)
        configuration.handOver = {InstanceRequest::OpenSettings};
    AppDelegate delegate(system, services, std::move(configuration));
    if (!delegate.applicationDidFinishLaunching())
        return 0;
    if (opensSettings)
        delegate.openSettings();

    PortalSettings portal;
    followAnimationSetting(portal);
    QObject::connect(
        &app, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                delegate.applicationDidResignActive();
        });

    const int code = QApplication::exec();
    delegate.applicationWillTerminate();
    return code;
}

} // namespace VantorApp
