/*
 * Turns loosely typed D-Bus values into the program's own types: wrappings come off first, then
 * the type is checked before any conversion, so that a wrong type gives no value instead of a
 * converted one.
 */
#include "session/PortalSettingValues.h"

#include <QDBusVariant>

namespace PortalSettingValues {

QVariant unwrap(const QVariant &value)
{
    QVariant inner = value;
    while (inner.typeId() == qMetaTypeId<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    return inner;
}

std::optional<ColorScheme> colorScheme(const QVariant &value)
{
    const QVariant inner = unwrap(value);
    switch (inner.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
        break;
    default:
        return std::nullopt;
    }
    // An unsigned 7 passes the type check and ends in the default as an answer; a string "1" never
    // gets this far.
    switch (inner.toLongLong()) {
    case 1:
        return ColorScheme::PreferDark;
    case 2:
        return ColorScheme::PreferLight;
    default:
        return ColorScheme::NoPreference;
    }
}

std::optional<bool> animationsEnabled(const QVariant &value)
{
    const QVariant inner = unwrap(value);
    if (inner.typeId() != QMetaType::Bool)
        return std::nullopt;
    return inner.toBool();
}

} // namespace PortalSettingValues
