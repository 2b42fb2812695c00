#include "model/LauncherModel.h"
#include "model/LauncherModelServices.h"
#include "motion/MotionPreferences.h"
#include "platform/MappedFilePages.h"
#include "session/WindowOpacity.h"
#include "shell/AppDelegate.h"
#include "shell/BackdropWindow.h"
#include "shell/LauncherPlacement.h"
#include "shell/LauncherVisibilityAnimation.h"
#include "shell/LauncherWindowIconPicker.h"
#include "shell/ScreenCovering.h"
#include "shell/ShellServices.h"
#include "views/KeyHolder.h"
#include "views/LauncherView.h"
#include "views/LauncherWindow.h"
#include "views/WallpaperLayer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

constexpr double kFadeIn = 0.18;
constexpr double kFadeOut = 0.2;
constexpr double kShrink = 0.2;
constexpr double kReducedFade = 0.1;

} // namespace

void AppDelegate::show()
{
    if (m_services.focusDesktopFilePanelIfNeeded(*m_model))
        return;
    // Answered while the windows are shown, which waits on the display anyway: the fade-in
    // need not wait again.
    WindowOpacity::askAhead();
    m_services.hideOtherLauncherInstances(*m_model);

    // A newer generation voids the completion of any hide still under way.
    ++m_visibilityGeneration;
    m_isClosing = false;
    forgetWaitingSearchKeys();
    const bool wasVisible = m_window->isVisible();

    QScreen *screen = screenUnderPointer();
    const LauncherPlacement placement = screen
        ? LauncherPlacement::measure(screen->geometry(), screen->availableGeometry())
        : LauncherPlacement::measure(m_window->geometry(), m_window->geometry());
    m_model->setScreenSize(placement.screenSize);
    m_model->setDockInsets(placement.dockInsets);
    m_model->setMenuBarHeight(placement.menuBarHeight);
    m_model->setDockReserved(placement.dockReserved);
    if (screen)
        m_window->coverScreen(screen);
    else
        m_window->setGeometry(placement.launcherFrame);
    if (!placement.backdropFrame.isEmpty()) {
        if (screen)
            m_backdropWindow->setScreen(screen);
        m_backdropWindow->setGeometry(placement.backdropFrame);
    }

    if (screen)
        m_model->refreshWallpaper(screen);
    followDesktopPicture(screen);
    m_animation->settleDesktopPicture();
    m_model->setQuery(QString());
    m_model->setOpenFolderID(std::nullopt);
    m_model->scanApps();
    if (m_model->preferences().returnToFirstPage)
        m_model->setPage(0);
    if (m_model->onPagingReset)
        m_model->onPagingReset();

    m_animation->removeShrink();
    if (!wasVisible) {
        m_animation->setOpacity(0);
        keepWallpaperRendering(false);
    }

    applyWindowHints();
    // Wayland compositors (and Qt's own X11 window state) know the whole screen mostly as the
    // toplevel's full-screen state; set again at every show, since X11 window managers drop
    // it from a hidden window.
    ScreenCovering::apply(*m_window, screen, ScreenCovering::current());
    m_window->show();
    // A screen without a menu-bar strip has no room for the backdrop: an X window cannot
    // be zero points high.
    if (placement.backdropFrame.isEmpty())
        m_backdropWindow->hide();
    else
        m_backdropWindow->show();
    orderFront();

    if (!m_model->showSettings())
        m_model->setSearchFocusToken(m_model->searchFocusToken() + 1);
    QPointer<AppDelegate> self(this);
    m_animation->fadeIn(MotionPreferences::shared().reduceMotion() ? kReducedFade : kFadeIn, [self] {
        if (!self)
            return;
        // The faces of what shows have been loaded by now, which read their files' tables
        // into memory: the pages of those files that loading read stay mapped for nothing,
        // and would stand under the rendering made next.
        MappedFilePages::release(MappedFilePages::fontSuffixes());
        self->keepWallpaperRendering(true);
        // Also where the window manager stacked the launcher without giving it the focus.
        self->raiseBackdrop();
    });
}

void AppDelegate::orderFront()
{
    // Without window levels the order of raising decides: the backdrop lies over the
    // launcher window's menu-bar strip, and the launcher window takes the keyboard.
    m_window->raise();
    raiseBackdrop();
    m_window->activateWindow();
}

