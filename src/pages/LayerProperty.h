#pragma once

#include "motion/Animation.h"

#include <QList>
#include <QString>

// One animatable number of something a view draws (a scale, an angle, an opacity), with
// its animations filed under keys such as "hover.scale": a new animation replaces the one
// under its key, and one key can be removed without touching the others. While several
// apply, the one added last shows; when none does, the resting value shows. It reads no
// clock and asks for no frames: the view that draws it does both.
class LayerProperty
{
public:
    explicit LayerProperty(double value = 0);

    // The resting value.
    double value() const { return m_value; }
    // Sets the resting value; animations keep showing over it while they apply.
    void setValue(double value) { m_value = value; }
    // What shows at `now`.
    double presented(double now) const;

    // Files `animation` under `key` in place of the one there; animations that are over by
    // `now` are dropped.
    void add(const QString &key, const Animation &animation, double now);
    void remove(const QString &key);
    void removeAll() { m_animations.clear(); }
    // Whether an animation under `key` is present at `now`: added and not over yet.
    bool has(const QString &key, double now) const;
    // Whether some animation is present at `now`.
    bool isAnimating(double now) const;

private:
    struct Entry
    {
        QString key;
        Animation animation;
    };

    static bool present(const Animation &animation, double now);

    double m_value;
    QList<Entry> m_animations; // in the order added
};
