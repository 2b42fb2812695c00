#include "shell/ScreenCovering.h"

#include "platform/DesktopNames.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ScreenCovering {

Way choose(const QString &platformName, const QProcessEnvironment &environment)
{
    if (!platformName.startsWith(QLatin1String("wayland")))
        return Way::FullScreenState;
    // Sway gives its children the path of its IPC socket; a desktop that merely names it
    // in XDG_CURRENT_DESKTOP counts too.
    const bool sway = !environment.value(QStringLiteral("SWAYSOCK")).isEmpty()
        || DesktopNames::includes(
            environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")), QLatin1String("sway"));
    return sway ? Way::ScreenSizedFloatingWindow : Way::FullScreenState;
}

Way current()
{
    return choose(QGuiApplication::platformName(), QProcessEnvironment::systemEnvironment());
}

void apply(QWidget &window, QScreen *screen, Way way)
{
    if (way == Way::FullScreenState) {
        window.setWindowState(window.windowState() | Qt::WindowFullScreen);
        return;
    }
    // A toplevel whose least and greatest sizes agree is one sway floats (and centres on the
    // output when it is as large as the output), rather than tiling it.
    window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
    window.setFixedSize(screen ? screen->geometry().size() : window.size());
}

} // namespace ScreenCovering
