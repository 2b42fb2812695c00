#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment the end-to-end tests start the paging host in: a fixture home with its own
// data, configuration and cache folders, `systemData` as the only system data folder, the X
// server of the run and motion left on.
inline QProcessEnvironment pagingHostEnvironment(
    const QString &home, const QString &dataHome, const QString &systemData)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), systemData);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TILVANE_REDUCE_MOTION"), QStringLiteral("0"));
    return environment;
}
