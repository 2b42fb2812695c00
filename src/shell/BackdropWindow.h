#pragma once

#include <QWidget>

class LauncherBackdrop;
class LauncherModel;
class ModelSync;

// The opaque window over the menu-bar strip of the launcher's screen, above the launcher
// window: it carries the part of the wallpaper that lies above the launcher's own copy and
// the dims of the open panels (LauncherBackdrop). It never takes the keyboard focus, so
// showing it leaves the focus with the launcher window. On X11 no window manager places or
// stacks it: it lies where the shell puts it, over the panel the full-screen launcher covers,
// raised after the launcher.
class BackdropWindow : public QWidget
{
    Q_OBJECT

public:
    static QString title() { return QStringLiteral("Tilvane · 桌面背景"); }

    // A hidden window showing `model` through its own ModelSync; the model must outlive it.
    explicit BackdropWindow(LauncherModel &model);
    ~BackdropWindow() override;

    LauncherBackdrop &backdrop() const { return *m_backdrop; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ModelSync *m_sync;
    LauncherBackdrop *m_backdrop;
};
