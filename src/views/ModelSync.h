#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class LauncherModel;

// Turns the model's change announcements into one pass of sync steps per turn of the event
// loop. The model announces a write before it stores the value, so nothing may read the
// model inside the announcement; a window's surfaces register their steps here instead and
// read the model once, after every write of the turn has landed.
//
// One instance per window. Steps run in the order they were added (the order in which the
// window's surfaces react to changes); each step compares what it reads with the values it
// saw last and acts only on what differs. A write made by a step schedules one more pass on
// a later turn, never a nested one.
class ModelSync final : public QObject
{
    Q_OBJECT

public:
    using Step = std::function<void()>;

    // Listens to `model` for as long as both live.
    explicit ModelSync(LauncherModel &model, QObject *parent = nullptr);

    // Adds `step` behind the steps already added. It runs only while `owner` (not null) lives and is
    // dropped once `owner` is destroyed, so a surface that goes away needs no clean-up. A
    // step added during a pass first runs in the next pass.
    void addStep(const QObject *owner, Step step);

    // A pass is scheduled and has not run yet.
    bool isPending() const { return m_pending; }

private:
    struct Registration
    {
        QPointer<const QObject> owner;
        std::shared_ptr<const Step> step;
    };

    void schedule();
    void runPass();

    QList<Registration> m_steps;
    bool m_pending = false;
};
