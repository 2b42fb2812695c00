/*
 * Connects the hot key, hot corner, touchpad pinch and development-preview signal to the
 * delegate's show, hide, toggle and quit. Each source is set up through the ShellSystem with a
 * callback that holds the delegate weakly and re-reads its state when it fires. The model's
 * preferences decide which shortcut is taken and whether the corner poll and pinch monitor run.
 * Toasts and status texts go back into the model, so it must exist before anything but
 * followHotCornerPreference() is called.
 */
#include "model/LauncherModel.h"
#include "shell/AppDelegate.h"
#include "shell/PreviewSession.h"
#include "shell/TrackpadPinchMonitor.h"
#include "views/LauncherWindow.h"

#include <QSettings>

#include <csignal>

namespace {

constexpr double kPreviewBuildPollInterval = 0.7;

} // namespace

void AppDelegate::registerHotKey()
{
    // A QPointer turns null when its QObject is destroyed, so a callback that fires late does
    // nothing.
    QPointer<AppDelegate> self(this);
    const QString shortcut = Shortcuts::toString(m_model->preferences().shortcut);
    const std::optional<QString> toast = m_system.registerHotKey(shortcut, [self] {
        if (self)
            self->toggle();
    });
    m_hotKeyRegistered = true;
    if (toast)
        m_model->setToast(*toast);
}

void AppDelegate::followHotCornerPreference()
{
    const bool wanted = m_hotCornerAllowed && m_model && m_model->preferences().hotCorner != HotCorner::None;
    // Changing from one corner to another leaves the poll running: both count as wanted, and
    // checkHotCorner() reads the chosen corner afresh each time.
    if (wanted == m_hotCornerPolling)
        return;
    m_hotCornerPolling = wanted;
    if (!wanted) {
        m_system.stopPoll(ShellSystem::Poll::HotCorner);
        // What a poll with the corner "none" does: the visit is forgotten.
        m_hotCorner.check({HotCorners::toString(HotCorner::None), false, QPoint(), {}});
        return;
    }
    QPointer<AppDelegate> self(this);
    m_system.startPoll(ShellSystem::Poll::HotCorner, HotCornerDwell::kPollInterval, [self] {
        if (self)
            self->checkHotCorner();
    });
}

void AppDelegate::checkHotCorner()
{
    const HotCornerDwell::Situation situation {HotCorners::toString(m_model->preferences().hotCorner),
        m_model->showPermissionCenter(), m_system.pointerPosition(), m_system.screenFrames()};
    if (m_hotCorner.check(situation))
        toggle();
}

void AppDelegate::configureTrackpadPinch()
{
    TrackpadPinchMonitor &monitor = m_system.pinchMonitor();
    QPointer<AppDelegate> self(this);
    monitor.onPinch = [self] {
        if (!self || self->m_configuration.developmentPreview)
            return;
        const LauncherModel &model = *self->m_model;
        if (model.customIconBusy() || model.isUninstalling())
            return;
        // A launcher that is fading out still counts as visible, so the closing flag lets a pinch
        // during the fade bring it back.
        if (self->m_window->isVisible() && !self->m_isClosing)
            return;
        self->show();
    };
    monitor.onSpread = [self] {
        if (!self || !self->m_window->isVisible() || self->m_isClosing)
            return;
        const LauncherModel &model = *self->m_model;
        // Unlike a pinch, a spread is also ignored while the permission centre is shown, as
        // toggle() is.
        if (model.customIconBusy() || model.isUninstalling() || model.showPermissionCenter())
            return;
        self->hide(HideMotion::Animated, HideScope::Application);
    };
    // The settings say under the gesture's switch why it cannot work.
    monitor.onAvailabilityChanged = [self, watched = QPointer<TrackpadPinchMonitor>(&monitor)] {
        if (self && watched)
            self->m_model->setTrackpadPinchStatus(TrackpadPinchMonitor::statusText(watched->availability()));
    };
    if (m_model->preferences().trackpadPinch)
        monitor.start(!m_configuration.developmentPreview);
    else
        monitor.stop();
    // Set directly as well, so the settings have a status even when starting or stopping reported
    // no change.
    m_model->setTrackpadPinchStatus(TrackpadPinchMonitor::statusText(monitor.availability()));
}

void AppDelegate::installPreviewSession()
{
    QPointer<AppDelegate> self(this);
    m_system.installSignalSource(SIGUSR1, [self] {
        if (self)
            self->storePreviewSessionAndQuit();
    });
    m_reloadSignalInstalled = true;
    m_system.startPoll(ShellSystem::Poll::PreviewBuild, kPreviewBuildPollInterval, [self] {
        if (self)
            self->pollPreviewBuild();
    });
    m_previewPolling = true;
}

void AppDelegate::storePreviewSessionAndQuit()
{
    const LauncherModel &model = *m_model;
    // A removal or a drag under way would be cut off: the signal is dropped.
    if (model.isUninstalling() || model.draggingID() || model.overviewDraggingID())
        return;
    // The temporary QSettings is destroyed at the end of this statement, which writes its pending
    // changes before the quit is requested.
    if (m_configuration.openUserDefaults)
        PreviewSession::of(model, m_window->isVisible()).store(*m_configuration.openUserDefaults());
    requestTermination();
}

void AppDelegate::pollPreviewBuild()
{
    if (!m_configuration.readPreviewStatus)
        return;
    const QString status = m_configuration.readPreviewStatus();
    // An unchanged status must not invalidate the launcher's views.
    if (m_model->previewStatus() != status)
        m_model->setPreviewStatus(status);
}
