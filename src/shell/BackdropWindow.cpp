#include "shell/BackdropWindow.h"

#include "views/LauncherBackdrop.h"
#include "views/ModelSync.h"

#include <QResizeEvent>

BackdropWindow::BackdropWindow(LauncherModel &model)
    // Unmanaged on X11: window managers keep managed windows out of the strips their panels
    // reserve, and this window belongs exactly there, over the launcher that covers them.
    : QWidget(nullptr,
        Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint)
    , m_sync(new ModelSync(model, this))
    , m_backdrop(new LauncherBackdrop(model, *m_sync, this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(title());
}

BackdropWindow::~BackdropWindow() = default;

void BackdropWindow::resizeEvent(QResizeEvent *event)
{
    m_backdrop->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}
