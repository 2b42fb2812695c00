#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Sets environment variables for the lifetime of the object and restores the earlier
// values (or their absence) afterwards, so that tests never see the machine's real home.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }

    // An empty optional unsets the variable.
    void set(const char *name, const std::optional<QString> &value)
    {
        m_saved.append({QByteArray(name),
            qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }

    // HOME and the XDG base directories all inside `home`.
    void useHome(const QString &home)
    {
        set("HOME", home);
        set("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
        set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
        set("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    }

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};
