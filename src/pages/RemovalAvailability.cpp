#include "pages/RemovalAvailability.h"

#include "uninstall/AppManagement.h"

#include <utility>

RemovalAvailability::RemovalAvailability(const LauncherModel &model)
    : RemovalAvailability(
        model, [](const QUrl &application) { return AppManagement::unavailableReason(application); })
{ }

RemovalAvailability::RemovalAvailability(const LauncherModel &model, Precheck precheck)
    : m_precheck(std::move(precheck))
    , m_answers(model)
{ }

void RemovalAvailability::setPrecheck(Precheck precheck)
{
    m_precheck = std::move(precheck);
    m_answers.clear();
}

bool RemovalAvailability::mayRemove(const QString &id)
{
    return m_answers.value(id, [&] { return !m_precheck(QUrl::fromLocalFile(id)).has_value(); });
}
