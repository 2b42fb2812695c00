#pragma once

#include "model/LauncherModel.h"

#include <QHash>
#include <QString>

// Answers about applications that are worth keeping while the catalogue stands: one value
// per id, forgotten as soon as the model's catalogue is written again (a scan that found a
// change, a removal). The catalogue is recognised by identity, so telling costs nothing.
template <typename T> class CatalogueMemo
{
public:
    explicit CatalogueMemo(const LauncherModel &model)
        : m_model(model)
    { }

    // The kept value for `id`, else `compute()`, kept.
    template <typename Compute> T value(const QString &id, Compute &&compute)
    {
        if (!m_catalogue.isSharedWith(m_model.records())) {
            m_values.clear();
            m_catalogue = m_model.records();
        }
        const auto kept = m_values.constFind(id);
        if (kept != m_values.cend())
            return *kept;
        const T computed = compute();
        m_values.insert(id, computed);
        return computed;
    }

    // Forgets every kept value.
    void clear() { m_values.clear(); }

private:
    const LauncherModel &m_model;
    QHash<QString, AppRecord> m_catalogue; // a shared copy: the catalogue the values belong to
    QHash<QString, T> m_values;
};
