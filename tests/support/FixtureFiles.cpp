/*
 * Writes and reads whole files for test fixtures; a fake bundle is just two such writes under one
 * folder.
 */
#include "support/FixtureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool writeFixtureFile(const QString &path, const QByteArray &data)
{
    // A folder that cannot be made is not noticed here: the open below then fails, and the
    // function with it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray readFixtureFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString makeFakeBundle(const QString &root, const QString &name, const QByteArray &infoPlist)
{
    const QString bundle = root + u'/' + name;
    writeFixtureFile(bundle + QStringLiteral("/Contents/MacOS/tilvane"), QByteArray());
    writeFixtureFile(bundle + QStringLiteral("/Contents/Info.plist"), infoPlist);
    return bundle;
}
