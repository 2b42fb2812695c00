#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Reads what the launcher needs from an application bundle: a folder ending in ".app" (any
// letter case) holding Contents/Info.plist and, per language, the localized keys in
// Contents/Resources/<language>.lproj/InfoPlist.strings.
namespace ApplicationBundle {

// True when the name's extension is "app" in any letter case ("Mail.app", "Mail.APP").
bool hasBundleExtension(QStringView name);

// Contents/Info.plist as a dictionary; nullopt when missing, unreadable, too large or broken.
std::optional<QVariantMap> infoDictionary(const QString &bundlePath);

// The localization languages to look for, best first, for `locale` ("zh-Hans-CN", "zh-Hans",
// "zh-CN", "zh_CN", "zh", ...).
QStringList preferredLocalizations(const QLocale &locale = QLocale());

// The InfoPlist.strings of the first of `localizations`, then of the bundle's development
// region ("CFBundleDevelopmentRegion" in `info`), that the bundle has; empty when none.
QVariantMap localizedInfoDictionary(
    const QString &bundlePath, const QVariantMap &info, const QStringList &localizations);

// `info` with the bundle's localized dictionary laid over it (a key present in both takes
// the localized value).
QVariantMap withLocalizedInfo(
    const QString &bundlePath, const QVariantMap &info, const QStringList &localizations);

// The same for the bundle's own information dictionary; a missing or broken one counts as
// empty.
QVariantMap information(const QString &bundlePath, const QStringList &localizations);

// The value under `key` when it is a string; nullopt for any other type or a missing key.
std::optional<QString> stringValue(const QVariantMap &dictionary, const QString &key);

} // namespace ApplicationBundle
