#include "model/LauncherModel.h"
#include "model/StateStore.h"
#include "pages/PagingEngine.h"
#include "pages/PagingSurface.h"
#include "platform/UserDefaults.h"
#include "views/LauncherView.h"
#include "views/LauncherWindow.h"
#include "views/ModelSync.h"

#include <QApplication>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>

// The launcher's window with its root view and pager on the real X server, for the
// end-to-end tests, until the shell's program shows them:
//   e2e-paging-host <status file>
// It loads the layout of the fixture home it is started in, scans that home's applications
// and covers the primary screen. The wheel events of its window reach the pager as the
// shell's event monitor hands them on. Whenever what it reports changes it rewrites the
// status file (atomically) with one line:
//   page=<model page> pages=<page count> items=<visible items> origin=<drawn strip origin>
//   rest=<origin at rest> animating=<0|1> tracking=<0|1> wheels=<wheel events seen>
//   pager=<x>,<y>,<w>,<h>
// the pager's rectangle in screen coordinates.
namespace {

// Hands the window's wheel events to the pager, as the shell's event monitor does while no
// panel is up, and counts them.
class WheelForwarder : public QObject
{
public:
    explicit WheelForwarder(LauncherModel &model)
        : m_model(model)
    { }

    int seen = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || !watched->isWindowType())
            return false;
        ++seen;
        if (m_model.onPagingScroll)
            m_model.onPagingScroll(static_cast<QWheelEvent *>(event));
        return true;
    }

private:
    LauncherModel &m_model;
};

QString statusLine(LauncherModel &model, const LauncherView &view, int wheels)
{
    PagingSurface *surface = view.pagingSurface();
    if (!surface)
        return QStringLiteral("pages=0\n");
    const QRect pager(surface->mapToGlobal(QPoint(0, 0)), surface->size());
    return QStringLiteral("page=%1 pages=%2 items=%3 origin=%4 rest=%5 animating=%6 tracking=%7 wheels=%8 "
                          "pager=%9,%10,%11,%12\n")
        .arg(model.page())
        .arg(surface->hosts().size())
        .arg(model.visibleItems().size())
        .arg(std::lround(surface->displayedOrigin()))
        .arg(-model.page() * surface->width())
        .arg(surface->isAnimating() ? 1 : 0)
        .arg(surface->engine().isTracking() ? 1 : 0)
        .arg(wheels)
        .arg(pager.x())
        .arg(pager.y())
        .arg(pager.width())
        .arg(pager.height());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tilvane"));
    QApplication::setOrganizationName(UserDefaults::organizationName());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e-paging-host <status file>\n");
        return 2;
    }
    const QString statusPath = QString::fromLocal8Bit(argv[1]);

    LauncherModel model(StateStore::load());
    QScreen *screen = QGuiApplication::primaryScreen();
    model.setScreenSize(QSizeF(screen->geometry().size()));
    ModelSync sync(model);
    LauncherWindow window;
    auto *view = new LauncherView(model, sync);
    window.setContent(view);
    window.coverScreen(screen);
    window.show();

    WheelForwarder wheels(model);
    app.installEventFilter(&wheels);

    QString written;
    QTimer status;
    QObject::connect(&status, &QTimer::timeout, &app, [&] {
        const QString line = statusLine(model, *view, wheels.seen);
        if (line == written)
            return;
        QSaveFile file(statusPath);
        if (file.open(QIODevice::WriteOnly) && file.write(line.toUtf8()) == line.toUtf8().size()
            && file.commit())
            written = line;
    });
    status.start(20);
    return app.exec();
}
