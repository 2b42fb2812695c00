/*
 * Paints a strip of the wallpaper, darkened by the layers that are up, and turns a click in it
 * into a request to hide the launcher. What is drawn comes from a State snapshot of the model,
 * which sync() retakes and compares so that only a real difference causes a repaint. The click
 * instead asks the model directly.
 */
#include "views/LauncherBackdrop.h"

#include "model/LauncherModel.h"
#include "uninstall/RemovalReport.h"
#include "views/LauncherDim.h"
#include "views/ModelSync.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

LauncherBackdrop::State LauncherBackdrop::State::of(const LauncherModel &model)
{
    return State {LauncherWallpaper(model.wallpaper(), model.preferences().useWallpaper), model.screenSize(),
        model.menuBarHeight(), dimOpacities(model)};
}

QList<double> LauncherBackdrop::dimOpacities(const LauncherModel &model)
{
    const std::pair<bool, double> layers[] = {
        {model.showPageOverview(), LauncherDim::pageOverview},
        {model.openFolderID().has_value(), LauncherDim::folder},
        {model.showSettings(), LauncherDim::settings},
        {model.iconCropRequest().has_value(), LauncherDim::iconCrop},
        {model.pendingUninstallID().has_value(), LauncherDim::uninstall},
        {model.uninstallReport().has_value(), LauncherDim::uninstallResult},
    };
    QList<double> opacities;
    for (const auto &[present, opacity] : layers) {
        if (present)
            opacities.append(opacity);
    }
    return opacities;
}

void LauncherBackdrop::paint(QPainter &painter, const State &state, CachedWallpaper &wallpaper)
{
    const QRectF strip = state.strip();
    wallpaper.paint(painter, state.wallpaper, QRectF(QPointF(0, 0), state.screenSize), strip);
    // The dims are laid over one another, so they multiply: two of 0.5 would leave a quarter of
    // the wallpaper's brightness.
    for (const double opacity : state.dims) {
        QColor dim(Qt::black);
        dim.setAlphaF(float(opacity));
        painter.fillRect(strip, dim);
    }
}

LauncherBackdrop::LauncherBackdrop(LauncherModel &model, ModelSync &sync, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_state(State::of(model))
{
    // The constructor's parameter hides the method of the same name, so the call needs this->.
    sync.addStep(this, [this] { this->sync(); });
}

QSize LauncherBackdrop::sizeHint() const
{
    // Rounded up so that a fractional height, say 37.5, gets 38 and the strip is not cut off.
    return QSize(int(std::ceil(m_state.screenSize.width())), int(std::ceil(m_state.menuBarHeight)));
}

void LauncherBackdrop::sync()
{
    State now = State::of(m_model);
    if (now == m_state)
        return;
    m_state = std::move(now);
    // The size hint is computed from the state just replaced, so the layout has to ask for it
    // again.
    updateGeometry();
    update();
}

void LauncherBackdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_state, m_wallpaper);
}

void LauncherBackdrop::mousePressEvent(QMouseEvent *event)
{
    // A press that is not accepted goes on to the parent widget, and it also clears a click begun
    // earlier.
    m_pressed = event->button() == Qt::LeftButton && m_state.strip().contains(event->position());
    event->setAccepted(m_pressed);
}

void LauncherBackdrop::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Cleared before the position is checked, so dragging out of the strip and letting go cancels
    // the click.
    m_pressed = false;
    if (!m_state.strip().contains(event->position()))
        return;
    // Read at the click, like the hide itself: the permission centre keeps the launcher up.
    if (!m_model.showPermissionCenter() && m_model.onHide)
        m_model.onHide();
}
