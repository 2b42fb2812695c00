#pragma once

#include <QPointer>
#include <QWidget>

class QScreen;
class QWindow;

// The full-screen launcher window: frameless, transparent (the wallpaper is painted by its
// content), without a shadow, above other windows, and able to take the keyboard focus so
// that keystrokes reach the search field. Its content widget fills it.
//
// Qt has words for everything here except the window-manager hints that need X11 atoms
// (sticky on every desktop, no taskbar or pager entry, the "above" state as the window
// manager reads it); the shell writes those through the session layer when
// nativeWindowCreated() is emitted.
class LauncherWindow : public QWidget
{
    Q_OBJECT

public:
    // A top-level window with the flags above; not shown.
    LauncherWindow();

    // Puts `content` into the window (the window takes it over), filling it from now on; a
    // previous content is deleted.
    void setContent(QWidget *content);
    // The content widget, or null before one is set.
    QWidget *content() const { return m_content; }

    // Covers the whole of `screen`, menu-bar strip and reserved edges included. Sets the
    // geometry explicitly: without a window manager (Xvfb) showFullScreen() leaves a
    // 640 × 480 window.
    void coverScreen(QScreen *screen);

Q_SIGNALS:
    // The native window exists and has not been mapped yet; emitted again whenever Qt
    // creates it anew. A direct connection may write window-manager properties on
    // `window->winId()` here, before the window manager first sees the window.
    void nativeWindowCreated(QWindow *window);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_content;
};
