#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <utility>

// An environment of exactly `variables`, for what a program decides from its session.
inline QProcessEnvironment environmentWith(const QList<std::pair<QString, QString>> &variables)
{
    QProcessEnvironment environment;
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    return environment;
}