void AppDelegate::hide(HideMotion motion, HideScope scope)
{
    if (hasSheet() || m_model->isUninstalling() || !m_window->isVisible())
        return;
    if (motion == HideMotion::Immediate) {
        m_isClosing = true;
        ++m_visibilityGeneration;
        m_animation->stop();
        m_animation->removeShrink();
        finishHide(m_visibilityGeneration, scope);
        return;
    }
    if (m_isClosing)
        return;
    m_isClosing = true;
    const int generation = ++m_visibilityGeneration;
    // Answered while the content is pictured for the shrink.
    WindowOpacity::askAhead();
    const bool reduceMotion = MotionPreferences::shared().reduceMotion();
    // Before the picture of what fades out is taken.
    keepWallpaperRendering(false);
    if (!reduceMotion && m_window->content())
        m_animation->shrink(*m_window->content(), kShrink);
    QPointer<AppDelegate> self(this);
    m_animation->fadeOut(reduceMotion ? kReducedFade : kFadeOut, [self, generation, scope] {
        if (self)
            self->finishHide(generation, scope);
    });
}

void AppDelegate::finishHide(int generation, HideScope scope)
{
    if (generation != m_visibilityGeneration)
        return;
    m_animation->stop();
    forgetWaitingSearchKeys();
    m_window->hide();
    m_backdropWindow->hide();
    // A screen-sized picture is not kept while the launcher is hidden.
    m_animation->releasePictures();
    keepWallpaperRendering(false);
    // Hiding the whole application has nothing more to order out here: its only windows are
    // these two, and a standalone file panel (kept by HideScope::LauncherOnly) is the
    // model's, which leaves it as it is either way.
    Q_UNUSED(scope);
    if (m_model->onPagingReset)
        m_model->onPagingReset();
    m_model->setShowSettings(false);
    m_model->setRenameTarget(std::nullopt);
    m_model->setOpenFolderID(std::nullopt);
    m_model->setIsEditing(false);
    if (!m_model->isUninstalling())
        m_model->setPendingUninstallID(std::nullopt);
    m_isClosing = false;
}

void AppDelegate::keepWallpaperRendering(bool keep)
{
    const auto *view = qobject_cast<LauncherView *>(m_window->content());
    if (auto *wallpaper
        = view ? qobject_cast<WallpaperLayer *>(view->layer(LauncherLayer::Wallpaper)) : nullptr)
        wallpaper->setKeepsRendering(keep);
}

void AppDelegate::toggle()
{
    if (m_model->showPermissionCenter())
        return;
    if (!m_window->isVisible() || m_isClosing)
        show();
    else
        hide(HideMotion::Animated, HideScope::Application);
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (hasVisibleWindows && !m_model->showPermissionCenter()
        && QGuiApplication::applicationState() == Qt::ApplicationActive)
        toggle();
    else
        show();
    return true;
}

void AppDelegate::applicationDidResignActive()
{
    if (!m_window || !m_window->isVisible())
        return;
    if (m_model->customIconBusy() || m_model->showPermissionCenter() || m_model->isUninstalling())
        return;
    hide(HideMotion::Animated, HideScope::Application);
}

void AppDelegate::followDesktopPicture(QScreen *screen)
{
    // Where the desktop shows through the windows, nothing is read.
    if (!screen || !m_model->services().desktopPicture || !m_animation->needsDesktopPicture())
        return;
    m_animation->setDesktopPicture(
        m_model->services().desktopPicture(screen), screen->geometry(), screen->devicePixelRatio());
}

QScreen *AppDelegate::screenUnderPointer() const
{
    if (QScreen *screen = QGuiApplication::screenAt(m_system.pointerPosition()))
        return screen;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen;
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.constFirst();
}

bool AppDelegate::hasSheet() const
{
    // A sheet is the custom-icon open panel laid over the launcher window, or a modal window
    // of the application's own over it: the launcher keeps still while it is up, and the
    // keys belong to the sheet. An alert drawn in the window and the icon crop panel count
    // the same.
    if (m_iconPicker && m_iconPicker->isShowing())
        return true;
    if (KeyHolders::actsAsSheet(KeyHolders::of(*m_model, *m_window)))
        return true;
    const QWindow *modal = QGuiApplication::modalWindow();
    return modal && modal != m_window->windowHandle() && modal->isVisible();
}
