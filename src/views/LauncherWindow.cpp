/*
 * Stretches one content widget over a frameless, translucent top-level window and announces each
 * native window as Qt creates it.
 */
#include "views/LauncherWindow.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

LauncherWindow::LauncherWindow()
    : QWidget(
        nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void LauncherWindow::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    // The guarded pointer is null if the content was already destroyed elsewhere, so this delete
    // then does nothing.
    delete m_content;
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
}

void LauncherWindow::coverScreen(QScreen *screen)
{
    if (!screen)
        return;
    setScreen(screen);
    setGeometry(screen->geometry());
}

bool LauncherWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The id also changes when the native window goes away. internalWinId() is then zero and,
    // unlike winId(), creates no window by being asked.
    if (event->type() == QEvent::WinIdChange && internalWinId() && windowHandle())
        Q_EMIT nativeWindowCreated(windowHandle());
    return handled;
}

void LauncherWindow::resizeEvent(QResizeEvent *event)
{
    if (m_content)
        m_content->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}
