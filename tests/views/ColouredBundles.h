#pragma once

#include "SampleApps.h"
#include "model/AppRecord.h"

#include <QColor>
#include <QHash>
#include <QTemporaryDir>

// Applications written as real bundles whose icons are one colour, so that a grabbed
// picture shows where each icon landed.
class ColouredBundles
{
public:
    // Writes "<name>.app" with an icon of `colour`; returns its id.
    QString add(const QString &name, const QColor &colour)
    {
        SampleApps::BundleSpec spec;
        spec.path = name + QStringLiteral(".app");
        spec.info = SampleApps::standardInfo(name);
        spec.icon = SampleApps::IconFormat::Png;
        spec.iconColor = colour;
        const QString id = SampleApps::writeBundle(m_folder.path(), spec);
        m_records.insert(id, AppRecord(id, name, QString(), QDateTime()));
        return id;
    }

    // The catalogue of every bundle written so far.
    const QHash<QString, AppRecord> &records() const { return m_records; }

private:
    QTemporaryDir m_folder;
    QHash<QString, AppRecord> m_records;
};
