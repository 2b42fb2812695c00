#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>
#include <utility>

// Sets environment variables (and optionally the default locale) for the life of the
// object and restores the earlier values, or their absence, afterwards, so that tests
// never see the machine's real home.
class ScopedEnvironment
{
public:
    // A variable's new value; empty unsets it. Accepts text and bytes alike.
    struct Value
    {
        Value(std::nullopt_t) { }
        Value(const QByteArray &bytes)
            : bytes(bytes)
        { }
        Value(const QString &text)
            : bytes(text.toUtf8())
        { }
        Value(const std::optional<QByteArray> &value)
            : bytes(value)
        { }
        Value(const std::optional<QString> &value)
        {
            if (value)
                bytes = value->toUtf8();
        }
        std::optional<QByteArray> bytes;
    };

    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment();

    ScopedEnvironment &set(const char *name, const Value &value);
    ScopedEnvironment &setLocale(const QLocale &locale);

    // HOME and the XDG base directories, all inside `home`.
    ScopedEnvironment &useHome(const QString &home);

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
    std::optional<QLocale> m_savedLocale;
};
