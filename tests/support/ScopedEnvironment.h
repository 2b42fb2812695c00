#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>
#include <utility>

// Sets environment variables (and optionally the default locale) for the life of the object
// and restores the previous values (or their absence) afterwards, so that tests never see the
// machine's real home.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment();

    // An empty optional unsets the variable.
    ScopedEnvironment &set(const char *name, std::optional<QByteArray> value);
    ScopedEnvironment &set(const char *name, std::nullopt_t)
    {
        return set(name, std::optional<QByteArray>());
    }
    ScopedEnvironment &set(const char *name, const QByteArray &value)
    {
        return set(name, std::optional<QByteArray>(value));
    }
    ScopedEnvironment &set(const char *name, const QString &value) { return set(name, value.toUtf8()); }
    ScopedEnvironment &set(const char *name, const std::optional<QString> &value)
    {
        return value ? set(name, value->toUtf8()) : set(name, std::nullopt);
    }
    ScopedEnvironment &setLocale(const QLocale &locale);

    // HOME and the XDG base directories all inside `home`.
    ScopedEnvironment &useHome(const QString &home)
    {
        return set("HOME", home)
            .set("XDG_DATA_HOME", QString(home + QStringLiteral("/.local/share")))
            .set("XDG_CONFIG_HOME", QString(home + QStringLiteral("/.config")))
            .set("XDG_CACHE_HOME", QString(home + QStringLiteral("/.cache")));
    }

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
    std::optional<QLocale> m_savedLocale;
};
