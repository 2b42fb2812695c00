#include "views/ModelSync.h"

#include "model/LauncherModel.h"

ModelSync::ModelSync(LauncherModel &model, QObject *parent)
    : QObject(parent)
{
    connect(&model, &LauncherModel::objectWillChange, this, &ModelSync::schedule);
}

void ModelSync::addStep(const QObject *owner, Step step)
{
    m_steps.append({owner, std::make_shared<const Step>(std::move(step))});
}

void ModelSync::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    // Posted, not called: the announced value is not stored yet, and the other writes of
    // this turn are still to come.
    QMetaObject::invokeMethod(this, &ModelSync::runPass, Qt::QueuedConnection);
}

void ModelSync::runPass()
{
    // Cleared first, so that a write made by a step asks for the next pass.
    m_pending = false;
    m_steps.removeIf([](const Registration &registration) { return !registration.owner; });
    // A copy: steps may add steps (a surface created by a step registers its own) or
    // destroy owners while the pass runs.
    const QList<Registration> steps = m_steps;
    for (const Registration &registration : steps) {
        if (registration.owner)
            (*registration.step)();
    }
}
