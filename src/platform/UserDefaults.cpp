/*
 * Turns the main bundle's identifier into the organisation and application names under which
 * open() creates a new QSettings for its caller to own.
 */
#include "platform/UserDefaults.h"

#include "platform/MainBundle.h"

namespace UserDefaults {

QString bundleIdentifier()
{
    const QString identifier
        = MainBundle::infoDictionary().value(QStringLiteral("CFBundleIdentifier")).toString();
    // A missing key converts to an empty string, so it too takes the fallback.
    return identifier.isEmpty() ? QStringLiteral("local.vantor.tilvane") : identifier;
}

QString organizationName()
{
    const QString identifier = bundleIdentifier();
    const qsizetype dot = identifier.lastIndexOf(u'.');
    return dot > 0 ? identifier.left(dot) : identifier;
}

QString applicationName()
{
    const QString identifier = bundleIdentifier();
    const qsizetype dot = identifier.lastIndexOf(u'.');
    // Without a dot, or with only a leading one, both names are the whole identifier.
    return dot > 0 ? identifier.mid(dot + 1) : identifier;
}

std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, organizationName(), applicationName());
}

} // namespace UserDefaults
