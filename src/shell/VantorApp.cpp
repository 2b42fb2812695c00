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
#include "shell/CommandLine.h"
#include "shell/DesktopShellSystem.h"
#include "shell/ProgramShellServices.h"
#include "shell/StockTranslations.h"
#include "shell/UserThemeIcon.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QSettings>

#include <cstdio>

namespace VantorApp {

namespace {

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

// Prints what --help or --version asks for. A core application object is enough to name the
// program in the help, and needs no display.
int printRequested(int argc, char **argv, CommandLine::Request::Action action)
{
    QCoreApplication core(argc, argv);
    const QString text = action == CommandLine::Request::Action::PrintHelp
        ? CommandLine::helpText()
        : CommandLine::versionText(MainBundle::infoDictionary());
    std::fputs(text.toUtf8().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Read before the single-instance hand-over: --help and --version touch no running copy.
    const CommandLine::Request request = CommandLine::parse(CommandLine::arguments(argc, argv));
    if (request.action != CommandLine::Request::Action::Run)
        return printRequested(argc, argv, request.action);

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
    if (request.opensSettings)
        configuration.handOver = {InstanceRequest::OpenSettings};
    AppDelegate delegate(system, services, std::move(configuration));
    if (!delegate.applicationDidFinishLaunching())
        return 0;
    if (request.opensSettings)
        delegate.openSettings();

    const ApplicationDeactivation deactivation([&delegate] { delegate.applicationDidResignActive(); });

    const int code = QApplication::exec();
    delegate.applicationWillTerminate();
    return code;
}

} // namespace VantorApp
