#include "pages/RemovalAvailability.h"

#include "uninstall/AppManagement.h"

#include <utility>

RemovalAvailability::RemovalAvailability(const LauncherModel &model)
    : RemovalAvailability(model,
        // The program's own bundle is found once: it does not move while the program runs,
        // and finding it resolves links on every answer otherwise.
        [own = AppManagement::mainBundleUrl()](
            const QUrl &application) { return AppManagement::unavailableReason(application, own); })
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
