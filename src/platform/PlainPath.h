#pragma once

#include <QDir>
#include <QString>

// True for an absolute path without "." or ".." components and without a NUL, which
// would cut the path short on its way to the file system. Layers that remove or move
// files take only such paths, so that no path is reinterpreted on the way.
inline bool isPlainAbsolutePath(const QString &path)
{
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(u'\0')))
        return false;
    for (const QStringView component : QStringView(path).split(QLatin1Char('/'))) {
        if (component == QLatin1String(".") || component == QLatin1String(".."))
            return false;
    }
    return true;
}

// True for a name that is one path component and so stays inside the folder it is joined
// to: not empty, no "/", not "." or "..", and no NUL, which would cut the name short on
// its way to the file system (".." followed by a NUL reads as "..").
inline bool isPlainFileName(QStringView name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}
