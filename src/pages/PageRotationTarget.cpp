/*
 * Gives one set of calls for turning either an application's icon or a folder's artwork.
 * Animations go to the layer in both cases, while the resting angle takes a separate route for a
 * folder. Changes made to the layer are followed by the wake callback, because the layer itself
 * requests no frames.
 */
#include "pages/PageRotationTarget.h"

#include "motion/Keyframes.h"
#include "pages/FolderArtworkView.h"

#include <utility>

PageRotationTarget::PageRotationTarget(
    QObject *owner, LayerProperty *layer, std::function<void()> wake, FolderArtworkView *folder)
    : m_owner(owner)
    , m_layer(layer)
    , m_wake(std::move(wake))
    , m_folder(folder)
{ }

FolderArtworkView *PageRotationTarget::folder() const
{
    return m_folder.data();
}

double PageRotationTarget::angle(double now) const
{
    // The layer is a raw pointer, so the owner is checked before it is touched.
    return m_owner ? m_layer->presented(now) : 0;
}

void PageRotationTarget::setAngle(double angle)
{
    // The artwork receives the angle directly; the layer's resting value and the wake callback are
    // not used on this path.
    if (m_folder) {
        m_folder->setPageAngle(angle);
        return;
    }
    if (!m_owner)
        return;
    m_layer->setValue(angle);
    m_wake();
}

Animation PageRotationTarget::animation(const QList<double> &angles, double duration) const
{
    // Only builds the animation; nothing turns until it is passed to addAnimation().
    return Animation::keyframes(Keyframes(angles), duration);
}

void PageRotationTarget::addAnimation(const QString &key, const Animation &animation, double now)
{
    if (!m_owner)
        return;
    m_layer->add(key, animation, now);
    m_wake();
}

void PageRotationTarget::removeAnimation(const QString &key)
{
    if (!m_owner)
        return;
    m_layer->remove(key);
    m_wake();
}

bool PageRotationTarget::hasAnimation(const QString &key, double now) const
{
    return m_owner && m_layer->has(key, now);
}
