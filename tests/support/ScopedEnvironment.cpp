/*
 * Keeps a log of earlier values as variables are set and plays it back from the end on
 * destruction.
 */
#include "ScopedEnvironment.h"

#include <QtGlobal>

ScopedEnvironment::~ScopedEnvironment()
{
    // Backwards, because a variable may be set twice: going from A to B to C saves A, then B, and
    // the last one restored must be A.
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
    if (m_savedLocale)
        QLocale::setDefault(*m_savedLocale);
}

ScopedEnvironment &ScopedEnvironment::set(const char *name, const Value &value)
{
    m_saved.append(
        {QByteArray(name), qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    if (value.bytes)
        qputenv(name, *value.bytes);
    else
        qunsetenv(name);
    return *this;
}

ScopedEnvironment &ScopedEnvironment::setLocale(const QLocale &locale)
{
    // Saved on the first call alone; a second call would otherwise save the locale that the first
    // one had set.
    if (!m_savedLocale)
        m_savedLocale = QLocale();
    QLocale::setDefault(locale);
    return *this;
}

ScopedEnvironment &ScopedEnvironment::useHome(const QString &home)
{
    return set("HOME", home)
        .set("XDG_DATA_HOME", QString(home + QStringLiteral("/.local/share")))
        .set("XDG_CONFIG_HOME", QString(home + QStringLiteral("/.config")))
        .set("XDG_CACHE_HOME", QString(home + QStringLiteral("/.cache")));
}
