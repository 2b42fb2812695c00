/*
 * Writes and reads whole files, reducing failure to false or an empty result, and makes minimal
 * bundles by handing raw list bytes to SampleApps::writeBundle(), which itself writes through
 * writeFixtureFile().
 */
#include "FixtureFiles.h"

#include "SampleApps.h"

#include <QDir>
#include <QFileInfo>

bool writeFixtureFile(const QString &path, const QByteArray &data, QFile::Permissions extra)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        return false;
    file.close();
    // Adds to the permissions the file already has, so its read and write bits stay; without extra
    // bits the call is skipped.
    return !extra || file.setPermissions(file.permissions() | extra);
}

QByteArray readFixtureFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString makeFakeBundle(const QString &root, const QString &name, const QByteArray &infoPlist)
{
    SampleApps::BundleSpec spec;
    spec.path = name;
    spec.info = {{QStringLiteral("CFBundleExecutable"), QStringLiteral("tilvane")}};
    // Takes the place of `info` in the written list, so `info` serves here just to name the
    // executable.
    spec.rawInfoPlist = infoPlist;
    spec.icon = SampleApps::IconFormat::None;
    SampleApps::writeBundle(root, spec);
    return root + u'/' + name;
}
