#pragma once

#include "motion/Animation.h"
#include "pages/LayerProperty.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class FolderArtworkView;

// What the paging surface turns during the magic transition: the rotation angle of one
// icon cell's turning part — an application's icon, or the contents of a folder's artwork,
// whose hover scale stays in effect while it turns. The surface files its animations under
// kSpinKey and kEdgeTiltKey; a cell does not start hovering while a spin is present.
// A target whose cell has gone does nothing and reads 0. Main thread only.
class PageRotationTarget
{
public:
    static inline const QString kSpinKey = QStringLiteral("page.spin");
    static inline const QString kEdgeTiltKey = QStringLiteral("page.edge.tilt");

    // The angle `layer` of `owner`, whose frames `wake` asks for; `folder` is set for a
    // folder, null for an application.
    PageRotationTarget(QObject *owner, LayerProperty *layer, std::function<void()> wake,
        FolderArtworkView *folder = nullptr);

    // The folder artwork turned, or null for an application's icon.
    FolderArtworkView *folder() const;
    // The angle shown at `now`, in radians, counter-clockwise.
    double angle(double now) const;
    // Sets the resting angle (for a folder: its artwork's page angle).
    void setAngle(double angle);
    // A linear keyframe animation through `angles` over `duration` seconds, for
    // addAnimation(); it begins at 0 on the clock until given its begin time
    // (Animation::beginningAt).
    Animation animation(const QList<double> &angles, double duration) const;
    // Files `animation` under `key` in place of the one there.
    void addAnimation(const QString &key, const Animation &animation, double now);
    void removeAnimation(const QString &key);
    bool hasAnimation(const QString &key, double now) const;

private:
    QPointer<QObject> m_owner;
    LayerProperty *m_layer;
    std::function<void()> m_wake;
    QPointer<FolderArtworkView> m_folder;
};
