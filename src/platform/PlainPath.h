#pragma once

#include <QDir>
#include <QString>

// True for an absolute path without "." or ".." components. Layers that remove or move
// files take only such paths, so that no path is reinterpreted on the way.
inline bool isPlainAbsolutePath(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    for (const QStringView component : QStringView(path).split(QLatin1Char('/'))) {
        if (component == QLatin1String(".") || component == QLatin1String(".."))
            return false;
    }
    return true;
}
