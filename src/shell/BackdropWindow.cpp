#include "shell/BackdropWindow.h"

#include "views/LauncherBackdrop.h"
#include "views/ModelSync.h"

#include <QResizeEvent>

BackdropWindow::BackdropWindow(LauncherModel &model)
    : QWidget(nullptr,
        Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowDoesNotAcceptFocus)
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
