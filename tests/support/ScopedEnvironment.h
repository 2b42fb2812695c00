#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>

#include <optional>
#include <utility>

// Sets environment variables (and optionally the default locale) for the life of the object
// and restores the previous values afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment();

    // An empty optional unsets the variable.
    ScopedEnvironment &set(const char *name, std::optional<QByteArray> value);
    ScopedEnvironment &setLocale(const QLocale &locale);

private:
    QList<std::pair<const char *, std::optional<QByteArray>>> m_saved;
    std::optional<QLocale> m_savedLocale;
};
