#pragma once

#include "views/CachedWallpaper.h"
#include "views/LauncherWallpaper.h"

#include <QList>
#include <QSizeF>
#include <QWidget>

class LauncherModel;
class ModelSync;

// The content of the backdrop window, which lies over the menu-bar strip of the launcher's
// screen: the top `menuBarHeight` points of a screen-sized wallpaper (the part of the
// picture above the launcher window's own copy of it), darkened by one black layer per open
// panel or mode, exactly as the launcher window below it is darkened. A click on the strip hides the
// launcher, except while the permission centre is up.
class LauncherBackdrop : public QWidget
{
    Q_OBJECT

public:
    // What the strip shows, as read from the model in one sync pass.
    struct State
    {
        LauncherWallpaper wallpaper;
        QSizeF screenSize;
        qreal menuBarHeight = 0;
        // The opacities of the dims present, back to front.
        QList<double> dims;

        // Reads the wallpaper, the screen geometry and the panel states of `model`.
        static State of(const LauncherModel &model);
        // The strip in the widget: the screen's width and the menu bar's height, at the
        // widget's top-left corner.
        QRectF strip() const { return QRectF(QPointF(0, 0), QSizeF(screenSize.width(), menuBarHeight)); }
        friend bool operator==(const State &, const State &) = default;
    };

    // The opacities of the dims the model's panels call for, back to front: page overview,
    // folder, settings, icon crop, uninstall panel, uninstall result. They are the launcher
    // window's own dims; the alerts (rename, permission centre) dim neither window.
    static QList<double> dimOpacities(const LauncherModel &model);

    // Paints `state`: the wallpaper laid out over the whole screen and clipped to the
    // strip, then the dims over the strip.
    static void paint(QPainter &painter, const State &state, CachedWallpaper &wallpaper);

    // Shows `model`, following its changes through the window's `sync`. The model must
    // outlive the widget.
    LauncherBackdrop(LauncherModel &model, ModelSync &sync, QWidget *parent = nullptr);

    // What the widget shows now.
    const State &state() const { return m_state; }

    // The strip's size, rounded up to whole points.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void sync();

    LauncherModel &m_model;
    State m_state;
    CachedWallpaper m_wallpaper;
    bool m_pressed = false;
};
